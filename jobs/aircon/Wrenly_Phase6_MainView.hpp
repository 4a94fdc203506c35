// The air-conditioner job's hub (level 6): a room with the unit on the wall, its wall switch, three
// lamps (the top one lit, two drawn switched off) and a swinging decoration. The hub hosts the
// arrival and closing dialogue layer, waits for the arrival lines, prompts the player and points at
// the wall switch. The switch pushes the wall-switch scene, which runs the whole repair chain and pops
// back here; then a remote control rises from the bottom edge. Its power button starts the unit, a
// praise line plays, and 5.4 s later the hub lets the dialogue layer play its closing lines, which
// end the job. While the unit runs, the remote's minus and plus buttons set the temperature (16 to
// 30). The lamps and the decoration answer from the start.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include <array>

namespace kiln {
class Label;
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase6_MainView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase6_MainView";
    static kiln::Scene* createScene();
    Wrenly_Phase6_MainView();
    bool init() override;
    void update(float dt) override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;

    static constexpr const char* kPrompt =
        "Oh there is some problem in the Airconditioner of this room Lets help him to fix it.mp3";
    static constexpr const char* kRemotePrompt = "With the help of the remote set the temperature.mp3";
    static constexpr const char* kWorking =
        "Well done Air conditioner is working perfectlyThank you for your help.mp3";
    static constexpr int kDialogueZ = 101;
    static constexpr int kMinTemperature = 16;
    static constexpr int kMaxTemperature = 30;
    static constexpr std::size_t kMinus = 2; // remote buttons 3 and 4; 1 and 2 do nothing
    static constexpr std::size_t kPlus = 3;

    // The step points, in stage order: the wall switch (design units), then the remote's power
    // button, a rectangle with its origin in design units and its size in window units.
    struct Points {
        kiln::Vec2 wallSwitch;
        kiln::Vec2 powerOrigin;
        kiln::Size powerSize;
    };
    static constexpr Points kPoints{
        .wallSwitch = {702.69f, 484.83f},
        .powerOrigin = {432.13f, 153.38f},
        .powerSize = {62.f, 43.f},
    };
    // The remote's power button (layer units).
    static kiln::Rect powerRect();

    // The hub's stages, in their order.
    enum class Stage {
        Arrival = 100,  // waiting for the dialogue's arrival lines and the first prompt
        WallSwitch = 1, // the wall switch is the target
        Repair,         // the repair chain runs, then the remote's power button is the target
        Running,        // the unit runs and the temperature buttons work
    };
    // What a player can see of the hub: its stage, the temperature set, the dialogue layer it hosts (null
    // when it could not be built), and the room's nodes: the unit's display, the lamps, the decoration, the
    // air outlet, the wall switch and the remote with its buttons and display.
    struct View {
        Stage stage;
        int temperature;
        const Wrenly_ClassStoryView* dialogueLayer;
        const kiln::Sprite* decoration;
        const kiln::Label* unitDisplay;
        const kiln::Sprite* topLamp;
        const kiln::Sprite* topLampGlow;
        const kiln::Sprite* lampOffA;
        const kiln::Sprite* lampOffB;
        const kiln::Sprite* airOutlet;
        const kiln::Sprite* wallSwitch;
        const kiln::Sprite* remote;
        const std::array<kiln::Sprite*, 4>& remoteButtons;
        const kiln::Label* remoteDisplay;
    };
    View view() const {
        return {stage,    temperature, dialogueLayer, decoration, unitDisplay, topLamp,       topLampGlow,
                lampOffA, lampOffB,    airOutlet,     wallSwitch, remote,      remoteButtons, remoteDisplay};
    }

  private:
    void buildRoom();
    void switchTapped();
    void powerTapped();
    bool temperatureButtons();
    void showTemperature();
    void pauseDialogue();
    void resumeDialogue();

    Stage stage = Stage::Arrival;
    int temperature = 25;

    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* decoration = nullptr;
    kiln::Sprite* unitBody = nullptr;
    kiln::Label* unitDisplay = nullptr;
    kiln::Sprite* unitFront = nullptr;
    kiln::Sprite* topLamp = nullptr;
    kiln::Sprite* topLampGlow = nullptr;
    kiln::Sprite* lampOffA = nullptr;
    kiln::Sprite* lampOffB = nullptr;
    kiln::Sprite* airOutlet = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
    kiln::Sprite* remote = nullptr;
    std::array<kiln::Sprite*, 4> remoteButtons{};
    kiln::Label* remoteDisplay = nullptr;
};
