// The glue puzzle: only the highlighted piece can be taken; it snaps in when its middle is within
// 20 units of its slot; the glue starts when the nozzle is within 30 units of the glue point; the
// first piece and the first glue step have their own voice lines; the sixth seam fills two lines.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"

#include "kiln/director.hpp"
#include "kiln/progress.hpp"
#include "kiln/sprite.hpp"

namespace {

using J = Wrenly_Phase5_BurnerJigsaw;

// The first glue point (layer units, not scaled), and the nozzle from the tube's centre.
constexpr kiln::Vec2 kGluePoint1{814.5f, 391.99f};
constexpr kiln::Vec2 kNozzle{-156.f, -104.f};

class StoveJigsawTest : public StoveTest {
  protected:
    void SetUp() override {
        boot();
        push(J::createScene());
        s = layer<J>(Wrenly_Phase5_BurnerJigsaw::kClassName);
        ASSERT_NE(s, nullptr);
        advanceTo(1.0);
    }
    kiln::Vec2 at(kiln::Vec2 p) const { return s->toWorldSpace(p); }
    // Piece i (0-based) taken and its middle brought to its slot plus `off`, from the right and
    // from below so that no earlier point of the way lies nearer; then released.
    void dropPiece(int i, kiln::Vec2 off) {
        const kiln::Sprite* placed = s->view().placedPieces[i];
        const kiln::Vec2 finger = placed->position() + off - kiln::Vec2{0.f, 50.f} +
                                  kiln::Vec2{0.f, placed->contentSize().height / 2};
        h.press(at(s->view().loosePieces[i]->position()));
        h.tick();
        h.moveTo(at(finger + kiln::Vec2{0.f, -100.f}));
        h.moveTo(at(finger));
        h.release();
    }
    // The tube taken and its nozzle brought to the first glue point plus `off` the same way (the
    // tube hangs at the finger plus (0, 50)); the finger stays down.
    void bringNozzle(kiln::Vec2 off) {
        const kiln::Vec2 finger = kGluePoint1 + off - kNozzle - kiln::Vec2{0.f, 50.f};
        h.press(at(s->view().trayTube->position()));
        h.tick();
        h.moveTo(at(finger + kiln::Vec2{0.f, -100.f}));
        h.moveTo(at(finger));
    }

    J* s = nullptr;
};

TEST_F(StoveJigsawTest, PiecesSnapWithinTwentyAndGlueStartsWithinThirty) {
    // A waiting piece ignores taps.
    dropPiece(1, {0.f, 0.f});
    EXPECT_EQ(s->view().loosePieces[1]->opacity(), J::kWaiting);
    EXPECT_EQ(s->view().placedPieces[1]->opacity(), 0);

    dropPiece(0, {21.f, 0.f});
    EXPECT_EQ(s->view().placedPieces[0]->opacity(), 0);
    EXPECT_EQ(s->view().loosePieces[0]->opacity(), J::kCurrent) << "back where it lay, tappable";
    dropPiece(0, {19.f, 0.f});
    EXPECT_EQ(s->view().placedPieces[0]->opacity(), 255);
    EXPECT_EQ(s->view().glueStep, 2);
    h.tick();
    EXPECT_EQ(effectCount("Apply the glue to stick it.mp3"), 1);

    h.runUntil(
        [&] { return s->view().trayTube->opacity() == 255 && s->view().trayTube->runningActionCount() <= 1; },
        2.0, "the tube up");
    bringNozzle({31.f, 0.f});
    EXPECT_EQ(s->view().trayTube->tag(), J::kTubeDragged);
    h.moveTo(at(kGluePoint1 + kiln::Vec2{29.f, 0.f} - kNozzle - kiln::Vec2{0.f, 50.f}));
    EXPECT_EQ(s->view().trayTube->tag(), J::kTubeIdle);
    // The tube jumped so that the nozzle sat on the point, and runs along the seam from there.
    EXPECT_LT((s->view().dragSprite->position() + kNozzle).distance(kGluePoint1), 8.f);
    EXPECT_GT(s->view().dragSprite->runningActionCount(), 0u);
    h.release();
    h.runUntil([&] { return s->view().dragSprite->runningActionCount() == 0; }, 3.0, "the seam glued");
    h.tick();
    EXPECT_FLOAT_EQ(s->view().glueLines[0]->percentage(), 100.f);
    EXPECT_EQ(effectCount("Repeat the same process.mp3"), 1);
    // Piece 2 is next, and asks for no glue.
    EXPECT_EQ(s->view().loosePieces[1]->opacity(), J::kCurrent);
    h.advance(0.5);
    dropPiece(1, {0.f, 0.f});
    EXPECT_EQ(s->view().placedPieces[1]->opacity(), 255);
    EXPECT_EQ(s->view().glueStep, 2);
    EXPECT_EQ(s->view().loosePieces[2]->opacity(), J::kCurrent);
    EXPECT_EQ(effectCount("Apply the glue to stick it.mp3"), 1);
}

TEST_F(StoveJigsawTest, APieceHeldWhenASecondFingerComesDownGoesBackAndCanStillBePlaced) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the first touch cancelled" : "a second finger");
        h.press(at(s->view().loosePieces[0]->position()));
        h.tick();
        h.moveTo(at(s->view().loosePieces[0]->position() + kiln::Vec2{-60.f, 0.f}));
        ASSERT_EQ(s->view().loosePieces[0]->opacity(), 0) << "the piece is in the finger";
        if (cancelled) {
            h.cancel();
            h.tap(at({500.f, 20.f}));
        } else {
            h.press(at({500.f, 20.f}), 2);
            h.tick();
            h.release(2);
            h.release();
        }
        h.tick();
        EXPECT_EQ(s->view().loosePieces[0]->opacity(), J::kCurrent)
            << "back where it lay, still the one to place";
        EXPECT_EQ(s->view().dragSprite->position(), JobScene::kParked);
    }
    dropPiece(0, {0.f, 0.f});
    EXPECT_EQ(s->view().placedPieces[0]->opacity(), 255);
    EXPECT_EQ(s->view().glueStep, 2);
}

TEST_F(StoveJigsawTest, TheSixthSeamFillsTwoLinesOneAfterTheOther) {
    s->setGlueStepForTest(7);
    s->setGlueAtPoint(5);
    h.advance(0.8);
    EXPECT_FLOAT_EQ(s->view().glueLines[5]->percentage(), 100.f);
    EXPECT_LT(s->view().glueLines[6]->percentage(), 10.f);
    h.advance(1.25);
    EXPECT_FLOAT_EQ(s->view().glueLines[6]->percentage(), 100.f);
    EXPECT_FLOAT_EQ(s->view().glueLines[7]->percentage(), 0.f);
    EXPECT_GT(s->view().glueLines[7]->positionX(), 10000.f) << "line 8 stays off screen";
}

class StoveJigsawLayoutTest : public StoveTest, public ::testing::WithParamInterface<kiln::Size> {};

// Piece 1 lies 280 units further right than its design place: on the unsqueezed layout it would hang
// off the screen, so it is pulled back until it is whole on screen, in both layouts.
TEST_P(StoveJigsawLayoutTest, EveryLoosePieceLiesWhollyOnScreen) {
    boot(GetParam());
    push(J::createScene());
    J* s = layer<J>(Wrenly_Phase5_BurnerJigsaw::kClassName);
    ASSERT_NE(s, nullptr);
    const kiln::Size window = kiln::director().windowSize();
    for (const kiln::Sprite* piece : s->view().loosePieces) {
        const kiln::Rect box = piece->worldBoundingBox();
        EXPECT_GE(box.origin.x, 0.f) << piece->name();
        EXPECT_LE(box.maxX(), window.width + 0.01f) << piece->name();
    }
    // Squeezed, piece 1 keeps its authored place.
    if (isIphone5) {
        EXPECT_FLOAT_EQ(s->view().loosePieces[0]->positionX(), 800.68f * POSX() + 280.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoveJigsawLayoutTest,
                         ::testing::Values(play::kWideFrame, play::kNarrowFrame));

} // namespace
