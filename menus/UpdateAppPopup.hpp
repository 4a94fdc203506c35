// The update popup the level map may open once per run when the Java side reports a newer version:
// "UPDATE" with "Yes" and "No". The panel slides in; either answer closes the popup, and "Yes"
// first opens the game's store page. Nothing is stored.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class UpdateAppPopup : public ScreenLayer {
  public:
    static UpdateAppPopup* create();
    static constexpr const char* kClassName = "UpdateAppPopup";
    static kiln::Scene* createScene(); // no caller
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void Create_PlayArea();
    // The entrance; it pauses nothing.
    void PauseMethod();
    void Touch_Enable(float dt) { EnableTouch(dt); }
    void Touch_Disable() { DisableTouch(); }
    void Touch_Method(float delay) { TouchMethod(delay); } // no caller
    void Tap_Sound();                                      // no caller
    void Start_Vocal(float dt);
    void Entry_Sound();

    kiln::Node* dragNode = nullptr; // nothing sets it
    kiln::Sprite* dimBackground = nullptr;
    kiln::Vec2 touchPoint;
    kiln::Sprite* panel = nullptr;
    kiln::Sprite* yesButton = nullptr;
    kiln::Sprite* noButton = nullptr;
    kiln::Label* titleLabel = nullptr;
    kiln::Label* messageLabel = nullptr;

    // The popup's points in the order it is built (design units, in the panel's space): the title,
    // "Yes", "No", then the message.
    struct Points {
        kiln::Vec2 title;
        kiln::Vec2 yes;
        kiln::Vec2 no;
        kiln::Vec2 message;
    };
    static constexpr Points kPoints{
        .title = {233, 343},
        .yes = {342, 65},
        .no = {129, 65},
        .message = {253, 193},
    };

    // What a player can see of the popup: the sliding panel and its two buttons.
    struct View {
        const kiln::Sprite* panel;
        const kiln::Sprite* yesButton;
        const kiln::Sprite* noButton;
    };
    View view() const { return {panel, yesButton, noButton}; }
};
