// The close view of the gas stove. It leads the player through eleven steps: the regulator on and
// off, the vessel aside, the gas valve closed, the wall switch off, the stove top opened, and then
// the same things back in reverse, ending with a working flame. The valve, the wall switch and the
// stove top are sub-scenes pushed behind a 1 s plain fade; each step's follow-up is queued on one of
// this scene's own nodes at the moment of the push, so it runs on once the sub-scene has popped.
//
// There is no step variable (the steps are named only to enter them): each tappable object's tag says what a
// tap on it does (10 forward, 11 reverse, 12 the regulator's third turn, 1 spent), and every hit spends the
// object.
#pragma once

#include "toolkit/TagStepScene.hpp"

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_StovView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_StovView";
    static kiln::Scene* createScene();
    ~Wrenly_Phase5_StovView() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // The overview's steps, in the order the player meets them.
    enum class Step {
        RegulatorOn = 1, // the regulator turned once (tag forward)
        RegulatorOff,    // and back (tag reverse)
        VesselAside,     // the vessel put aside
        GasOff,          // the gas valve closed (its close view pushed)
        SwitchOff,       // the wall switch off (its close view pushed)
        StoveTop,        // a tap on the burner (the stove top pushed)
        SwitchOn,        // the wall switch on again
        GasOn,           // the gas valve open again
        VesselBack,      // the vessel put back
        RegulatorLit,    // the regulator's third turn (tag third)
        Finish,          // nothing: the stove burns and the scene pops
    };
    // Enters step n (prompt, hint, target tag); Finish finishes the scene.
    void setAction(Step n);
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    // Object tags.
    static constexpr int kForward = 10;
    static constexpr int kReverse = 11;
    static constexpr int kThird = 12;
    static constexpr int kSpent = 1;

    // The overview's points (design units), in step order: the regulator (steps 1, 2 and 10), the
    // vessel at home and set aside (steps 3 and 9), the gas valve (steps 4 and 8), the wall switch
    // (steps 5 and 7), the stove with the burner's flames (step 6, and lit at the end), and the smoke
    // the burning stove sends up the chimney.
    struct Points {
        kiln::Vec2 regulator;
        kiln::Vec2 vesselHome;
        kiln::Vec2 vesselAside;
        kiln::Vec2 gasValve;
        kiln::Vec2 wallSwitch;
        kiln::Vec2 stove;
        kiln::Vec2 flames;
        kiln::Vec2 smoke;
        kiln::Vec2 chimney;
    };
    static constexpr Points kPoints{
        .regulator = {273.39f, 383.01f},
        .vesselHome = {250.43f, 225.27f},
        .vesselAside = {5.83f, 198.31f},
        .gasValve = {899.36f, 323.1f},
        .wallSwitch = {813.5f, 396.98f},
        .stove = {505.01f, 228.26f},
        .flames = {253.42f, 168.37f},
        .smoke = {257.42f, 242.24f},
        .chimney = {555.93f, 580.68f},
    };

    // What a player can know of the overview: the objects, whose tags say which one the step
    // waits on (and which way it turns), and the burner's tap rectangle.
    struct View {
        const kiln::Sprite* regulator;
        const kiln::Sprite* vessel;
        const kiln::Sprite* gasValve;
        const kiln::Sprite* wallSwitch;
        const kiln::Sprite* burnerFlames;
        const kiln::Sprite* stove;
        kiln::Rect burner;
    };
    View view() const;

    // The burner's tap rectangle (layer units): the flames' position minus (70, 30), 140 x 60.
    kiln::Rect burnerRect() const;
    // The vessel's home and its place aside (layer units).
    static kiln::Vec2 vesselHome();
    static kiln::Vec2 vesselAside();

  private:
    kiln::Sprite* background = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
    kiln::Sprite* gasValve = nullptr;
    kiln::Sprite* stove = nullptr;
    kiln::Sprite* regulator = nullptr;
    kiln::Sprite* vessel = nullptr;
    kiln::Sprite* burnerFlames = nullptr;
    kiln::ParticleSystem* smoke = nullptr;
    kiln::Sprite* chimney = nullptr;

    void enterStep(Step n); // a completion callback: setAction(n) and the step's extra sound
    void finish();
    void tapRegulator();
    void tapVessel();
    void tapValve();
    void tapSwitch();
    void tapBurner();
};
