// The last repair scene of the air-conditioner job: the indoor unit close up. The player opens its
// front cover, takes the blower from a tool tray that rises from the bottom edge, blows six dust
// patches out of the unit with the blower's tip, closes the cover again, and the scene pops itself
// back to the wall switch.
//
// The blower on the tray tells where the blower is by its opacity: 255 on the tray and free, 0 in
// the player's hand, 1 on its way back, 254 used up.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include "kiln/ref.hpp"

#include <vector>

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase6_ACCleaning : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase6_ACCleaning";
    static kiln::Scene* createScene();
    ~Wrenly_Phase6_ACCleaning() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    static constexpr int kDustPatches = 6;
    // The step points, in stage order: stage 1 the hint up across the closed cover; stage 2 the
    // blower carried with the finger this far below its centre; stage 3 the hint down across the
    // open cover. Starts in design units, moves and the grip in window units.
    struct Points {
        kiln::Vec2 openHintAt;
        kiln::Vec2 openHintBy;
        kiln::Vec2 blowerGrip;
        kiln::Vec2 closeHintAt;
        kiln::Vec2 closeHintBy;
    };
    static constexpr Points kPoints{
        .openHintAt = {512.f, 493.82f},
        .openHintBy = {0.f, 150.f},
        .blowerGrip = {0.f, 60.f},
        .closeHintAt = {512.f, 697.f},
        .closeHintBy = {0.f, -150.f},
    };
    static constexpr unsigned char kOnTray = 255;
    static constexpr unsigned char kInHand = 0;
    static constexpr unsigned char kFlyingBack = 1;
    static constexpr unsigned char kUsedUp = 254;

    // The cleaning's stages, in their order.
    enum class Stage {
        OpenCover = 1, // the cover waits to be opened
        Blow,          // the dust waits for the blower
        CloseCover,    // the cover waits to be closed
        Leaving,       // closed: no touch is taken and the scene pops
    };
    // What a player can see of the cleaning: its stage, the cover to tap, the tray with its blower (its
    // opacity tells where the blower is: kOnTray, kInHand, kFlyingBack, kUsedUp), the blower in the hand and
    // the six dust patches.
    struct View {
        Stage stage;
        const kiln::Sprite* frontCover;
        const kiln::Sprite* toolTray;
        const kiln::Sprite* trayBlower;
        const kiln::Sprite* handBlower;
        const std::vector<kiln::Retained<kiln::Sprite>>& dust;
    };
    View view() const { return {stage, frontCover, toolTray, trayBlower, handBlower, dust}; }

    // The blower's tip for a blower standing at its position: the picture's upper left corner,
    // moved 10 further left and 10 down.
    kiln::Vec2 blowerTip() const;
    // The tray's blower in this layer's space.
    kiln::Vec2 trayBlowerPosition() const;

  private:
    bool holdsPart() const override; // a carry is the finger's that began it
    void openCover();
    void takeBlower();
    void closeCover();
    void blow();
    void sendBlowerBack(bool done);
    // The touch-end handling: the pause button shown, and the blower, when in hand, back to the tray.
    void letGoBlower();

    Stage stage = Stage::OpenCover;
    kiln::Sprite* background = nullptr;
    std::vector<kiln::Retained<kiln::Sprite>> dust;
    kiln::Sprite* frontCover = nullptr;
    kiln::Sprite* toolTray = nullptr;
    kiln::Sprite* trayBlower = nullptr;
    kiln::Sprite* handBlower = nullptr;
    kiln::ParticleSystem* suction = nullptr;
    kiln::ParticleSystem* dustCloud = nullptr;
    unsigned blowerSoundId = 0;
};
