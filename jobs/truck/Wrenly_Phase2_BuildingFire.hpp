// The finale of the fire-truck job: the repaired truck on a street with a burning house further
// along. The player pushes the joystick's knob to the right to scroll the street under the truck
// until the house is reached, then taps the two hoses open; the water puts the fire out in five
// timed stages, the hoses retract, and the truck drives off on its own with the siren on. When the
// street has scrolled to its end every sound stops and the scene pops.
#pragma once

#include "jobs/truck/TruckParts.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"

#include <array>

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase2_BuildingFire : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase2_BuildingFire";
    static kiln::Scene* createScene();
    static Wrenly_Phase2_BuildingFire* create();

    bool init() override;
    void update(float dt) override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;

    void setClouds();
    // Starts the fire reduction once both hoses spray; a second call while it runs does nothing.
    void pipeComplete();

    // Knob tags.
    static constexpr int kKnobHeld = 10;
    static constexpr int kKnobDriving = 100; // the truck drives off on its own
    static constexpr int kKnobReleased = 1;
    static constexpr int kTruckLeaving = 10; // truck tag: the drive-off has started
    // First hose piece opacity: closed, opened.
    static constexpr int kHoseClosed = 255;
    static constexpr int kHoseOpen = 254;

    static constexpr float kScrollPerFrame = 5.f; // px per frame, not scaled by the frame time
    static constexpr float kKnobReach = 20.f;     // px either way from the rest position
    static constexpr float kKnobDeadZone = 10.f;  // px: closer to rest the street stands
    static constexpr float kHouseSnap = 10.f;     // px: the house counts as reached
    static constexpr int kClouds = 20;
    static constexpr int kFireStages = 5;

    // Where the truck parks at the house and where the world stands then (layer units).
    static kiln::Vec2 parkedTruckAt();
    kiln::Vec2 windowCentre() const;
    bool atHouse() const;
    bool hoseOpened(int k) const;

    // What a player can tell from the street.
    enum class Stage {
        JoystickComing, // the joystick slides in
        Street,         // the knob waits to be pushed right, up to the house
        Hoses,          // at the house: a closed hose waits for its tap
        Fire,           // both hoses are open: the fire dies down and the truck leaves on its own
    };
    Stage stage() const;
    // Touches are taken: input is on and the gate is open.
    bool takesInput() const;
    bool knobHeld() const { return joystickKnob->tag() == kKnobHeld; }
    // The knob and hose k's stand on the screen.
    kiln::Vec2 knobPoint() const;
    kiln::Vec2 hosePoint(int k) const;

    // What a player can see of the drive: the street, the house and its big smoke, the truck with
    // its parts, the joystick with its knob and the knob's rest, and the fire's next stage.
    struct View {
        const kiln::Sprite* world;
        const kiln::Sprite* house;
        const kiln::ParticleSystem* smoke;
        const kiln::Sprite* truck;
        const TruckParts& parts;
        const kiln::Sprite* joystick;
        const kiln::Sprite* knob;
        kiln::Vec2 knobRest;
        int nextFireStage;
    };
    View view() const {
        return {worldSprite,  houseSprite,  bigSmoke.get(), truckSprite, truck,
                joystickBase, joystickKnob, knobHome,       fireStage};
    }

  private:
    bool holdsPart() const override { return knobHeld(); } // a carry is the finger's that began it
    kiln::Sprite* worldSprite = nullptr;
    kiln::Sprite* houseSprite = nullptr;
    kiln::Retained<kiln::ParticleSystem> bigSmoke;
    kiln::Sprite* truckSprite = nullptr;
    TruckParts truck;
    kiln::Sprite* joystickBase = nullptr;
    kiln::Sprite* joystickKnob = nullptr;
    kiln::Vec2 knobHome;
    int fireStage = 0;
    kiln::Vec2 lastWorldPos;
    std::array<kiln::Retained<kiln::ParticleSystem>, 2> fireJets;
    std::array<kiln::Retained<kiln::ParticleSystem>, 8> smokeJets;
    std::array<kiln::Retained<kiln::ParticleSystem>, 2> houseWater;
    std::array<kiln::Retained<kiln::ParticleSystem>, 2> hoseStreams;
    unsigned ambienceSoundId = 0;
    unsigned idleSoundId = 0;
    unsigned goSoundId = 0;
    unsigned waterSoundId = 0;
    unsigned sirenSoundId = 0;

    // A joystick point given from the window's right edge, in the scene's space.
    kiln::Vec2 joystickAt(kiln::Vec2 fromEdge) const;
    void buildLayout();
    void openHose(int k);
    void fireStageStep();
    void coolDown();
    void retractHoses();
    void driveOff();
    void reachHouse();
    void leaveStreet();
    void turnWheels(float seconds, float degrees);
    void stepWheels(float degrees);
};
