// The ceiling's wire box, one rule a row: the screws come out bottom first and each takes exactly
// three accepted taps, the connectors open only in their order 1, 2, 3, and the popup's close button
// and pause button answer only when the rules let them. Points are the ceiling's own: the canopy at
// (503, 365), the wire box at (390, 393), and in the popup the screwdriver's home (497, 65), the
// connectors at (748, 608), (751, 439), (751, 309) and the close button at (850, 702).
#include "fan_fixture.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/sprite.hpp"

namespace {

using C = Wrenly_Phase4_CellingZoomView;

constexpr kiln::Vec2 kCanopy{503, 365};
constexpr kiln::Vec2 kWireBox{390, 393};
constexpr kiln::Vec2 kDriverHome{497, 65};
constexpr kiln::Vec2 kConnectors[] = {{748, 608}, {751, 439}, {751, 309}};
constexpr kiln::Vec2 kCloseButton{850, 702};
// Where the marker waits for the driver (scene points) and where the snapped driver stands (popup
// points), by the current screw index 0, 1, 2.
constexpr kiln::Vec2 kMarkers[] = {{557, 692}, {557, 527}, {557, 357}};
constexpr kiln::Vec2 kSnapped[] = {{724, 651}, {724, 564}, {724, 392}};

class FanCeilingTest : public FanTest {
  protected:
    void SetUp() override {
        boot();
        s = push<C>(C::createScene(), C::kClassName);
        ASSERT_NE(s, nullptr);
        whenHandShows();
        h.tap(scenePoint(kCanopy));
        whenHandShows();
        h.tap(scenePoint(kWireBox));
        ASSERT_TRUE(s->view().popupOpen);
        ASSERT_EQ(s->view().screwIndex, 2);
    }

    void whenHandShows() {
        h.runUntil(
            [&] {
                const C::View v = s->view();
                return v.handShown && (!v.driver || JobScene::idle(v.driver));
            },
            3.0, "the hand");
    }
    // The popup's parts too are hit at their points in the scene's own space: the scene's touch
    // point is tested against them as it is.
    kiln::Vec2 scenePoint(kiln::Vec2 p) const { return s->toWorldSpace(designPoint(p)); }

    // The driver carried from its home onto the marker of the current screw.
    void snapDriver() {
        const int index = s->view().screwIndex;
        h.press(scenePoint(kDriverHome));
        h.tick();
        h.moveTo(scenePoint(kMarkers[index]));
        h.release();
        ASSERT_TRUE(s->view().driverSnapped);
    }
    // One tap on the snapped driver of screw `index`, once it stands still.
    void turn(int index) {
        h.runUntil([&] { return JobScene::idle(s->view().driver); }, 3.0, "the driver still");
        h.tap(scenePoint(kSnapped[index]) + kiln::Vec2{0, 1});
    }
    int turns() const { return effectCount("screw driver.mp3"); }
    // All three screws out, bottom first.
    void unscrewAll() {
        for (int index = 2; index >= 0; --index) {
            snapDriver();
            for (int i = 0; i < 3; ++i)
                turn(index);
            h.runUntil([&] { return !s->view().driverAway; }, 3.0, "the driver home");
        }
        whenHandShows();
    }

    C* s = nullptr;
};

// The screw under the driver is the bottom one first; it comes out on the third accepted tap, and a
// tap while the driver still turns is no turn at all.
TEST_F(FanCeilingTest, EachScrewTakesThreeTapsBottomFirst) {
    snapDriver();
    EXPECT_EQ(s->view().driver->position(), designPoint(kSnapped[2]));
    for (int i = 1; i <= 2; ++i) {
        turn(2);
        h.advance(0.2);
        h.tap(scenePoint(kSnapped[2]) + kiln::Vec2{0, 1}); // the driver is busy
        h.runUntil([&] { return JobScene::idle(s->view().driver); }, 3.0, "the driver still");
        EXPECT_EQ(turns(), i);
        EXPECT_EQ(s->view().screwIndex, 2) << "after " << i << " taps";
        EXPECT_TRUE(s->view().driverSnapped);
    }
    turn(2);
    h.advance(0.5);
    EXPECT_EQ(turns(), 3);
    EXPECT_EQ(s->view().screwIndex, 1);
    h.runUntil([&] { return !s->view().driverAway; }, 3.0, "the driver home");
    EXPECT_EQ(s->view().driver->position(), designPoint(kDriverHome));
}

// The connectors answer in their order only: a tap on the next-but-one does nothing.
TEST_F(FanCeilingTest, TheConnectorsOpenInTheirOrder) {
    unscrewAll();
    ASSERT_EQ(s->view().wireIndex, 1);
    struct Row {
        int tapped; // connector number
        int wireIndexAfter;
    };
    const Row rows[] = {{2, 1}, {3, 1}, {1, 2}, {1, 2}, {3, 2}, {2, 3}, {3, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tapped);
        h.tap(scenePoint(kConnectors[r.tapped - 1]));
        EXPECT_EQ(s->view().wireIndex, r.wireIndexAfter);
        h.tick();
    }
    EXPECT_EQ(s->view().connectors[0]->pictureName(), "Ph4_CZoom_Screw_Open_1.png");
    EXPECT_EQ(s->view().connectors[2]->pictureName(), "Ph4_CZoom_Screw_Open_3.png");
}

// The close button minimises the popup only while the driver is home; minimised, only the hand (or
// the pause button) answers, so a tap on the wire box beside it starts nothing. While the popup is
// open the pause button does nothing.
TEST_F(FanCeilingTest, ThePopupsCloseAndPauseRules) {
    const kiln::Vec2 pause = play::Harness::screenBox(s->pauseButton).center();
    h.tap(pause);
    h.advance(0.6);
    EXPECT_EQ(openPausePopupOf(h), nullptr);

    snapDriver();
    h.tap(scenePoint(kCloseButton));
    EXPECT_TRUE(s->view().popupOpen) << "the driver is away";
    for (int i = 0; i < 3; ++i)
        turn(2);
    h.runUntil([&] { return !s->view().driverAway; }, 3.0, "the driver home");
    whenHandShows();

    h.tap(scenePoint(kCloseButton));
    ASSERT_TRUE(s->view().popupMinimised);
    h.tap(scenePoint(kWireBox) + kiln::Vec2{-60, -40});
    EXPECT_TRUE(s->view().popupMinimised);
    EXPECT_EQ(s->view().phase, C::BoxOpen);
    h.tap(s->toWorldSpace(s->view().hand->boundingBox().center()));
    EXPECT_TRUE(s->view().popupOpen);
    EXPECT_EQ(s->view().screwIndex, 1);
}

} // namespace
