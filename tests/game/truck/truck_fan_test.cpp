// The truck's fan close-up: broken pieces come off in pairs, the replacement pieces snap onto their
// places while the finger is still down, a piece let go elsewhere flies back, and once the last piece
// is in the fan runs, the drops flow and the scene pops by itself with its pause button dead.
#include "truck_fixture.hpp"

#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"

#include "kiln/input.hpp"

namespace {

using F = Wrenly_Phase2_FanRepair;

// Where each panel piece goes, in the scene's space (design units).
constexpr kiln::Vec2 kDropTargets[7] = {{639.79f, 610.73f}, {700.69f, 454.98f}, {656.76f, 320.2f},
                                        {481.05f, 274.28f}, {372.23f, 366.13f}, {353.26f, 539.84f},
                                        {477.06f, 621.71f}};
kiln::Vec2 dropTarget(int i) {
    return {kDropTargets[i].x * POSX(), kDropTargets[i].y * POSY()};
}

class TruckFanTest : public TruckTest {
  protected:
    void SetUp() override {
        boot();
        push(F::createScene());
        fan = layer<F>();
        ASSERT_NE(fan, nullptr);
    }

    void tapPiece(int i) { h.tap(centre(fan->view().brokenPieces[i].get())); }
    void tapAllOff() {
        for (int i : {0, 1, 3, 4, 5})
            tapPiece(i);
        advanceTo(h.now() - t0 + 1.1); // the panel comes up
    }
    // Carries panel piece i so that the carried picture, 60 above the finger, passes over `to`
    // (scene units).
    void carryTo(int i, kiln::Vec2 to, bool release = true) {
        h.press(centre(fan->view().panelPieces[i].get()));
        h.tick();
        h.moveTo(fan->toWorldSpace(to - kiln::Vec2{0.f, 60.f}));
        if (release) h.release();
    }

    kiln::Vec2 panelPlace(int i) const {
        return fan->toNodeSpace(fan->view().panel->toWorldSpace(fan->view().panelPieces[i]->position()));
    }

    F* fan = nullptr;
};

TEST_F(TruckFanTest, BrokenPiecesComeOffInPairsAndTheWholeOnesCannotBeTapped) {
    advanceTo(1.05);
    ASSERT_TRUE(handShown(fan));
    EXPECT_EQ(fan->brokenLeft(), 7);
    // Where piece 3 would be: nothing there (it is whole and marked gone).
    h.tap(onScreen(fan->view().brokenPieces[2].get(), fan->view().brokenPieces[2]->position()));
    EXPECT_EQ(fan->brokenLeft(), 7);

    tapPiece(8); // its partner 5 falls with it
    EXPECT_EQ(fan->view().brokenPieces[5]->tag(), F::kGone);
    EXPECT_EQ(fan->view().brokenPieces[8]->tag(), F::kGone);
    EXPECT_FALSE(fan->view().fanGlows[5]->isVisible());
    tapPiece(3); // and 7 with 3
    EXPECT_EQ(fan->view().brokenPieces[7]->tag(), F::kGone);
    EXPECT_EQ(fan->brokenLeft(), 3);
    // The fallen pieces leave the fan for the scene and drop out of the screen.
    EXPECT_EQ(fan->view().brokenPieces[3]->parent(), fan);
    h.advance(1.6);
    EXPECT_LT(fan->view().brokenPieces[3]->positionY(), 0.f);

    tapPiece(0);
    tapPiece(1);
    EXPECT_EQ(fan->brokenLeft(), 1);
    EXPECT_EQ(fan->view().panel->runningActionCount(), 0u);
    tapPiece(4); // the fifth tap ends the tap-off: the panel rises, then the first piece's hint
    EXPECT_EQ(fan->brokenLeft(), 0);
    EXPECT_FALSE(handShown(fan));
    h.advance(1.1);
    EXPECT_FLOAT_EQ(fan->view().panel->positionY(), 0.f);
    EXPECT_TRUE(handShown(fan));
    EXPECT_EQ(h.effectFiles().back(), "Fix the pieces.mp3");
}

TEST_F(TruckFanTest, APieceSnapsWhileTheFingerIsDownAndOffTargetItFliesBack) {
    tapAllOff();
    // Piece 1's target is (639.79, 610.73); the drag snaps when the 20 x 20 square round the carried
    // picture holds it. 11 units off along x: no snap; the release sends it back in 0.3 s.
    const kiln::Vec2 target{639.79f * POSX(), 610.73f * POSY()};
    carryTo(0, target + kiln::Vec2{11.f, 0.f});
    EXPECT_FALSE(fan->isPlaced(0));
    EXPECT_FALSE(fan->view().panelPieces[0]->isVisible());
    h.runUntil([&] { return fan->view().panelPieces[0]->isVisible(); }, 0.31, "the piece back on the panel");
    EXPECT_EQ(fan->view().carried->position(), JobScene::kParked);
    // The hint goes back to the first missing piece: from its panel place.
    h.tick();
    EXPECT_LT(fan->hintHand->position().distance(panelPlace(0)), 20.f);

    // 9 units off on both axes: it snaps before the finger lifts. It comes down from above and
    // beside, so that it reaches the square only at the end.
    h.press(centre(fan->view().panelPieces[0].get()));
    h.tick();
    for (const kiln::Vec2 via : {kiln::Vec2{100.f, 100.f}, kiln::Vec2{9.f, 100.f}})
        h.moveTo(fan->toWorldSpace(target + via - kiln::Vec2{0.f, 60.f}));
    EXPECT_FALSE(fan->isPlaced(0));
    h.moveTo(fan->toWorldSpace(target + kiln::Vec2{9.f, 9.f} - kiln::Vec2{0.f, 60.f}));
    EXPECT_TRUE(fan->isPlaced(0));
    EXPECT_FALSE(fan->carrying());
    h.release();
    h.runUntil([&] { return fan->view().fanParts[1]->opacity() == 255; }, 0.51, "the piece in place");
    EXPECT_EQ(effectCount("common put.mp3"), 1);
    // The next hint runs from the next missing piece (piece 2) to its glow.
    h.tick();
    EXPECT_LT(fan->hintHand->position().distance(panelPlace(1)), 20.f);
    // Piece 2, 9 units short on both axes: it snaps too.
    carryTo(1, dropTarget(1) + kiln::Vec2{-9.f, -9.f}, false);
    EXPECT_TRUE(fan->isPlaced(1));
    h.release();
}

// The carried piece stays the player's whatever another finger or the system does meanwhile: it
// flies back to the panel and can still go in.
TEST_F(TruckFanTest, ASecondFingerOrACancelledTouchNeverLosesTheCarriedPiece) {
    const struct {
        const char* what;
        void (*interrupt)(play::Harness&, F*);
    } cases[] = {
        {"a second finger on the next piece, carried onto its place",
         [](play::Harness& h, F* fan) {
             h.press(fan->panelPoint(1), 2);
             h.tick();
             h.moveTo(fan->fingerOnPlace(1), 0, 2);
             h.release(2);
             h.tick();
             h.release();
         }},
        {"the touch cancelled", [](play::Harness& h, F*) { h.cancel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        push(F::createScene());
        fan = layer<F>();
        tapAllOff();
        ASSERT_EQ(fan->stage(), F::Stage::NewPieces);
        h.press(fan->panelPoint(0));
        h.tick();
        h.moveTo(fan->fingerOnPlace(0) + kiln::Vec2{40.f, 0.f}); // off its place
        c.interrupt(h, fan);
        h.advance(0.35);
        EXPECT_TRUE(fan->view().panelPieces[0]->isVisible()) << "the piece is lost";
        EXPECT_TRUE(fan->view().panelPieces[1]->isVisible());
        EXPECT_FALSE(fan->isPlaced(1));
        EXPECT_EQ(fan->view().carried->position(), JobScene::kParked);
        EXPECT_EQ(fan->nextPiece(), 0);
        carryTo(0, dropTarget(0));
        EXPECT_TRUE(fan->isPlaced(0));
    }
}

TEST_F(TruckFanTest, TheLastPieceRunsTheFanAndTheScenePopsWithoutAPause) {
    tapAllOff();
    for (int i : {0, 1, 3, 4}) {
        carryTo(i, dropTarget(i));
        h.advance(0.6);
    }
    EXPECT_EQ(fan->menuButton->opacity(), 255);
    carryTo(5, dropTarget(5));
    h.advance(0.55);
    const double done = h.now();
    EXPECT_TRUE(fan->allPlaced());
    EXPECT_EQ(fan->menuButton->opacity(), TagStepScene::kGateLocked);
    EXPECT_EQ(effectCount("Welldone its operating properly.mp3"), 1);
    h.advance(1.0);
    EXPECT_LT(fan->view().fanParts[0]->rotation(), -150.f); // -180 degrees a second
    // Drops spawn one a frame and follow the path.
    EXPECT_GT(h.nodesWithPicture("p2_WaterDrop.png").size(), 50u);

    // The pause button no longer opens the popup.
    h.tap(centre(fan->menuButton));
    h.advance(0.5);
    EXPECT_EQ(h.nodesWithPicture("Exit_Popup.png").size(), 0u);

    h.runUntil([&] { return h.runningClassName() == "Base"; }, 12.0, "the pop");
    EXPECT_NEAR(h.now() - done, 10.4, 0.1);
}

TEST_F(TruckFanTest, TheRecipePlaysItToThePopInBothLayouts) {
    playBackToBase();
    EXPECT_EQ(effectCount("water come in pipe.mp3"), 1);
    boot(play::kNarrowFrame);
    push(F::createScene());
    ASSERT_TRUE(isIphone5);
    playBackToBase();
    EXPECT_EQ(effectCount("water come in pipe.mp3"), 1);
}

} // namespace
