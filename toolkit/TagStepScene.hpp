// The frame of the scenes that keep their step state in node tags and opacities (the gas-stove,
// fire-truck and air-conditioner scenes). On top of the job scene template it gives each scene:
//
// - its own hint hand "Common_Indication_Hand.png" (z 20, anchor (0.1, 0.9)), parked at
//   (100000, 100000) while hidden, with the two hint shapes every scene uses: a pulse on a target, or
//   a place-and-slide from a start point, repeated forever;
// - a new sparkle overlay per sparkle (`setParticle`, z 15);
// - the input gate: the pause button's opacity is the scene's lock. At 255 touches are taken; any
//   other value refuses them (the scenes write 254 while a step runs or once they are done, and the
//   button's own fade to 150 and back closes the gate while it plays);
// - the pause button "UI_Menu.png" and its press: effects stopped, the tap sound, all input off
//   while the button fades to 150 and back, then input on and the pause popup over the scene;
// - the touch-end log line "pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);" with a per-scene counter;
// - the narrow-layout squeeze (0.8 along the window's long side) and the side offset of 130.
//
// A scene overrides `setIndication` with its own hints and writes its touch-begin handler in the
// shape: takeTouch, `if (!gateOpen()) return false;`, `if (pauseTapped()) return true;`, then its
// own tests.
#pragma once

#include "toolkit/JobScene.hpp"

#include "kiln/geometry.hpp"
#include "kiln/input.hpp" // every scene of the frame reads its touches
#include "kiln/node.hpp"

#include <typeinfo>

namespace kiln {
class Sprite;
} // namespace kiln

class TagStepScene : public JobScene {
  public:
    // The first layer of type T in the scene, or null.
    template <class T> static T* sceneLayer(kiln::Scene* scene) {
        if (!scene) return nullptr;
        for (kiln::Node* child : scene->children()) {
            // A scene holds its layer as that very class: the type compare spares the cast's walk.
            if (typeid(*child) == typeid(T)) return static_cast<T*>(child);
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }

    ~TagStepScene() override;
    // The template's init (listeners, `Start_Vocal` after 1 s), then the side offset, the narrow
    // squeeze and the log counter. The scene builds its layout after it returns.
    bool init() override;
    void createPlayArea() override {}

    // Touch move: the touch point follows the finger; a dragged node follows it with its offset.
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    // Touch end: the touch point (or the dragged node's position) is logged with the counter.
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Hint n of the scene; the frame knows none, so it only hides the hand.
    virtual void setIndication(int n);
    // A new sparkle overlay at z 15, bursting at the point (window units) after the delay; with
    // `complete` the level-complete burst instead.
    void setParticle(kiln::Vec2 point, float delay, bool complete);
    // The touch listener off now and on again after t seconds.
    void TouchMethod(float t);

    // The next step scene behind a plain fade (1 s unless told otherwise).
    static void pushWithFade(kiln::Scene* scene, float seconds = 1.f);
    // This scene leaves the stack and the next one comes in over the scene below, behind the fade.
    static void popAndPushWithFade(kiln::Scene* scene, float seconds = 1.f);

    // ---- Building -------------------------------------------------------------------------------
    // "UI_Menu.png" at (-70 on narrow layouts, else 60; window height - fromTop), window units.
    kiln::Sprite* createMenuButton(int z = kPauseButtonZ, float fromTop = 60.f);
    // The hint hand, parked, z 20, anchor (0.1, 0.9).
    kiln::Sprite* createHintHand();

    // ---- The hand -------------------------------------------------------------------------------
    // Actions stopped, scale 1 (and rotation 0 unless told otherwise), parked.
    void hideHand(bool resetRotation = true);
    // The hand stands at the point and pulses forever: 0.9 in 0.3 s, back to 1 in 0.3 s.
    void pulseHand(kiln::Vec2 point);
    // Forever: placed at `from`, moved to `to` in `seconds`.
    void glideHand(kiln::Vec2 from, kiln::Vec2 to, float seconds = 1.f);
    // Forever: placed at `from`, moved by `by` (window units, not scaled) in `seconds`.
    void glideHandBy(kiln::Vec2 from, kiln::Vec2 by, float seconds = 1.f);

    // ---- The input gate -------------------------------------------------------------------------
    // Touches are taken only while the pause button stands at opacity 255 (a scene without a
    // button has no gate).
    bool gateOpen() const;
    void lockInput();   // the button to 254
    void unlockInput(); // the button to 255
    // The pause button's press when the stored touch point lies on it; true when it was hit.
    bool pauseTapped() { return handlePauseButton(); }

    static constexpr int kHandZ = 20;
    static constexpr int kSparkleZ = 15;
    static constexpr kiln::Vec2 kHandAnchor{0.1f, 0.9f};
    static constexpr unsigned char kGateOpen = 255;
    static constexpr unsigned char kGateLocked = 254;

    kiln::Sprite*& menuButton = pauseButton; // the scenes' own name for the pause button
    kiln::Sprite* hintHand = nullptr;
    float sideOffset = 0.f; // 130 on narrow layouts
    int logCount = 0;
    kiln::Vec2 dragOffset; // the dragged node's position minus the touch point at touch begin

  protected:
    // A scene whose `Start_Vocal` waits for something else (a hub waiting for its dialogue) clears
    // this before calling `init`: the template's one-second `Start_Vocal` is then taken back.
    bool startVocalAfterInit_ = true;
};
