// The back of the machine: the steps answer only in their turn, a roll stroke counts only while it
// goes left and down and only past both thresholds, the belt popup closed after one stroke needs
// one more after reopening, a pipe piece snaps only onto its own place and one on its way back is
// not placed, the wheel makes the water flow once the finger is 20 units left of where it took it,
// and the whole scene plays to its pop.
#include "washer_fixture.hpp"

#include "jobs/washer/Wrenly_Phase3_View3.hpp"

namespace {

// Where the new belt meets the roll, and where the panel waits on the right, on the wide layout.
constexpr kiln::Vec2 kRollContact{342, 462};
constexpr kiln::Vec2 kPanelWaiting{850, 200};
// The pipe pieces' places in the popup, by piece.
constexpr kiln::Vec2 kPieceTargets[] = {{635, 257}, {193, 413}, {324, 368},
                                        {581, 409}, {369, 258}, {501, 258}};

using Back = Wrenly_Phase3_View3;

class WasherBackPanelTest : public WasherTest {
  protected:
    void start(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        s = push<Back>(Back::createScene(), Wrenly_Phase3_View3::kClassName);
        ASSERT_NE(s, nullptr);
        h.runUntil([&] { return takesTouches(s); }, 4.0, "touches on");
    }
    void waitStep(Back::Step step, bool beltOpen) {
        h.runUntil(
            [&] {
                return s->step() == step && s->beltPopupOpen() == beltOpen && takesTouches(s) && hinting(s);
            },
            8.0, "step " + std::to_string(static_cast<int>(step)));
    }
    // Up to the roll strokes: panel off, popup open, broken belt out, new belt on.
    void toStrokes() {
        waitStep(Back::PanelOff, false);
        h.tap(centre(s->backPanel()));
        waitStep(Back::OpenBelt, false);
        h.tap(centre(s->pulleyCentre()));
        waitStep(Back::BrokenBelt, true);
        h.tap(centre(s->beltPopup()->brokenBelt()));
        h.runUntil([&] { return s->step() == Back::NewBelt && idle(s->beltPopup()->beltThumb()); }, 4.0,
                   "the new belt");
        const kiln::Vec2 contact = designPoint(kRollContact);
        h.press(centre(s->beltPopup()->beltThumb()));
        h.moveTo(s->toWorldSpace({contact.x, contact.y - 20.f}));
        h.release();
        waitStep(Back::Strokes, true);
    }
    // The two roll strokes that fix the belt, then the leak tapped: the pipe popup open and live.
    void toPipePopup() {
        toStrokes();
        for (int i = 0; i < 2; ++i) {
            waitStep(Back::Strokes, true);
            const kiln::Vec2 r = s->beltPopup()->roll()->position();
            h.press(local(r));
            h.moveTo(local({r.x - 100, r.y - 60}));
            h.release();
        }
        waitStep(Back::Strokes, false);
        h.tap(centre(s->leaks()[1]));
        h.runUntil([&] { return s->pipePopupOpen() && takesTouches(s); }, 3.0, "the pipe popup");
    }
    // A point of the pipe popup on the screen; the point where piece k snaps onto its place.
    kiln::Vec2 popup(kiln::Vec2 p) const { return s->pipePopup()->toWorldSpace(p); }
    kiln::Vec2 onTarget(int k) const { return popup(designPoint(kPieceTargets[k]) - kiln::Vec2{25, 25}); }
    static bool idle(const kiln::Node* n) { return n->runningActionCount() == 0; }
    kiln::Vec2 local(kiln::Vec2 p) const { return s->toWorldSpace(p); }

    Back* s = nullptr;
};

TEST_F(WasherBackPanelTest, StepsAnswerOnlyInTheirTurn) {
    start();
    h.tap(centre(s->backPanel()));
    EXPECT_NE(s->backPanel()->opacity(), Back::OpacityLive);
    EXPECT_TRUE(takesTouches(s)); // the touch listener stays on
    // While the panel slides away, the panel, the pulley centre and the leak are not in turn.
    h.tap(centre(s->backPanel()));
    h.tap(centre(s->pulleyCentre()));
    h.tap(centre(s->leaks()[0]));
    EXPECT_FALSE(s->beltPopupOpen());
    EXPECT_FALSE(s->pipePopupOpen());
    EXPECT_EQ(s->step(), Back::PanelOff);
    waitStep(Back::OpenBelt, false);
    h.tap(centre(s->pulleyCentre()));
    // A second tap before the popup opens is ignored: the centre reads 254 until its follow-up.
    h.tap(centre(s->pulleyCentre()));
    EXPECT_EQ(effectCount("window pop up open.mp3"), 0);
    h.advance(0.6);
    EXPECT_EQ(effectCount("window pop up open.mp3"), 1);
    waitStep(Back::BrokenBelt, true);
    h.tap(centre(s->beltPopup()->brokenBelt()));
    EXPECT_NE(s->beltPopup()->brokenBelt()->opacity(), Back::OpacityLive);
    h.tap(centre(s->beltPopup()->brokenBelt())); // already sliding away
    EXPECT_EQ(effectCount("common pick.mp3"), 3);
}

TEST_F(WasherBackPanelTest, RollStrokeRules) {
    start();
    toStrokes();
    const kiln::Vec2 r = s->beltPopup()->roll()->position();
    // Right or up moves do not turn the roll; 100 left but only 30 down does not complete.
    h.press(local(r));
    const float before = s->beltPopup()->roll()->rotation();
    h.moveTo(local({r.x + 30, r.y}));
    h.moveTo(local({r.x + 30, r.y + 20}));
    EXPECT_FLOAT_EQ(s->beltPopup()->roll()->rotation(), before);
    h.moveTo(local({r.x - 70, r.y - 30}));
    h.moveTo(local({r.x - 100, r.y - 31}));
    EXPECT_NE(s->beltPopup()->roll()->rotation(), before);
    EXPECT_EQ(s->dragMode(), Back::RollStroke);
    EXPECT_EQ(s->beltPopup()->rollShadow()->opacity(), 255);
    // Further down it completes.
    h.moveTo(local({r.x - 101, r.y - 45}));
    EXPECT_EQ(s->dragMode(), Back::None);
    EXPECT_EQ(s->beltPopup()->rollShadow()->opacity(), 254);
    EXPECT_EQ(s->beltPopup()->fittedBelt()->pictureName(), "RingPopup_Ring_2.png");
    h.release();

    // Close after one stroke and reopen: the broken belt is back, the new belt goes on again and one
    // more stroke finishes the belt.
    h.tap(centre(s->beltPopup()->closeButton()));
    waitStep(Back::OpenBelt, false);
    h.tap(centre(s->pulleyCentre()));
    waitStep(Back::BrokenBelt, true);
    EXPECT_EQ(s->beltPopup()->brokenBelt()->opacity(), Back::OpacityLive);
    EXPECT_EQ(s->beltPopup()->fittedBelt()->opacity(), 0);
    h.tap(centre(s->beltPopup()->brokenBelt()));
    h.runUntil([&] { return s->step() == Back::NewBelt && idle(s->beltPopup()->beltThumb()); }, 4.0,
               "the new belt");
    h.press(centre(s->beltPopup()->beltThumb()));
    h.moveTo(local({designPoint(kRollContact).x, designPoint(kRollContact).y - 20.f}));
    h.release();
    waitStep(Back::Strokes, true);
    h.press(local(r));
    h.moveTo(local({r.x - 100, r.y - 60}));
    h.release();
    EXPECT_EQ(s->beltPopup()->rollShadow()->opacity(), 253);
    EXPECT_EQ(s->belt()->pictureName(), "Ph3_V3_Ring_2.png");
    EXPECT_FALSE(takesTouches(s));
}

// Closing the belt popup right after the new belt went on: its pending step does not come later
// and leave the scene at the strokes with the popup shut.
TEST_F(WasherBackPanelTest, ClosingRightAfterTheNewBeltCancelsItsStep) {
    start();
    waitStep(Back::PanelOff, false);
    h.tap(centre(s->backPanel()));
    waitStep(Back::OpenBelt, false);
    h.tap(centre(s->pulleyCentre()));
    waitStep(Back::BrokenBelt, true);
    h.tap(centre(s->beltPopup()->brokenBelt()));
    h.runUntil([&] { return s->step() == Back::NewBelt && idle(s->beltPopup()->beltThumb()); }, 4.0,
               "the new belt");
    h.press(centre(s->beltPopup()->beltThumb()));
    h.moveTo(local({designPoint(kRollContact).x, designPoint(kRollContact).y - 20.f}));
    h.release();
    h.tap(centre(s->beltPopup()->closeButton()));
    h.advance(3.0);
    EXPECT_EQ(s->step(), Back::OpenBelt);
    EXPECT_FALSE(s->beltPopupOpen());
    h.tap(centre(s->pulleyCentre()));
    waitStep(Back::BrokenBelt, true);
}

TEST_F(WasherBackPanelTest, PipePiecesAndWheel) {
    start();
    toPipePopup();
    EXPECT_NEAR(s->pipePopup()->scaleX(), 1.f, 1e-6);

    // Piece 2 held over piece 1's place does not snap; released, it goes back and its thumb shows.
    h.press(centre(s->pipePopup()->pieceThumbs()[1]));
    ASSERT_EQ(s->dragMode(), Back::PieceHeld);
    h.moveTo(popup(s->pipePopup()->target(0) - kiln::Vec2{25, 25}));
    EXPECT_EQ(s->dragMode(), Back::PieceHeld);
    h.release();
    EXPECT_FALSE(s->pipePopup()->pieceThumbs()[1]->isVisible());
    h.advance(0.35);
    EXPECT_TRUE(s->pipePopup()->pieceThumbs()[1]->isVisible());
    EXPECT_EQ(s->pipePopup()->movingPieces()[1]->position(), JobScene::kParked);

    // Any order: 6 first, then the rest; the wheel stays locked until the last one.
    for (int k : {5, 0, 1, 2, 3, 4}) {
        h.runUntil([&] { return s->dragMode() == Back::None && takesTouches(s); }, 3.0, "a piece");
        EXPECT_EQ(s->pipePopup()->valveWheel()->opacity(), Back::OpacityUsed);
        h.press(centre(s->pipePopup()->pieceThumbs()[k]));
        h.moveTo(popup(s->pipePopup()->target(k) - kiln::Vec2{25, 25}));
        h.release();
        EXPECT_FALSE(s->pipePopup()->pieceThumbs()[k]->isVisible());
    }
    EXPECT_FALSE(takesTouches(s));
    h.runUntil([&] { return s->step() == Back::Wheel && takesTouches(s); }, 4.0, "the wheel");

    // Above the centre the wheel does not turn; 15 units left is not enough, 21.5 is.
    const kiln::Vec2 w = s->pipePopup()->valveWheel()->position();
    h.press(popup({w.x, w.y + 30}));
    ASSERT_EQ(s->dragMode(), Back::WheelHeld);
    h.moveTo(popup({w.x - 15, w.y + 30}));
    EXPECT_FLOAT_EQ(s->pipePopup()->valveWheel()->rotation(), 0.f);
    h.moveTo(popup({w.x - 15, w.y - 20}));
    EXPECT_LT(s->pipePopup()->valveWheel()->rotation(), 0.f);
    EXPECT_EQ(s->dragMode(), Back::WheelHeld);
    h.moveTo(popup({w.x - 21.5f, w.y - 20}));
    EXPECT_EQ(s->dragMode(), Back::None);
    EXPECT_FALSE(s->leaks()[0]->isVisible());
    EXPECT_FALSE(s->leaks()[1]->isVisible());
    h.release();
    const double flowed = h.now();
    EXPECT_NEAR(effectAt("Well done water is flowing perfectly.mp3"), flowed - t0, 0.02);
    h.runUntil([&] { return s->step() == Back::PanelBack && takesTouches(s); }, 10.0, "the panel back");
    EXPECT_NEAR(h.now() - flowed, 8.0, 0.1);
    EXPECT_FALSE(s->pipePopupOpen());

    // The panel released away from the machine slides back to the right.
    h.press(centre(s->backPanel()));
    h.moveTo(local(designPoint({700, 300})));
    h.release();
    h.advance(0.45);
    EXPECT_EQ(s->backPanel()->position(), designPoint(kPanelWaiting));
    // The finger, not the panel's centre, decides: the panel snaps once the finger is in the square.
    h.press(centre(s->backPanel()));
    h.moveTo(local(designPoint({560, 362})));
    EXPECT_EQ(s->dragMode(), Back::PanelHeld);
    h.moveTo(local(designPoint({553, 362})));
    EXPECT_EQ(s->dragMode(), Back::None);
    h.release();
    const double back = h.now();
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 4.0, "the pop");
    EXPECT_NEAR(h.now() - back, 2.7, 0.1);
}

// A piece let go slides back to the tray for 0.3 s with its thumb still hidden. The last other
// piece, placed with a quick finger in that time, does not finish the pipe: the water waits for the
// returning piece, which can be taken again and placed.
TEST_F(WasherBackPanelTest, APieceOnItsWayBackDoesNotCountAsPlaced) {
    start();
    toPipePopup();
    for (int k : {0, 1, 2, 3}) {
        h.runUntil([&] { return s->dragMode() == Back::None && takesTouches(s); }, 3.0, "a piece");
        flick(centre(s->pipePopup()->pieceThumbs()[k]), onTarget(k));
        ASSERT_FALSE(s->pipePopup()->pieceThumbs()[k]->isVisible());
    }
    h.press(centre(s->pipePopup()->pieceThumbs()[4]));
    ASSERT_EQ(s->dragMode(), Back::PieceHeld);
    h.tick();
    h.release();
    flick(centre(s->pipePopup()->pieceThumbs()[5]), onTarget(5));
    EXPECT_FALSE(s->pipePopup()->pieceThumbs()[4]->isVisible()); // still on its way back
    h.advance(4.0);
    EXPECT_EQ(s->step(), Back::Strokes);
    EXPECT_EQ(effectCount("water come in pipe.mp3"), 0);
    EXPECT_EQ(s->pipePopup()->valveWheel()->opacity(), Back::OpacityUsed);
    EXPECT_TRUE(s->pipePopup()->pieceThumbs()[4]->isVisible());
    EXPECT_EQ(s->pipePopup()->movingPieces()[4]->position(), JobScene::kParked);
    EXPECT_TRUE(takesTouches(s));
    flick(centre(s->pipePopup()->pieceThumbs()[4]), onTarget(4));
    h.runUntil([&] { return s->step() == Back::Wheel && takesTouches(s); }, 4.0, "the wheel");
    EXPECT_EQ(effectCount("water come in pipe.mp3"), 1);
}

// A second finger while a piece is held is refused: it would take another piece and leave the
// first one unplaced with its thumb hidden, so the pipe could never be finished. A hold the system
// cancels sends the piece back to the tray as a lift does.
TEST_F(WasherBackPanelTest, OnePieceAtATimeAndACancelledHoldGoesBack) {
    start();
    kiln::Retained<Back> keep(s);
    toPipePopup();
    h.press(centre(s->pipePopup()->pieceThumbs()[0]));
    ASSERT_EQ(s->dragMode(), Back::PieceHeld);
    h.tick();
    h.press(centre(s->pipePopup()->pieceThumbs()[1]), 2);
    EXPECT_EQ(s->heldPiece(), 0);
    EXPECT_TRUE(s->pipePopup()->pieceThumbs()[1]->isVisible());
    h.release(2);
    EXPECT_EQ(s->dragMode(), Back::PieceHeld);
    h.cancel();
    EXPECT_EQ(s->dragMode(), Back::None);
    EXPECT_TRUE(s->menuButton->isVisible());
    h.advance(0.35);
    EXPECT_TRUE(s->pipePopup()->pieceThumbs()[0]->isVisible());
    EXPECT_EQ(s->pipePopup()->movingPieces()[0]->position(), JobScene::kParked);
    playBackToBase();
    EXPECT_EQ(s->step(), Back::Finished);
}

// The scene may leave while the recipe carries a pipe piece (here it is replaced as soon as one is
// taken): the recipe ends through the player's scene-moved-on path instead of reading the gone
// scene.
TEST_F(WasherBackPanelTest, TheRecipeEndsWhenTheSceneLeavesDuringADrag) {
    start();
    bool replaced = false;
    const Back* back = s;
    const int task = kiln::director().addFrameStartTask([&] {
        if (replaced || back->dragMode() != Back::PieceHeld) return;
        replaced = true;
        kiln::director().replace(kiln::Scene::create());
    });
    EXPECT_THROW(playWasherBackPanel(h), play::SceneMovedOn);
    kiln::director().removeFrameStartTask(task);
    EXPECT_TRUE(replaced);
}

TEST_F(WasherBackPanelTest, RecipePlaysToThePopOnBothLayouts) {
    for (play::Layout layout : {play::Layout::Wide, play::Layout::Narrow}) {
        SCOPED_TRACE(layout == play::Layout::Wide ? "wide" : "narrow");
        start(play::frameOf(layout));
        kiln::Retained<Back> keep(s);
        playBackToBase();
        EXPECT_EQ(effectCount("string tight.mp3"), 2);
        EXPECT_EQ(effectCount("Well done water is flowing perfectly.mp3"), 1);
        // The scene left because every step was done in its turn: the belt fixed by two strokes,
        // every pipe piece on its own place, the panel back.
        EXPECT_EQ(s->step(), Back::Finished);
        EXPECT_EQ(s->beltPopup()->rollShadow()->opacity(), 253);
        EXPECT_TRUE(s->allPiecesPlaced());
    }
}

} // namespace
