// The wall socket after a repair, as the washing machine and the fridge play it: the plug is
// dragged back into the socket (it snaps in as soon as its picture meets the socket), then the
// switch is prompted and tapped on, and the scene pops itself behind its black cover. The jobs
// differ only in what their `SocketOnSteps` say.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/geometry.hpp"

struct SocketOnSteps {
    const char* firstVoice;
    int coverZ;
    int sparkleZ;
    // Where the plug starts, where a released plug goes back to and where it rests in the socket,
    // in layer units (each job shifts them its own way on the narrow layout).
    kiln::Vec2 (*plugStart)();
    kiln::Vec2 (*plugReturn)();
    kiln::Vec2 (*plugInSocket)();
    // The plug taken: its sound, and whether the menu button hides (and so cannot be pressed) while
    // the plug is held.
    const char* pickSound;
    bool menuHiddenWhileHeld;
    // Heard with the praise as the plug snaps in (null: nothing more); the switch is prompted this
    // long after the plug's 0.2 s into the socket.
    const char* snapSound;
    float switchPromptAfter;
};

class SocketOnScene : public OverlayHintScene {
  public:
    // The step the scene waits for: the plug may be taken, then the switch tapped, then it is done.
    enum class Stage { Starting, PlugPrompted, SwitchPrompted, SwitchedOn };
    using enum Stage;

    // What a player can see of the scene: its stage, whether the plug is held or lies free to be
    // picked up (live and at rest), and where it is (its box in layer units).
    struct View {
        Stage stage;
        bool plugHeld;
        bool plugFree;
        kiln::Rect plugBox;
        // The pictures, read-only.
        const kiln::Sprite* plug;       // 255 live, 254 held or plugged in
        const kiln::Sprite* wallSwitch; // 255 until switched on, then 254
        const kiln::Sprite* switchLight;
    };
    View view() const;

    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Design units; radii unscaled.
    static constexpr kiln::Vec2 kPlugHome{526, 140};
    static constexpr kiln::Vec2 kPlugRest{476, 458};
    static constexpr kiln::Vec2 kSocketAt{380, 395};
    static constexpr float kSocketRadius = 3.f;
    static constexpr float kDragLimitX = 450.f; // past it the plug only follows up and down
    static constexpr kiln::Vec2 kSwitchAt{688, 314};
    static constexpr float kSwitchRadius = 8.f;
    static constexpr kiln::Vec2 kSwitchPictureAt{687, 374};
    static constexpr kiln::Vec2 kSnapSparkleAt{382, 407};
    static constexpr kiln::Vec2 kDragHintFrom{441, 136};
    static constexpr kiln::Vec2 kDragHintTo{369, 428};
    static constexpr kiln::Vec2 kSwitchHintAt{697, 313};
    static constexpr float kPlugTilt = 20.f;
    static constexpr int kHintZ = 100;

  protected:
    explicit SocketOnScene(const SocketOnSteps& steps) : steps_(steps) {}
    // A held plug is let go as on a lift: it goes back and is live again.
    void letGoPlug();

  private:
    bool touchBegan(kiln::Touch* touch);
    void snapIntoSocket();
    void switchOn();

    const SocketOnSteps& steps_;
    bool plugHeld_ = false;
    Stage stage = Starting;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
    kiln::Sprite* switchLight = nullptr;
};
