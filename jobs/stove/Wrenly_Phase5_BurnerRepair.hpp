// The close-up of one burner. The player turns the cap counter-clockwise until it comes loose,
// drags it aside, brushes seven dust spots off the burner, taps the set-aside cap (its crack is
// mended in the glue puzzle, pushed behind a 1 s plain fade), drags the mended cap back, taps it to
// open the net suction layer, and when that layer hands back, turns the cap clockwise until it is
// tight. The scene pops itself 1 s later.
//
// A turn counts move events in the right direction: 101 loosen the cap (0 to 101), 101 more tighten
// it (500 to 601), however far each moves, so a turn may take several strokes.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include <vector>

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_Phase5_NetCleaning;

class Wrenly_Phase5_BurnerRepair : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_BurnerRepair";
    static kiln::Scene* createScene();
    ~Wrenly_Phase5_BurnerRepair() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    // Offered to the net suction layer: lock this scene's touches when the last spot is gone, and
    // take over when the layer has finished.
    void lockTouches();
    void setNetCleaned();

    static constexpr int kNetLayerTag = 2373;
    static constexpr int kArmed = 10;
    static constexpr int kNotArmed = 1;
    static constexpr int kLoosenedAt = 101;
    static constexpr int kTightenFrom = 500;
    static constexpr int kTightAt = 601;
    static constexpr int kTurnsDone = 1000; // past both turns: the cap counts no more
    static constexpr int kDustSpots = 7;

    // The step points (design units), in step order: the circle the hand draws round the cap,
    // counter-clockwise (steps 1 and 7, reversed for tightening); the place the cap is set aside
    // (steps 2, 4 and 5; x less the side offset); the brush's resting place (step 3; x plus the side
    // offset, added after scaling) and the dust spots it brushes off (step 3).
    struct Points {
        kiln::Vec2 circle[7];
        kiln::Vec2 parked;
        kiln::Vec2 brushRest;
        kiln::Vec2 dust[kDustSpots];
    };
    static constexpr Points kPoints{
        .circle = {{626.81f, 457.88f},
                   {524.98f, 522.77f},
                   {401.18f, 471.86f},
                   {388.2f, 317.11f},
                   {510.f, 244.23f},
                   {632.8f, 316.11f},
                   {626.81f, 457.88f}},
        .parked = {193.52f, 189.32f},
        .brushRest = {905.35f, 244.23f},
        .dust = {{528.13f, 558.08f},
                 {512.16f, 198.67f},
                 {330.46f, 396.35f},
                 {350.42f, 445.27f},
                 {611.99f, 529.13f},
                 {455.25f, 322.47f},
                 {616.99f, 233.62f}},
    };

    // The step the scene waits for.
    enum class Stage {
        Loosen = 1,    // the cap turned counter-clockwise
        SetAside,      // the loose cap dragged aside
        Brush,         // the dust brushed off
        TapCrackedCap, // a tap on the set-aside cap (the glue puzzle is pushed)
        CapBack,       // the mended cap dragged back onto the burner
        OpenSuction,   // a tap on the cap opens the suction layer
        Tighten,       // the cap turned clockwise
        Done,          // nothing: the scene pops
    };
    // What a finger down on the scene works: read from the cap's and the brush's tags and opacity.
    enum class Hold { Nothing, TurningCap, CarryingCap, Brushing };
    Hold hold() const;

    // What a player can know of the scene: the stage, the cap where it lies and where it is set
    // aside, the brush, the dust, and the suction layer while it is open.
    struct View {
        Stage stage;
        const kiln::Sprite* cap;
        const kiln::Sprite* parkedCap;
        const kiln::Sprite* brush;
        std::vector<const kiln::Sprite*> dust;
        const Wrenly_Phase5_NetCleaning* suction; // null while none is open
    };
    View view() const;
    // For tests that start at a later step: the stage and the turn count as if the earlier steps
    // were done, and the cap and brush they arrange by hand.
    struct TestAccess {
        Stage& stage;
        int& rotateCount;
        kiln::Sprite* cap;
        kiln::Sprite* brush;
    };
    TestAccess forTest() { return {stage, rotateCount, cap, brush}; }

    kiln::Vec2 brushRest() const; // the brush's place on screen (layer units)
    static kiln::Vec2 windowCentre();

  private:
    bool holdsPart() const override;    // a carry is the finger's that began it
    kiln::Sprite* background = nullptr; // its running actions are also the sound throttle
    kiln::Sprite* cap = nullptr;
    int rotateCount = 0;
    kiln::Sprite* parkedCap = nullptr;
    std::vector<kiln::Sprite*> dustSprites; // retained
    kiln::Sprite* brush = nullptr;
    unsigned soundId = 0;
    bool fixVoicePlayed = false;
    Stage stage = Stage::Loosen;

    // The scene's own touch-began, behind the unheard-lift check (see beganAfterUnheardLift).
    bool touchBegan(kiln::Touch* touch);
    void throttledSound(const char* file, float seconds, bool brushing);
    void turnCap();
    void dragCap();
    void brushDust();
    // Forever: placed on the first point, a spline with tension 0 through all of them.
    void splineHand(std::vector<kiln::Vec2> points, float seconds);
};
