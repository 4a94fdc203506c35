// The motor's nine screws, one rule a row: they come out in index order, each on the third accepted
// tap of the snapped screwdriver (a tap while it still turns is no turn), the driver snaps 157 to the
// right of the screw and 24 up (60 down and tilted to 30 for screw 6), and each screw goes to its own
// tray point. Points are the motor's own, on the wide layout: the screwdriver rests at (850, 189).
#include "fan_fixture.hpp"

#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "play/recipes/FanRecipes.hpp"

#include "kiln/sprite.hpp"

namespace {

using M = Wrenly_Phase4_FanInnerView;

constexpr kiln::Vec2 kDriverRest{850, 189};
struct Screw {
    kiln::Vec2 hole, tray;
};
constexpr Screw kScrews[] = {{{705, 592}, {101, 225}}, {{750, 532}, {140, 182}}, {{546, 149}, {68, 192}},
                             {{473, 154}, {61, 134}},  {{265, 522}, {124, 134}}, {{295, 598}, {60, 79}},
                             {{506, 664}, {148, 71}},  {{725, 304}, {194, 100}}, {{305, 305}, {194, 100}}};

class FanMotorScrewsTest : public FanTest {
  protected:
    void SetUp() override {
        boot();
        s = push<M>(M::createScene(), M::kClassName);
        ASSERT_NE(s, nullptr);
    }
    kiln::Vec2 scenePoint(kiln::Vec2 p) const { return s->toWorldSpace(designPoint(p)); }
    void whenReady() {
        h.runUntil([&] { return s->view().handShown && JobScene::idle(s->view().screwdriver); }, 3.0,
                   "the screwdriver at rest");
    }
    // The screwdriver carried from its rest to the marker 25 below the screw (its hand's corner), or
    // 25 above it while the screws are tightened.
    void snapOnto(int screw, float markerDy = -25) {
        whenReady();
        h.press(scenePoint(kDriverRest));
        h.tick();
        h.moveTo(scenePoint(kScrews[screw].hole + kiln::Vec2{0, markerDy}));
        h.release();
        ASSERT_TRUE(s->view().driverSnapped) << "screw " << screw;
    }
    void tapDriver() { h.tap(s->toWorldSpace(s->view().screwdriver->boundingBox().center())); }
    int turns() const { return effectCount("screw driver.mp3"); }

    M* s = nullptr;
};

TEST_F(FanMotorScrewsTest, ThreeTapsAScrewInIndexOrderEachToItsTray) {
    for (int screw = 0; screw < 7; ++screw) {
        SCOPED_TRACE("screw " + std::to_string(screw));
        snapOnto(screw);
        const kiln::Vec2 hole = kScrews[screw].hole;
        const kiln::Vec2 snapped = screw == 6 ? hole + kiln::Vec2{157, -60} : hole + kiln::Vec2{157, 24};
        EXPECT_EQ(s->view().screwdriver->position(), designPoint(snapped));
        EXPECT_FLOAT_EQ(s->view().screwdriver->rotation(), screw == 6 ? 30.f : 0.f);
        const int before = turns();
        for (int tap = 1; tap <= 3; ++tap) {
            h.runUntil([&] { return JobScene::idle(s->view().screwdriver); }, 3.0, "the driver still");
            tapDriver();
            h.advance(0.5);
            tapDriver(); // still turning: refused
            if (tap < 3) {
                h.runUntil([&] { return JobScene::idle(s->view().screwdriver); }, 3.0, "the driver still");
                EXPECT_EQ(s->view().screwIndex, screw) << "after " << tap << " taps";
            }
            EXPECT_EQ(turns() - before, tap);
        }
        h.runUntil([&] { return s->view().screwIndex == screw + 1; }, 3.0, "the screw out");
        h.advance(1.0);
        EXPECT_EQ(s->view().screws[static_cast<std::size_t>(screw)]->position(),
                  designPoint(kScrews[screw].tray));
        EXPECT_EQ(s->view().screws[static_cast<std::size_t>(screw)]->pictureName(),
                  "Ph4_FanInner_openScrew.png");
    }
    EXPECT_EQ(s->view().stage, M::ScrewsOut);
}

// Back in their holes the screws are tightened the other way, 8 first, three accepted taps each,
// with the driver 49 higher than when they came out.
TEST_F(FanMotorScrewsTest, TighteningGoesFromEightDownThreeTapsEach) {
    playFanInnerViewTo(h, M::ScrewsTight);
    ASSERT_EQ(s->view().stage, M::ScrewsTight);
    ASSERT_EQ(s->view().screwIndex, 8);
    for (int screw = 8; screw >= 6; --screw) {
        SCOPED_TRACE("screw " + std::to_string(screw));
        snapOnto(screw, 25);
        const kiln::Vec2 hole = kScrews[screw].hole;
        const kiln::Vec2 snapped = screw == 6 ? hole + kiln::Vec2{157, -11} : hole + kiln::Vec2{157, 73};
        EXPECT_EQ(s->view().screwdriver->position(), designPoint(snapped));
        for (int tap = 1; tap <= 3; ++tap) {
            h.runUntil([&] { return JobScene::idle(s->view().screwdriver); }, 3.0, "the driver still");
            EXPECT_EQ(s->view().screwIndex, screw) << "after " << tap - 1 << " taps";
            tapDriver();
        }
        h.runUntil([&] { return s->view().screwIndex == screw - 1; }, 3.0, "the screw tight");
        EXPECT_EQ(s->view().screws[static_cast<std::size_t>(screw)]->pictureName(),
                  "Ph4_FanInner_Screw_1.png");
    }
}

} // namespace
