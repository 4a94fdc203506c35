// The drying rack, the washing-machine job's last scene: the player drags the three wet clothes from
// the bucket up onto the free places of the rack. When all three hang, the scene fades to black
// and pops itself.
#pragma once

#include "jobs/washer/WasherScene.hpp"

#include <array>

class Wrenly_Phase3_View5 : public WasherScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase3_View5";
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    static constexpr int kClothTagBase = 1000;
    static constexpr int kClothZ = 2;
    static constexpr int kHeldZ = 10;
    static constexpr int kHungZ = 3; // behind the pegs
    static constexpr kiln::Vec2 kClothStarts[3] = {{462, 295}, {505, 270}, {498, 282}};
    static constexpr kiln::Vec2 kPegs[6] = {{248, 669}, {355, 662}, {459, 659},
                                            {567, 658}, {683, 660}, {790, 661}};
    static constexpr kiln::Vec2 kSnapPoints[3] = {{303, 654}, {515, 647}, {736, 650}};
    static constexpr kiln::Vec2 kRackPlaces[3] = {{295, 664}, {514, 656}, {738, 647}};
    static constexpr kiln::Vec2 kHintFrom{477, 230};

    // The hand from the bucket to just below the first free place; none when all are taken.
    void placeHint();
    bool allHung() const;

    // What the finger is doing: nothing, or carrying a cloth.
    enum class Drag { Nothing = 0, Cloth = 1 };
    using enum Drag;

    // What a player may know: the held cloth (and its tag), the next free tag, where the held cloth
    // was taken, the clothes, and the places with their hanging points (layer units).
    Drag dragMode() const { return dragMode_; }
    int dragTag() const { return dragTag_; }
    int tagCounter() const { return tagCounter_; }
    kiln::Vec2 homePosition() const { return homePosition_; }
    const std::array<kiln::Sprite*, 3>& cloths() const { return rackCloths_; }
    bool placeTaken(int place) const { return placeTaken_[place]; }
    kiln::Vec2 rackPlace(int place) const { return rackPlaces_[place]; }
    kiln::Vec2 snapPoint(int place) const { return snapPoints_[place]; }

  private:
    bool holdsPart() const override { return dragMode_ != Drag::Nothing; } // a carry is the finger's that began it
    kiln::Sprite* heldCloth() const;
    void hang(kiln::Sprite* cloth, int place);

    Drag dragMode_ = Nothing;
    int dragTag_ = 0;
    int tagCounter_ = kClothTagBase;
    kiln::Vec2 homePosition_;
    kiln::Sprite* background_ = nullptr;
    kiln::Sprite* rackStick_ = nullptr;
    kiln::Sprite* bucketTop_ = nullptr;
    std::array<kiln::Sprite*, 3> rackCloths_{};
    std::array<kiln::Sprite*, 6> rackPegs_{};
    std::array<kiln::Vec2, 3> snapPoints_{};
    std::array<kiln::Vec2, 3> rackPlaces_{};
    std::array<kiln::Vec2, 3> clothHomes_{};
    std::array<bool, 3> placeTaken_{};
};
