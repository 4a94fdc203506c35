// The first repair scene of the air-conditioner job: the dusty outdoor unit and a water hose lying
// at the bottom of the screen. The player picks the hose up and sweeps its spray across the unit;
// every move with the hose inside the unit's band washes a little dust off (the dust's opacity is
// the progress). Once clean, water drips from the unit, a praise line plays and the scene replaces
// itself with the compressor service, leaving the wall switch below it on the stack.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include "kiln/ref.hpp"

#include <vector>

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase6_CompressorOuter : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase6_CompressorOuter";
    static kiln::Scene* createScene();
    ~Wrenly_Phase6_CompressorOuter() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    static constexpr int kDrops = 61;
    // The step points, in the order of the wash: the hose picked up where it rests, the hint's
    // path from it to the dust (design units), and the band of the screen (window units, open at
    // both edges) in which the hose in hand washes.
    struct Points {
        kiln::Vec2 hoseAt;
        kiln::Vec2 hintEnd;
        float washLeft;
        float washRight;
    };
    static constexpr Points kPoints{
        .hoseAt = {399.19f, 57.54f},
        .hintEnd = {422.15f, 481.84f},
        .washLeft = 210.f,
        .washRight = 622.f,
    };
    // Below this dust opacity the wash is done.
    static constexpr int kCleanBelow = 40;

    // What a player can see of the wash: where it stands, how much dust is left, the hose at rest
    // (to be picked up) and in the hand, the water jet, and the drops of the clean unit.
    enum class Step {
        Dirty,   // the hose rests; dust is left
        Washing, // a finger holds the hose
        Done,    // clean: input is closed and the scene leaves 1.5 s later
    };
    struct View {
        Step step;
        int dust; // the dust's opacity, 255 down to 0 when clean: the wash's progress
        const kiln::Sprite* restingHose;
        const kiln::Sprite* handHose;
        const kiln::ParticleSystem* waterJet; // null when it could not be built
        const std::vector<kiln::Retained<kiln::Sprite>>& drops;
    };
    View view() const;
    bool hoseInHand() const;

  private:
    bool holdsPart() const override { return hoseInHand(); } // a carry is the finger's that began it
    void moveHose(kiln::Vec2 p);
    void washDone();
    // The touch-end handling: the pause button shown, and the hose, when in hand, back at rest.
    void putHoseDown();

    kiln::Sprite* background = nullptr;
    kiln::Sprite* dust = nullptr;        // its opacity is the wash progress
    kiln::Sprite* restingHose = nullptr; // opacity 0: the hose is in the player's hand
    kiln::Sprite* handHose = nullptr;
    kiln::ParticleSystem* waterJet = nullptr;
    std::vector<kiln::Retained<kiln::Sprite>> drops;
    unsigned waterSoundId = 0;
};
