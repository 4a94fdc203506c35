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

    // The scene's points, in the order of the steps that use them (design units; radii unscaled).
    struct Points {
        kiln::Vec2 dragHintFrom;    // 1 s in: the hand shows the drag
        kiln::Vec2 dragHintTo;      //
        kiln::Vec2 plugHome;        // the plug's place, before each job's narrow shift
        float dragLimitX;           // past it the plug only follows up and down
        kiln::Vec2 socketAt;        // the plug snaps in when its box meets this circle
        float socketRadius;         //
        kiln::Vec2 snapSparkleAt;   //
        kiln::Vec2 plugRest;        // where it rests in the socket
        kiln::Vec2 switchHintAt;    // then the switch is prompted
        kiln::Vec2 switchAt;        // and taken on a tap within the radius
        float switchRadius;         //
        kiln::Vec2 switchPictureAt; //
    };
    static constexpr Points kPoints{
        .dragHintFrom = {441, 136},
        .dragHintTo = {369, 428},
        .plugHome = {526, 140},
        .dragLimitX = 450.f,
        .socketAt = {380, 395},
        .socketRadius = 3.f,
        .snapSparkleAt = {382, 407},
        .plugRest = {476, 458},
        .switchHintAt = {697, 313},
        .switchAt = {688, 314},
        .switchRadius = 8.f,
        .switchPictureAt = {687, 374},
    };
    // The names the fridge's re-plug scene, its recipe and its tests read the table by.
    static constexpr kiln::Vec2 kPlugHome = kPoints.plugHome;
    static constexpr kiln::Vec2 kPlugRest = kPoints.plugRest;
    static constexpr kiln::Vec2 kSocketAt = kPoints.socketAt;
    static constexpr float kSocketRadius = kPoints.socketRadius;
    static constexpr float kDragLimitX = kPoints.dragLimitX;
    static constexpr kiln::Vec2 kSwitchAt = kPoints.switchAt;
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
