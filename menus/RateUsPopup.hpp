// The rating popup the level map may open on entry: "Like The Game?" with "Later" and "5 Star".
// The panel drops in with a bounce; either answer closes the popup, and "5 Star" first opens the
// game's store page. Nothing is stored, so the map asks again after three more finished jobs.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class Layer;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class RateUsPopup : public ScreenLayer {
  public:
    static RateUsPopup* create();
    static constexpr const char* kClassName = "RateUsPopup";
    static kiln::Scene* createScene(); // no caller
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void Create_PlayArea();
    void EnableKeyBack(float dt) { EnabledKeyBack(dt); }
    void Touch_Method(float delay) { TouchMethod(delay); } // no caller
    void Tap_Sound();                                      // no caller
    void Start_Vocal(float dt);
    void Entry_Sound();

    // The answer given, None until a button is tapped.
    enum class Answer { None = 0, Later = 1, Rate = 2 };
    // The popup's points in the order it is built (design units, in the panel's space): "Later",
    // "5 Star", the title and the text, then each button's label in its button.
    struct Points {
        kiln::Vec2 later;
        kiln::Vec2 rate;
        kiln::Vec2 title;
        kiln::Vec2 text;
        kiln::Vec2 buttonLabel;
    };
    static constexpr Points kPoints{
        .later = {408, 292},
        .rate = {617, 292},
        .title = {549, 568},
        .text = {550, 402},
        .buttonLabel = {94, 40},
    };
    // After an answer further taps are ignored this long.
    static constexpr float kAnswerGate = 3.f;

    kiln::Layer* panel = nullptr;
    kiln::Node* dragNode = nullptr; // nothing sets it
    kiln::Sprite* dimBackground = nullptr;
    kiln::Vec2 touchPoint;
    kiln::Sprite* laterButton = nullptr;
    kiln::Sprite* rateButton = nullptr;
    Answer answer = Answer::None;
    kiln::Sprite* frame = nullptr;
    kiln::Label* titleLabel = nullptr;
    kiln::Label* textLabel = nullptr;
    kiln::Label* laterLabel = nullptr;
    kiln::Label* rateLabel = nullptr;

    // What a player can see of the popup: its two buttons and the answer given.
    struct View {
        const kiln::Sprite* laterButton;
        const kiln::Sprite* rateButton;
        Answer answer;
    };
    View view() const { return {laterButton, rateButton, answer}; }
};
