// The job scene template: what every touch-driven repair scene shares. A job scene is a layer shown
// as the only child of an engine scene; its `init` hides the promotion kit, builds the play area,
// queues `Start_Vocal` and the back key one second later, and hands touches one by one to the three
// touch handlers. It offers the scene's pause button, its hint hand and pulse, the sparkle with
// praise, and the push of the next step scene behind a 1 s round fade.
//
// A follow-up that a scene queues on its own layer at the moment of a push runs only while the scene
// is on top: the outgoing scene runs on through the 1 s fade and is paused while it is covered, so a
// follow-up queued d seconds after the push runs d - 1 seconds after the pushed scene has popped.
#pragma once

#include "toolkit/SceneTemplate.hpp"
#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <string>

namespace kiln {
class Action;
class KeyEvent;
class KeyListener;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln
class ParticleSetup;

class JobScene : public ScreenLayer {
  public:
    // Builds a scene named after the layer class holding one new layer; when the layer's `init`
    // fails the scene is returned without it.
    template <class T> static kiln::Scene* makeScene(const char* className) {
        return sceneHolding<T>(className);
    }

    ~JobScene() override;
    bool init() override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override; // the back key does nothing
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) = 0;
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) = 0;
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    virtual void createPlayArea() = 0;
    virtual void Start_Vocal(float dt);
    void Tap_Sound();   // "otherbutton.mp3"
    void Entry_Sound(); // a nameless effect: nothing is heard

    // What every job scene keeps beside the screen's two listeners; each scene adds its own.
    kiln::Node* dragNode = nullptr; // no fan scene sets it
    kiln::Vec2 touchPoint;          // the last touch in the layer's space
    kiln::Sprite* pauseButton = nullptr;
    ParticleSetup* sparkleLayer = nullptr;

    static constexpr int kPauseButtonZ = 100;
    static constexpr int kPopupZ = 100;
    static constexpr const char* kHandPicture = "Common_Indication_Hand.png";
    static constexpr kiln::Vec2 kParked{100000, 100000};

    // ---- Building blocks ------------------------------------------------------------------------
    // A sprite at a point in design units (scaled per axis by POSX and POSY), z given. Never null.
    static kiln::Sprite* sprite(kiln::Node* parent, const std::string& picture, kiln::Vec2 designPoint,
                                int z = 0);
    // The same at a point already in layer units.
    static kiln::Sprite* spriteAt(kiln::Node* parent, const std::string& picture, kiln::Vec2 layerPoint,
                                  int z = 0);
    // The background at the window centre, scaled by POSX and POSY.
    kiln::Sprite* background(const std::string& picture);
    // "UI_Menu.png": x -70 on narrow layouts, else 60; y window height - 60; z 100.
    kiln::Sprite* createPauseButton();
    ParticleSetup* createSparkleLayer(int z);
    // The hint hand: its top-left corner at the point.
    kiln::Sprite* createHintHand(kiln::Node* parent, kiln::Vec2 designPoint, int z);
    // Scale to `low` in 0.5 s and back to `high` in 0.5 s, forever.
    static kiln::Action* pulse(float low = 0.9f, float high = 1.f);
    // The hand's actions stopped, then it pulses between `low` and `high`.
    static void restartPulse(kiln::Node* hand, float low = 0.9f, float high = 1.f);
    // Forever: placed at `from`, moved to `to` in `seconds`.
    static kiln::Action* glide(kiln::Vec2 from, kiln::Vec2 to, float seconds);
    // On narrow layouts the layer's x shrinks to 0.8 and the background's x grows by `widen`.
    void narrowLayout(kiln::Node* backgroundNode, float widen = 1.3f);

    // ---- Steps ----------------------------------------------------------------------------------
    // The pause button's tap, when the touch point lies in its box: effects stopped, input off while
    // the button fades to 150 and back, then input on and the pause popup over the scene.
    bool handlePauseButton();
    // Whether the last touch lies in the node's box (no node: no).
    bool touchIn(const kiln::Node* n) const { return n && n->boundingBox().containsPoint(touchPoint); }
    void openPausePopup();
    // Praise and the sparkle at a point of the layer; or the sparkle alone.
    void praiseAt(kiln::Vec2 point);
    void sparkleAt(kiln::Vec2 point);
    // Stops all effects, then plays a voice prompt.
    static unsigned prompt(const std::string& file);
    // The push itself, as a callback's body: the next step scene behind a 1 s round fade.
    static void pushStep(kiln::Scene* scene, bool stopEffects);
    // The step scene leaves: popped without a transition.
    static void popStep();
    // A cancelled touch (the system took the finger) lets go as a lifted finger does, so a dragged
    // part goes back instead of staying stuck to the next finger. For the scenes that call it; the
    // cancel of a finger other than the one carrying a part changes nothing, as its lift does not.
    void letGoOnCancel();
    // Converts the touch into the layer's space and remembers it.
    kiln::Vec2 takeTouch(kiln::Touch* touch);
    static bool idle(const kiln::Node* node);

  protected:
    // Set by a scene that wants per-frame `update` scheduled in `init`.
    bool wantsUpdate_ = false;

    // A touch began, for a scene whose parts are carried: when a part is still on a finger that has
    // lifted unheard (the pause popup, opened by another finger, takes the lifts of the fingers that
    // are down), the part is let go first, as on a lift, instead of hanging there and jumping to the
    // next finger that moves. `held` tells whether a part is on a finger; `began` is the scene's own
    // touch-began; `letGo` lets the part go (by default the scene's touch-ended with this touch).
    // The touch that takes a part becomes its holder: until it lifts, only it moves the part.
    template <class Held, class Began>
    bool beganAfterUnheardLift(kiln::Touch* touch, kiln::TouchEvent* event, Held held, Began began) {
        return beganAfterUnheardLift(touch, held, began, [&] { onTouchesEnded(touch, event); });
    }
    template <class Held, class Began, class LetGo>
    bool beganAfterUnheardLift(kiln::Touch* touch, Held held, Began began, LetGo letGo) {
        if (held() && !holderDown()) letGo();
        const bool wasHeld = held();
        const bool claimed = began();
        if (!wasHeld && held()) holdBy(touch);
        return claimed;
    }
};

// Design units to layer units.
kiln::Vec2 designPoint(kiln::Vec2 p);
kiln::Vec2 designPoint(float x, float y);
