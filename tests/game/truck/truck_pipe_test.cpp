// The truck's pipe close-up: the screwdriver engages a screw only over one still in place and snaps
// to its point, each turn needs a fresh touch, a plate fits only its own place, and the whole
// repair ends with the oil running and the scene popping by itself.
#include "truck_fixture.hpp"

#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"

#include "kiln/input.hpp"

#include <algorithm>

namespace {

using P = Wrenly_Phase2_PipeRepair;

// Where the carried screwdriver engages each screw to loosen it (design units); it rides 60 px
// above the finger.
constexpr kiln::Vec2 kLoosening[4] = {
    {179.55f, 517.88f}, {621.82f, 517.88f}, {623.82f, 232.35f}, {180.55f, 232.35f}};
kiln::Vec2 loosening(int k) {
    return {kLoosening[k].x * POSX(), kLoosening[k].y * POSY()};
}

class TruckPipeTest : public TruckTest {
  protected:
    void SetUp() override {
        boot();
        push(P::createScene());
        pipe = layer<P>();
        ASSERT_NE(pipe, nullptr);
    }

    void carry(int piece, kiln::Vec2 to, bool release = true) {
        h.press(centre(pipe->view().panelPieces[piece].get()));
        h.tick();
        h.moveTo(pipe->toWorldSpace(to - kiln::Vec2{0.f, 60.f}));
        if (release) h.release();
    }
    // One touch on the placed screwdriver, moved a little.
    void turn() {
        const kiln::Vec2 at = centre(pipe->view().driver);
        h.press(at);
        h.tick();
        h.moveTo(at + kiln::Vec2{4.f, 4.f});
        h.release();
        h.advance(0.55);
    }
    void loosen(int k) {
        carry(0, loosening(k));
        h.advance(0.55);
        for (int t = 0; t < 3; ++t)
            turn();
    }

    P* pipe = nullptr;
};

TEST_F(TruckPipeTest, TheScrewdriverEngagesOnlyAScrewInPlaceAndEachTurnNeedsAFreshTouch) {
    h.advance(2.1); // the panel is up with the screwdriver
    ASSERT_EQ(pipe->view().panelPieces[0]->opacity(), 255);
    // A tap on the screwdriver on the panel and a release elsewhere: it goes back.
    carry(0, {900.f, 650.f});
    EXPECT_EQ(pipe->view().turns[0], 0);
    h.advance(0.35);
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255);

    loosen(0);
    EXPECT_EQ(pipe->view().turns[0], 4);
    EXPECT_EQ(pipe->view().screws[0]->opacity(), 0);
    EXPECT_EQ(pipe->view().screws[0]->pictureName(), "p2_Pipe_Sckru_4.png");
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255); // the screwdriver is back on the panel

    // Over the screw that is out: no engagement; it flies back on release.
    carry(0, loosening(0));
    EXPECT_EQ(pipe->view().turns[0], 4);
    h.advance(0.35);
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255);

    // Screw 1's point is (621.82, 517.88); the screwdriver engages when the 60 x 60 box round it
    // holds the point. 31 off: it flies back.
    const kiln::Vec2 point1{621.82f * POSX(), 517.88f * POSY()};
    // Both carries go round by the right, clear of the other points.
    auto carryFromTheRight = [&](kiln::Vec2 to) {
        h.press(centre(pipe->view().panelPieces[0].get()));
        h.tick();
        h.moveTo(pipe->toWorldSpace({950.f, 80.f}));
        h.moveTo(pipe->toWorldSpace({950.f, to.y - 60.f}));
        h.moveTo(pipe->toWorldSpace(to - kiln::Vec2{0.f, 60.f}));
        h.release();
    };
    carryFromTheRight(point1 + kiln::Vec2{31.f, 0.f});
    EXPECT_EQ(pipe->view().turns[1], 0);
    EXPECT_EQ(pipe->view().turns[2], 0);
    h.advance(0.35);
    ASSERT_EQ(pipe->view().panelPieces[0]->opacity(), 255);
    // 29 off on both axes: it engages once and snaps to the screwdriver point.
    carryFromTheRight(point1 + kiln::Vec2{29.f, -29.f});
    EXPECT_EQ(pipe->view().turns[1], 1);
    EXPECT_EQ(pipe->view().driver->position(), point1);
    h.advance(0.55);
    // A touch without a move only brings the turn hint back.
    h.tap(centre(pipe->view().driver));
    h.tick();
    EXPECT_EQ(pipe->view().turns[1], 1);
    EXPECT_TRUE(handShown(pipe));
    // Touches during the 0.5 s wait after a turn do nothing.
    turn();
    EXPECT_EQ(pipe->view().turns[1], 2);
    const kiln::Vec2 at = centre(pipe->view().driver);
    h.press(at);
    h.moveTo(at + kiln::Vec2{4.f, 4.f});
    h.release();
    h.press(at);
    h.moveTo(at + kiln::Vec2{4.f, 4.f});
    h.release();
    EXPECT_EQ(pipe->view().turns[1], 3);
}

// The screwdriver carried back over the screw that is out and let go exactly on its point (the
// harness's own moves fall a hair short of a point): it engages nothing, and goes back.
// The carried piece stays the player's whatever another finger or the system does meanwhile: it
// goes back to the panel and is still the screwdriver there.
TEST_F(TruckPipeTest, ASecondFingerOrACancelledTouchNeverLosesTheCarriedPiece) {
    const struct {
        const char* what;
        void (*interrupt)(play::Harness&, P*);
    } cases[] = {
        {"a second finger on a plate",
         [](play::Harness& h, P* pipe) {
             h.press(centre(pipe->view().plates[0].get()), 2);
             h.tick();
             h.release(2);
             h.tick();
             h.release();
         }},
        {"the touch cancelled", [](play::Harness& h, P*) { h.cancel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        push(P::createScene());
        pipe = layer<P>();
        h.advance(2.1); // the panel is up with the screwdriver
        ASSERT_EQ(pipe->offeredPiece(), 0);
        h.press(pipe->panelPoint(0));
        h.tick();
        h.moveTo({900.f, 650.f}); // over no screw
        c.interrupt(h, pipe);
        h.advance(0.35);
        EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255) << "the screwdriver is lost";
        EXPECT_EQ(pipe->view().driver->position(), JobScene::kParked);
        loosen(0);
        EXPECT_EQ(pipe->view().turns[0], 4);
    }
}

TEST_F(TruckPipeTest, TheScrewdriverRightOnTheEmptyScrewsPointEngagesNothing) {
    h.advance(2.1);
    loosen(1);
    ASSERT_EQ(pipe->view().screws[1]->opacity(), 0);
    h.press(centre(pipe->view().panelPieces[0].get()));
    h.tick();
    const kiln::Vec2 point = loosening(1);
    h.moveTo(pipe->toWorldSpace(point - kiln::Vec2{10.f, 60.f}));
    kiln::input().touchMoved(pipe->toWorldSpace(point - kiln::Vec2{0.f, 60.f}));
    ASSERT_EQ(pipe->view().driver->position(), point);
    h.tick();
    h.release();
    h.advance(1.0);
    EXPECT_EQ(pipe->view().turns[1], 4);
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255);
    const std::vector<std::string> missing = h.missingFiles();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "p2_Pipe_Sckru_5.png"), 0);
}

TEST_F(TruckPipeTest, APlateFitsOnlyItsOwnPlaceAndTighteningPointsLieLeftOfTheLooseningOnes) {
    for (int k = 0; k < P::kScrews; ++k) {
        h.advance(k == 0 ? 2.1 : 0.2);
        loosen(k);
    }
    EXPECT_EQ(pipe->view().plates[0]->tag(), P::kTapNow);
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), P::kSpent);
    for (int p = 0; p < 2; ++p)
        h.tap(centre(pipe->view().plates[p].get()));
    EXPECT_EQ(pipe->view().rods[1]->tag(), P::kTapNow);
    for (int r : {1, 2})
        h.tap(centre(pipe->view().rods[r].get()));
    h.advance(2.1); // batch 2: the rods
    for (int piece : {1, 2}) {
        int r = 1;
        while (pipe->view().rods[r]->opacity() != 0)
            ++r;
        carry(piece, pipe->view().rods[r]->position());
        h.advance(0.7);
    }
    EXPECT_EQ(pipe->view().rods[1]->opacity(), 255);
    EXPECT_EQ(pipe->view().rods[2]->opacity(), 255);
    h.advance(2.1); // batch 3: the plates
    // The upper plate carried to the lower plate's place goes back to the panel.
    carry(3, pipe->view().plates[1]->position());
    EXPECT_EQ(pipe->view().plates[1]->opacity(), 0);
    h.advance(0.35);
    EXPECT_EQ(pipe->view().panelPieces[3]->opacity(), 255);
    carry(3, pipe->view().plates[0]->position());
    h.advance(0.4);
    EXPECT_EQ(pipe->view().plates[0]->opacity(), 255);

    for (int k = 0; k < P::kScrews; ++k)
        EXPECT_FLOAT_EQ(P::tighteningPoint(k).x, loosening(k).x - 25.f); // 25 px left
}

TEST_F(TruckPipeTest, ATouchIsRefusedWhileThePauseButtonFades) {
    h.advance(2.1);
    pipe->menuButton->setOpacity(200);
    h.press(centre(pipe->view().panelPieces[0].get()));
    EXPECT_FALSE(pipe->carrying());
    EXPECT_EQ(pipe->view().panelPieces[0]->opacity(), 255);
    h.release();
}

TEST_F(TruckPipeTest, TheRecipePlaysItToThePopInBothLayouts) {
    playBackToBase();
    EXPECT_EQ(effectCount("Congratulations you did it.mp3"), 1);
    EXPECT_EQ(effectCount("oil come in pipe.mp3"), 1);
    boot(play::kNarrowFrame);
    push(P::createScene());
    playBackToBase();
    EXPECT_EQ(effectCount("oil come in pipe.mp3"), 1);
}

} // namespace
