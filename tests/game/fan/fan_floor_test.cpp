// The fan on the floor and its two popups, one rule a row: a cup comes off only onto its tray copy's
// box and slides back when let go short; the capacitor's wire box lets out its screws bottom first,
// three accepted taps each, and its wires only in their order; the capacitor is carried aside only
// onto the hand; in the pipe popup the screw is taken only after its third turn and the pipe pulled
// only once the screw lies in the tray; while a popup is open the pause button does nothing. On the
// way back, after the motor: the screwdriver waits for the screw in its hole, the screw goes in on
// its third turn, the capacitor goes back only onto the hand, the wires close second first, the
// screws go in three taps each, the cups go back only within 20 of their places, and the scene
// pops a second after the upper cup. Points are the floor's own, on the wide layout; the popups' parts are
// hit at their points in the scene's own space, as the scene tests its touch point against them.
#include "fan_fixture.hpp"

#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/sprite.hpp"

#include <string>

namespace {

using F = Wrenly_Phase4_FloorZoomView;

constexpr kiln::Vec2 kUpperCup{484, 590};
constexpr kiln::Vec2 kUpperTray{990, 124};
constexpr kiln::Vec2 kLowerCup{492, 286};
constexpr kiln::Vec2 kLowerTray{41, 124};
constexpr kiln::Vec2 kCapacitor{482, 237};
constexpr kiln::Vec2 kCapacitorAside{794, 119};
constexpr kiln::Vec2 kCapacitorPlace{866, 181}; // where the hand waits for it
constexpr kiln::Vec2 kPipe{518, 411};
constexpr kiln::Vec2 kDriverHome{497, 65};
// Wire popup, by screw index 0 and 1: the marker and where the driver snaps on; the two wires.
constexpr kiln::Vec2 kWireMarkers[] = {{437, 603}, {438, 448}};
constexpr kiln::Vec2 kWireSnaps[] = {{604, 641}, {604, 488}};
constexpr kiln::Vec2 kWires[] = {{264, 547}, {266, 398}};
// Pipe popup: the marker over the screw, the driver snapped, the screw, the hand over the tray, and
// a point of the outer pipe (its right end at (856, 388)).
constexpr kiln::Vec2 kPipeMarker{440, 493};
constexpr kiln::Vec2 kPipeSnap{620, 510};
constexpr kiln::Vec2 kPipeScrew{467, 509};
constexpr kiln::Vec2 kOverTray{690, 278};
constexpr kiln::Vec2 kOuterPipe{820, 388};
// On the way back: the screw lies in the tray and the hand waits over its hole; the pipe driver's
// marker and snap are 70 higher, the wire popup's markers 50 and its snaps 54; the capacitor goes
// back where the hand waits over its home.
constexpr kiln::Vec2 kTrayScrew{711, 282};
constexpr kiln::Vec2 kOverHole{463, 465};
constexpr kiln::Vec2 kPipeMarkerBack{454, 566};
constexpr kiln::Vec2 kPipeSnapBack{620, 580};
constexpr kiln::Vec2 kWireMarkersBack[] = {{437, 653}, {438, 498}};
constexpr kiln::Vec2 kWireSnapsBack[] = {{604, 695}, {604, 542}};
constexpr kiln::Vec2 kCapacitorBack{481, 252};
constexpr float kPlaceRadius = 20.f;

class FanFloorTest : public FanTest {
  protected:
    void SetUp() override {
        boot();
        s = push<F>(F::createScene(), F::kClassName);
        ASSERT_NE(s, nullptr);
    }
    kiln::Vec2 scenePoint(kiln::Vec2 p) const { return s->toWorldSpace(designPoint(p)); }
    void whenHandShows() {
        h.runUntil([&] { return s->view().handShown && !s->view().driverAway && busyParts() == 0; }, 4.0,
                   "the hand");
    }
    unsigned busyParts() const {
        const F::View v = s->view();
        unsigned n = v.capacitor->runningActionCount() + v.heldCup->runningActionCount();
        if (v.wirePopup) n += v.wirePopup->view().driver->runningActionCount();
        if (v.pipePopup) n += v.pipePopup->view().driver->runningActionCount();
        return n;
    }
    // Pressed at `from`, carried to `to`, lifted.
    void carry(kiln::Vec2 from, kiln::Vec2 to) {
        whenHandShows();
        h.press(scenePoint(from));
        h.tick();
        h.moveTo(scenePoint(to));
        h.release();
    }
    // Taps on the snapped driver at `at`, each once the driver stands still.
    void turns(kiln::Vec2 at, int n) {
        for (int i = 0; i < n; ++i) {
            h.runUntil([&] { return busyParts() == 0; }, 3.0, "the driver still");
            h.tap(scenePoint(at) + kiln::Vec2{0, 1});
        }
        h.runUntil([&] { return busyParts() == 0; }, 3.0, "the driver still");
    }
    void cupsOff() {
        carry(kUpperCup, kUpperTray);
        carry(kLowerCup, kLowerTray);
        ASSERT_EQ(s->view().stage, F::OpenWires);
    }

    // Played by the recipes through the pull and the motor, back on the floor with the pipe in again.
    void toTheWayBack() {
        playFloorZoomView(h);
        h.runUntil([&] { return h.runningClassName() == Wrenly_Phase4_FanInnerView::kClassName; }, 3.0,
                   "the motor in");
        playFanInnerView(h);
        h.runUntil(
            [&] {
                return h.runningClassName() == F::kClassName && s->view().pipePopup &&
                       s->view().pipePopup->view().screwState == FloorPipePopup::ScrewFree;
            },
            5.0, "the pipe back in");
        ASSERT_EQ(s->view().stage, F::PipeBack);
    }
    // The cup pressed on its tray copy and flicked (one move) so that the carried cup's box edge lies
    // `gap` to the right of its place; lifted there.
    void cupBackWithGap(const kiln::Sprite* tray, kiln::Vec2 place, float gap) {
        whenHandShows();
        h.press(centre(tray));
        h.tick();
        const float half = s->view().heldCup->boundingBox().size.width / 2;
        h.jumpTo(s->toWorldSpace(designPoint(place) + kiln::Vec2{half + gap, 0}));
        h.release();
    }

    F* s = nullptr;
};

TEST_F(FanFloorTest, ACupComesOffOnlyOntoItsTrayCopy) {
    const struct {
        kiln::Vec2 from, to;
        F::Stage after;
    } rows[] = {
        {kUpperCup, {700, 300}, F::UpperOff}, // short: back on the fan
        {kUpperCup, kUpperTray, F::LowerOff},
        {kLowerCup, {600, 500}, F::LowerOff},
        {kLowerCup, kLowerTray, F::OpenWires},
    };
    for (const auto& r : rows) {
        carry(r.from, r.to);
        EXPECT_EQ(s->view().stage, r.after) << r.to.x << ", " << r.to.y;
        h.advance(0.5);
    }
    EXPECT_TRUE(s->view().upperTray->isVisible());
    EXPECT_TRUE(s->view().lowerTray->isVisible());
}

TEST_F(FanFloorTest, TheWireBoxScrewsBottomFirstThreeTapsEachThenTheWiresInOrder) {
    cupsOff();
    whenHandShows();
    h.tap(scenePoint(kCapacitor));
    ASSERT_NE(s->view().wirePopup, nullptr);
    ASSERT_EQ(s->view().stage, F::WiresOpen);
    EXPECT_EQ(s->view().wirePopup->view().screwIndex, 1);

    h.tap(play::Harness::screenBox(s->pauseButton).center());
    h.advance(0.6);
    EXPECT_EQ(openPausePopupOf(h), nullptr) << "the pause button answers under an open popup";

    for (int screw = 1; screw >= 0; --screw) {
        SCOPED_TRACE("screw " + std::to_string(screw));
        carry(kDriverHome, kWireMarkers[screw]);
        ASSERT_TRUE(s->view().driverSnapped);
        turns(kWireSnaps[screw], 2);
        EXPECT_EQ(s->view().wirePopup->view().screwIndex, screw) << "out after two taps";
        // The snapped driver still waits; a third tap takes the screw out.
        turns(kWireSnaps[screw], 1);
        EXPECT_EQ(s->view().wirePopup->view().screwIndex, screw - 1);
    }
    whenHandShows();
    ASSERT_EQ(s->view().wirePopup->view().wireIndex, 1);
    h.tap(scenePoint(kWires[1]));
    EXPECT_EQ(s->view().wirePopup->view().wireIndex, 1) << "wire 2 before wire 1";
    h.tap(scenePoint(kWires[0]));
    EXPECT_EQ(s->view().wirePopup->view().wireIndex, 2);
    h.tap(scenePoint(kWires[0]));
    EXPECT_EQ(s->view().wirePopup->view().wireIndex, 2);
    h.tap(scenePoint(kWires[1]));
    EXPECT_EQ(s->view().wirePopup->view().wireIndex, 3);
}

TEST_F(FanFloorTest, TheCapacitorAsideThenThePipePopupsOrder) {
    cupsOff();
    whenHandShows();
    h.tap(scenePoint(kCapacitor));
    for (int screw = 1; screw >= 0; --screw) {
        carry(kDriverHome, kWireMarkers[screw]);
        turns(kWireSnaps[screw], 3);
    }
    for (kiln::Vec2 wire : kWires) {
        whenHandShows();
        h.tap(scenePoint(wire));
    }
    h.runUntil([&] { return !s->view().wirePopup->view().open && s->view().handShown; }, 3.0,
               "the wire box shut");

    // The capacitor let go short goes home; carried onto the hand it lies aside.
    carry(kCapacitor, {650, 400});
    h.advance(0.5);
    EXPECT_EQ(s->view().capacitor->position(), designPoint(kCapacitor));
    EXPECT_EQ(s->view().stage, F::WiresOpen);
    carry(kCapacitor, kCapacitorPlace);
    EXPECT_EQ(s->view().stage, F::PipeOut);
    EXPECT_EQ(s->view().capacitor->position(), designPoint(kCapacitorAside));

    whenHandShows();
    h.tap(scenePoint(kPipe));
    ASSERT_NE(s->view().pipePopup, nullptr);
    ASSERT_TRUE(s->view().pipePopup->view().open);
    // Neither the screw nor the pipe answers before their turn.
    h.tap(scenePoint(kPipeScrew));
    h.tap(scenePoint(kOuterPipe));
    EXPECT_EQ(s->view().pipePopup->view().screwState, FloorPipePopup::ScrewIn);
    EXPECT_EQ(s->view().pipePopup->view().pipeState, FloorPipePopup::PipeHeld);

    carry(kDriverHome, kPipeMarker);
    ASSERT_TRUE(s->view().driverSnapped);
    EXPECT_EQ(s->view().pipePopup->view().driver->position(), designPoint(kPipeSnap));
    turns(kPipeSnap, 2);
    h.tap(scenePoint(kPipeScrew));
    EXPECT_NE(s->view().pipePopup->view().screwState, FloorPipePopup::ScrewCarried)
        << "taken before its third turn";
    turns(kPipeSnap, 1);
    h.runUntil([&] { return s->view().pipePopup->view().screwState == FloorPipePopup::ScrewFree; }, 3.0,
               "the screw free");
    h.tap(scenePoint(kOuterPipe));
    EXPECT_EQ(s->view().pipePopup->view().pipeState, FloorPipePopup::PipeHeld)
        << "pulled with the screw still in";

    carry(kPipeScrew, kOverTray);
    EXPECT_EQ(s->view().pipePopup->view().pipeState, FloorPipePopup::PipeFree);
    whenHandShows();
    h.tap(scenePoint(kOuterPipe));
    EXPECT_EQ(s->view().pipePopup->view().pipeState, FloorPipePopup::PipePulled);
}

TEST_F(FanFloorTest, TheWayBackPutsEachPartBackInItsOrder) {
    toTheWayBack();
    if (HasFatalFailure()) return;

    // The pipe: the driver is refused until the screw lies in its hole; in on the third turn.
    carry(kDriverHome, kPipeMarkerBack);
    EXPECT_FALSE(s->view().driverSnapped) << "the driver taken before the screw is back";
    h.advance(0.5);
    carry(kTrayScrew, kOverHole);
    EXPECT_EQ(s->view().pipePopup->view().screwState, FloorPipePopup::ScrewDown);
    EXPECT_EQ(s->view().pipePopup->view().screw->position(), designPoint(kPipeScrew));
    carry(kDriverHome, kPipeMarkerBack);
    ASSERT_TRUE(s->view().driverSnapped);
    EXPECT_EQ(s->view().pipePopup->view().driver->position(), designPoint(kPipeSnapBack));
    turns(kPipeSnapBack, 2);
    EXPECT_EQ(s->view().stage, F::PipeBack) << "in after two taps";
    turns(kPipeSnapBack, 1);
    h.runUntil([&] { return s->view().stage == F::CapacitorBack; }, 3.0, "the pipe screw in");

    // The capacitor, once the pipe popup has gone: let go short it goes back aside; onto the hand it
    // is home.
    h.runUntil([&] { return s->view().pipePopup == nullptr; }, 2.0, "the pipe popup gone");
    whenHandShows();
    h.press(scenePoint(kCapacitorAside));
    h.tick();
    EXPECT_TRUE(s->view().capacitorHeld);
    h.moveTo(scenePoint({650, 400}));
    h.release();
    h.advance(0.5);
    EXPECT_EQ(s->view().capacitor->position(), designPoint(kCapacitorAside));
    EXPECT_EQ(s->view().stage, F::CapacitorBack);
    carry(kCapacitorAside, kCapacitorBack);
    EXPECT_EQ(s->view().stage, F::CloseWires);
    EXPECT_EQ(s->view().capacitor->position(), designPoint(kCapacitor));

    // The wire box again: wire 2 closes before wire 1.
    whenHandShows();
    h.tap(scenePoint(kCapacitor));
    ASSERT_EQ(s->view().stage, F::WiresClosing);
    ASSERT_EQ(s->view().wirePopup->view().wireIndex, 2);
    const struct {
        kiln::Vec2 wire;
        int after;
    } wireRows[] = {{kWires[0], 2}, {kWires[1], 1}, {kWires[1], 1}, {kWires[0], 0}};
    for (const auto& r : wireRows) {
        whenHandShows();
        h.tap(scenePoint(r.wire));
        EXPECT_EQ(s->view().wirePopup->view().wireIndex, r.after) << r.wire.y;
    }
    // The screws go in top first by index, 0 then 1, on the third tap each.
    ASSERT_EQ(s->view().wirePopup->view().screwIndex, 0);
    for (int screw = 0; screw <= 1; ++screw) {
        SCOPED_TRACE("screw " + std::to_string(screw));
        carry(kDriverHome, kWireMarkersBack[screw]);
        ASSERT_TRUE(s->view().driverSnapped);
        EXPECT_EQ(s->view().wirePopup->view().driver->position(), designPoint(kWireSnapsBack[screw]));
        turns(kWireSnapsBack[screw], 2);
        EXPECT_EQ(s->view().wirePopup->view().screwIndex, screw) << "in after two taps";
        turns(kWireSnapsBack[screw], 1);
        if (screw == 0) {
            EXPECT_EQ(s->view().wirePopup->view().screwIndex, 1);
        }
    }
    h.runUntil([&] { return s->view().stage == F::LowerBack; }, 3.0, "the wire box shut for good");

    // The cups: a box edge 21 from the place slides back to the tray (the lower one at scale 0.3);
    // 19 from it, the cup is back.
    const struct {
        F::Stage stage;
        bool upper;
        kiln::Vec2 place;
        float gap;
        F::Stage after;
    } cupRows[] = {
        {F::LowerBack, false, kLowerCup, kPlaceRadius + 1, F::LowerBack},
        {F::LowerBack, false, kLowerCup, kPlaceRadius - 1, F::UpperBack},
        {F::UpperBack, true, kUpperCup, kPlaceRadius + 1, F::UpperBack},
        {F::UpperBack, true, kUpperCup, kPlaceRadius - 1, F::Done},
    };
    for (const auto& r : cupRows) {
        SCOPED_TRACE(std::string(r.upper ? "upper" : "lower") + " cup, gap " + std::to_string(r.gap));
        ASSERT_EQ(s->view().stage, r.stage);
        cupBackWithGap(r.upper ? s->view().upperTray : s->view().lowerTray, r.place, r.gap);
        EXPECT_EQ(s->view().stage, r.after);
        if (r.after == r.stage) {
            if (!r.upper) {
                EXPECT_FLOAT_EQ(s->view().heldCup->scale(), 0.3f);
            }
            h.advance(0.5);
            EXPECT_TRUE((r.upper ? s->view().upperTray : s->view().lowerTray)->isVisible());
        }
    }
    // The scene pops a second after the upper cup is back, not at once.
    const double back = h.now();
    h.runUntil([&] { return h.runningClassName() != F::kClassName; }, 2.0, "the floor popped");
    EXPECT_NEAR(h.now() - back, 1.0, 0.1);
}

} // namespace
