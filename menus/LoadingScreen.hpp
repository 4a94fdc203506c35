// The loading screen: an animated picture and a bar that fills in 1.5 s, then the level map.
// Nothing in the game opens it; it stands ready with its behaviour.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

namespace kiln {
class KeyEvent;
class KeyListener;
class ProgressBar;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class LoadingScreen : public ScreenLayer {
  public:
    static LoadingScreen* create();
    static constexpr const char* kClassName = "LoadingScreen";
    static kiln::Scene* createScene();
    // The same, with a mode kept in the layer (read by nothing).
    static kiln::Scene* createScene(int mode);

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    // The level map, without a transition.
    void Redirect(float dt);
    void Start_Vocal(); // no caller

    static constexpr float kStaySeconds = 1.8f;
    static constexpr float kFillSeconds = 1.5f;
    // The screen's rows in the order it is built (window points up from the bottom, each centred
    // across the window): the animated picture, the word "loading" and the bar.
    struct Points {
        float animatedPicture;
        float loadingWord;
        float bar;
    };
    static constexpr Points kPoints{
        .animatedPicture = 490,
        .loadingWord = 285,
        .bar = 350,
    };

    float sideOffset = 0;
    kiln::Vec2 touchPoint;
    kiln::Node* dragNode = nullptr; // nothing sets it
    kiln::Sprite* animatedPicture = nullptr;
    kiln::Sprite* loadingWord = nullptr;
    kiln::Sprite* barFrame = nullptr;
    kiln::Sprite* barInner = nullptr;
    kiln::Sprite* barShadow = nullptr;
    kiln::Sprite* background = nullptr;
    kiln::ProgressBar* progressBar = nullptr;
    int mode = 0;

    // What a player can see of the screen: the bar's fill (null when it could not be built).
    struct View {
        const kiln::ProgressBar* progressBar;
    };
    View view() const { return {progressBar}; }
};
