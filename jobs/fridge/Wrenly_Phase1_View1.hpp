// The kitchen, hub of the fridge job (level 4). It hosts the arrival and closing dialogue at z 0,
// waits for the customer's walk to end (`dialogueState` 3), then points at the wall plug. One tap
// there runs one sequence on the hub that pushes, without transitions, the unplug scene, the fault
// search, the back panel and the plug-in scene; each push comes 0.1 s after the previous scene has
// popped, the hub's black overlay opaque in between. Back in the kitchen the player opens and closes
// the fridge door; the close lets the dialogue play the closing lines, which end the job.
//
// The dialogue pauses its own script at the end of the arrival lines; every pop resumes every node of
// the hub's scene, the script included, so the hub pauses it again after the last sub-scene and lets
// it go at the door's close.
//
// Should the arrival lines outlast 17 s (a Skip late in the customer's walk restarts the walk), the
// plug is prompted all the same. That fallback runs under a tag of its own, so the handshake at
// `dialogueState` 3 drops only it; and once the plug has been tapped the handshake only stops
// polling, so a chain already under way is never cut and the plug is not prompted again.
#pragma once

#include "jobs/fridge/FridgeScene.hpp"

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase1_View1 : public FridgeScene {
  public:
    enum class Stage { Arrival = 0, PlugPrompted = 1, FridgePrompted = 2, FridgeOpen = 3, Done = 4 };

    static constexpr const char* kClassName = "Wrenly_Phase1_View1";
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // The hub's points, in the order of its steps (design units; the radius in window units). The
    // hand is turned by kHintAngle at every point.
    struct Points {
        kiln::Vec2 plug;   // stage 1: the plug's hint and hit circle
        kiln::Vec2 fridge; // stage 2: the closed fridge's hint
        kiln::Vec2 inside; // stage 3: the open fridge's inside, its picture and hint
    };
    static constexpr Points kPoints{.plug = {393, 440}, .fridge = {186, 281}, .inside = {341, 245}};
    static constexpr float kPlugRadius = 5.f;
    static constexpr float kHintAngle = -120.f;
    static constexpr int kInsideTag = 1234;
    static constexpr int kDialogueZ = 0;
    // The plug's prompt, by the fallback or by the handshake: the one sequence a plug tap or the
    // handshake may drop.
    static constexpr int kPromptTag = 4017;

    // What a player can see of the hub: its step, whether the plug has started the repair's chain,
    // whether taps besides the menu button are taken yet, and the pictures the steps are played on.
    struct View {
        Stage stage;
        bool chainStarted; // the plug was tapped: the sub-scenes are on their way
        bool menuIdle;     // the menu button runs nothing: other taps count
        const kiln::Sprite* fridge;
        const kiln::Sprite* fridgeInside; // null until the door opens
        const kiln::Sprite* background;
    };
    View view() const;
    // The dialogue layer the hub hosts (null when it could not be built).
    Wrenly_ClassStoryView* storyLayer() const { return storyLayer_; }
    // The dialogue's script carrier, or null without a dialogue layer.
    kiln::Sprite* dialogueNode() const;

  private:
    void promptPlug(float delay);
    void startChain();
    void fridgeOpen();
    void fridgeClose();

    Stage stage = Stage::Arrival;
    bool chainStarted = false;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* socketLight = nullptr;
    kiln::Sprite* fridge = nullptr;
    kiln::Sprite* table = nullptr;
    kiln::Sprite* fridgeInside = nullptr; // made when the door opens
    Wrenly_ClassStoryView* storyLayer_ = nullptr;
};
