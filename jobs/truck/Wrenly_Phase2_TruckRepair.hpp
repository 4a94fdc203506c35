// The fire-truck job's hub (level 5). The truck drives into a repair bay while the arrival dialogue
// plays; then a numbered step machine leads the repair on the truck itself: roll up three mini
// shutters, slide up the control panel and switch the truck on, hold the down arrow to lower the
// crane hooks and the up arrow to lift the body off, repair the fan and the pipe in two close-ups,
// watch the water fill the pipes, put the body back, switch off, close the shutters and drive off
// into the fire-fighting drive. When the drive pops, the dialogue layer plays its closing lines.
//
// The step number is not stored: the current step is what the node tags and the arrows' colours
// say. The dialogue layer waits (its `dialogueNode` paused) through the whole repair; the engine's
// resume of the returning scene lets it run after each close-up, so the hub pauses it again.
#pragma once

#include "jobs/truck/TruckParts.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"

#include <array>
#include <functional>

namespace kiln {
class ParticleSystem;
class ProgressBar;
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase2_TruckRepair : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase2_TruckRepair";
    static kiln::Scene* createScene();

    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;

    // The steps of the repair, numbered as the step machine runs them (4 and 8 are not used).
    enum class Step {
        DriveIn = 1,       // the truck drives into the bay
        Shutters = 2,      // the three mini shutters wait for their taps
        PanelUp = 3,       // the control panel comes up, then the switch waits
        HooksDown = 5,     // hold the down arrow: the hooks come down
        BodyUp = 6,        // hold the up arrow: the body goes up with the hooks
        Fan = 7,           // the broken fan waits for its tap
        FanRuns = 9,       // both close-ups done: the fan runs and the water comes
        BodyDown = 10,     // hold the down arrow: the body comes back down
        HooksUp = 11,      // hold the up arrow: the hooks go away
        SwitchOff = 12,    // the switch waits to be turned off
        ShuttersDown = 13, // the shutters close and the panel goes
        DriveOff = 14,     // a second later the truck leaves the bay
        ToTheFire = 15,    // the fire-fighting drive is pushed
    };
    void setAction(Step step);

    // What a player can tell from the bay: the step that waits for a touch, read from the node tags
    // and the arrows' colours as the step machine left them.
    enum class Stage {
        Arrival,   // the drive-in and the arrival lines
        Shutters,  // a mini shutter waits for its tap
        SwitchOn,  // the switch waits to be turned on
        HoldDown,  // the down arrow waits to be held (the hooks down, the body back down)
        HoldUp,    // the up arrow waits to be held (the body up, the hooks away)
        Fan,       // the broken fan waits for its tap
        Pipe,      // the broken pipe waits for its tap
        SwitchOff, // the switch waits to be turned off
        Moving,    // nothing to touch: the panel slides, the water fills, a close-up ends, the truck goes
        DrivenOff, // the truck has left the bay (the drive, then the closing lines)
    };
    Stage stage() const;
    // The stage's target on the screen: the first shutter still down, the switch, the live arrow, the
    // fan, the middle of the pipe spot; the bay's centre when the stage has none.
    kiln::Vec2 stagePoint() const;
    // Touches are taken: input is on and the gate is open.
    bool takesInput() const;
    // The control panel stands still (it slides up for the switch and away at the end).
    bool panelStill() const { return idle(panelSprite); }
    // What a player can see of the bay: the hosted dialogue layer (null when it could not be built)
    // and its script carrier, the bay picture, the truck with its parts, the five water bars, hook
    // A's body (hook B moves with it), and the panel with the switch and the two arrows.
    struct View {
        Wrenly_ClassStoryView* dialogue;
        kiln::Sprite* dialogueNode;
        const kiln::Sprite* bay;
        const kiln::Sprite* truck;
        const TruckParts& parts;
        const std::array<kiln::Retained<kiln::ProgressBar>, 5>& waterBars;
        const kiln::Sprite* hook;
        const kiln::Sprite* panel;
        const kiln::Sprite* powerSwitch;
        const kiln::Sprite* up;
        const kiln::Sprite* down;
    };
    View view() const;

    // Tags.
    static constexpr int kTarget = 10;   // the current tap target; on an arrow: being held
    static constexpr int kClosing = 100; // target of the closing phase (switch off, shutters down)
    static constexpr int kSpent = 1;
    static constexpr kiln::Color3 kArrowLive{255, 255, 255};
    static constexpr kiln::Color3 kArrowGrey{150, 150, 150};
    static constexpr float kDriveSeconds = 9.f;
    static constexpr float kCraneSeconds = 5.f;
    static constexpr float kLift = 800.f; // px: the hooks' rest above the bay, the body's lift
    static constexpr float kPipeSpotBox = 80.f;
    static constexpr int kDialogueZ = 4;

    // An arrow may be held while it is white (grey: not now); only the red component is read.
    static bool isLive(const kiln::Sprite* arrow);
    // Where the truck stands in the bay, and the hooks' x (layer units).
    static kiln::Vec2 truckInBay();
    static float hookAX();
    static float hookBX();
    static float hooksDownY();
    static float hooksUpY();

  private:
    bool holdsPart() const override; // a held arrow is the finger's that took it
    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* truckSprite = nullptr;
    TruckParts truck;
    std::array<kiln::Retained<kiln::ProgressBar>, 5> waterBars;
    std::array<kiln::Retained<kiln::Sprite>, 3> hookA;
    kiln::Sprite* panelSprite = nullptr;
    kiln::Sprite* switchSprite = nullptr;
    kiln::Sprite* upArrow = nullptr;
    kiln::Sprite* downArrow = nullptr;
    std::array<kiln::Retained<kiln::ParticleSystem>, 5> waterJets;
    std::array<kiln::Retained<kiln::ParticleSystem>, 2> oilJets;
    std::array<kiln::Retained<kiln::Sprite>, 3> hookB;
    kiln::Sprite* lightSprite = nullptr;
    unsigned craneSoundId = 0;
    unsigned idleSoundId = 0;
    kiln::Sprite* dialogueNode() const;
    // A node's position carried into the hub's space.
    kiln::Vec2 inHub(const kiln::Node* node) const;
    // The touch (world space) carried into the node's parent's space lies in the node's box.
    bool hits(const kiln::Node* node, kiln::Vec2 world) const;

    void buildLayout();
    void driveIn();
    void prepareCraneMove(float hooksY, float pulleyTurn, float bodyDy, std::function<void()> followUp);
    // The six nodes a crane move runs on: both hooks, both pulleys, the body and the cab front.
    std::array<kiln::Node*, 6> craneNodes() const;
    void resumeCraneMove();
    void pauseCraneMove();
    void releaseArrow(kiln::Sprite* arrow, int hint);
    void pushRepair(kiln::Scene* scene);
    void fanFollowUp();
    void praiseFollowUp();
    void waterFill();
    void driveOff();
    void endOfJob();
    void tapShutter(int index);
};
