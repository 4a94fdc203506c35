// The compressor service: the screwdriver's one-gesture-per-turn, the vacuum's reach, putting the
// cover and the screws back, and the end of the scene.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"

#include "play/recipes/PopupRecipes.hpp"

#include "kiln/audio.hpp"
#include "kiln/particles.hpp"

#include <algorithm>
#include <string>

namespace {

using C = Wrenly_Phase6_CompressorInner;
constexpr const char* kCompressor = Wrenly_Phase6_CompressorInner::kClassName;

// Where the driver stands on screws 1 and 2 (rotation 180 degrees there).
kiln::Vec2 seatOf(int i) {
    const kiln::Vec2 design = i == 0 ? kiln::Vec2{187.48f, 678.4f} : kiln::Vec2{901.31f, 677.4f};
    return {design.x * POSX() - 100.f, design.y * POSY() - 260.f};
}

class AirconCompressorTest : public AirconTest {
  protected:
    C* start() {
        boot();
        push(C::createScene());
        C* s = layer<C>(kCompressor);
        EXPECT_NE(s, nullptr);
        return s;
    }
    C* startAt(C::Stage stage) {
        C* s = start();
        playAirconCompressorTo(h, stage);
        EXPECT_EQ(s->view().stage, stage);
        return s;
    }
    void waitIdle(C* s) {
        h.runUntil(
            [&] {
                return s->view().driver->runningActionCount() == 0 &&
                       s->view().driverTray->runningActionCount() == 0 && s->gateOpen();
            },
            5.0, "the driver idle");
    }
    kiln::Vec2 grip(C* s) const {
        const kiln::Size d = s->view().driver->contentSize();
        return {d.width / 4, d.height / 4};
    }
    // The driver from the tray onto screw i's seat, by the high lane over the other seats.
    void carryDriverTo(C* s, kiln::Vec2 target) {
        const kiln::Vec2 tray = s->view().driverTray->position();
        pressAt(s, tray);
        moveAt(s, {tray.x, 700.f});
        moveAt(s, {target.x, 700.f});
        moveAt(s, target);
        h.release();
        h.tick();
    }
    // A touch on the seated driver that moves a little; the moment of the move (when a turn counts).
    double turn(C* s) {
        const kiln::Vec2 at = s->view().driver->position();
        pressAt(s, at);
        moveAt(s, at + kiln::Vec2{12.f, 0.f});
        const double movedAt = h.now();
        h.release();
        h.tick();
        return movedAt;
    }
    // The same gesture, its touch beginning `after` seconds past `since`.
    void turnAfter(C* s, double since, double after) {
        h.advance(since + after - h.now() - h.frameDelta());
        turn(s);
    }
};

TEST_F(AirconCompressorTest, TheTrayIsBusyWhileItSlidesIn) {
    C* s = start();
    advanceTo(0.5);
    tapAt(s, s->view().driverTray->position());
    EXPECT_EQ(s->view().driverTray->opacity(), 255);
    EXPECT_EQ(s->view().driver->position(), TagStepScene::kParked);
    advanceTo(1.1);
    EXPECT_NEAR(s->view().driverTray->position().y, 160.9f * POSY(), 0.01f);
    EXPECT_FALSE(handParked(s)); // the hint from the tray to screw 1
}

TEST_F(AirconCompressorTest, ADriverDroppedAwayFromTheScrewsFliesBack) {
    C* s = start();
    advanceTo(1.1);
    pressAt(s, s->view().driverTray->position());
    EXPECT_EQ(s->view().driverTray->opacity(), 0);
    EXPECT_EQ(s->view().driver->position(), s->touchPoint - grip(s));
    moveAt(s, {512.f, 420.f}); // the middle of the unit: no seat there
    EXPECT_FALSE(s->menuButton->isVisible());
    h.release();
    h.tick();
    EXPECT_TRUE(s->menuButton->isVisible());
    EXPECT_EQ(s->view().driverTray->opacity(), 1);
    h.advance(0.42);
    EXPECT_EQ(s->view().driver->position(), TagStepScene::kParked);
    EXPECT_EQ(s->view().driverTray->opacity(), 255);
    EXPECT_EQ(s->view().turnCount, (std::array<int, 4>{0, 0, 0, 0}));
    // The hint is back: from the tray towards the first screw.
    h.advance(0.5);
    EXPECT_FALSE(handParked(s));
    EXPECT_GT(s->hintHand->position().y, s->view().driverTray->position().y);
}

TEST_F(AirconCompressorTest, SeatingDoesNotTurnAndEachGestureTurnsOnce) {
    C* s = start();
    advanceTo(1.1);
    carryDriverTo(s, seatOf(0) + grip(s));
    ASSERT_EQ(s->view().turnCount[0], 1) << "the driver did not seat on screw 1";
    EXPECT_EQ(s->view().driver->position(), seatOf(0));
    EXPECT_FLOAT_EQ(s->view().driver->rotation(), 180.f);
    EXPECT_EQ(s->view().driverTray->opacity(), 1);
    EXPECT_EQ(effectCount("stove supporter tap.mp3"), 1);

    // A plain tap on the seated driver only shows the swipe hint again.
    waitIdle(s);
    tapAt(s, s->view().driver->position());
    h.tick();
    EXPECT_EQ(s->view().turnCount[0], 1);
    EXPECT_FALSE(handParked(s));
    EXPECT_EQ(effectCount("screw driver.mp3"), 0);

    const double counted = turn(s);
    EXPECT_EQ(s->view().turnCount[0], 2);
    EXPECT_EQ(effectCount("screw driver.mp3"), 1);
    // The driver rests 0.5 s after each count (its turn takes 0.3 s of that): neither a turn nor the
    // tray hands the driver out meanwhile.
    turn(s);
    EXPECT_EQ(s->view().turnCount[0], 2);
    tapAt(s, s->view().driverTray->position());
    EXPECT_EQ(s->view().driverTray->opacity(), 1);
    turnAfter(s, counted, 0.4); // the turn has ended, the rest has not
    EXPECT_EQ(s->view().turnCount[0], 2);
    turnAfter(s, counted, 0.5);
    EXPECT_EQ(s->view().turnCount[0], 3);
    waitIdle(s);
    turn(s);
    EXPECT_EQ(s->view().turnCount[0], 4);
    h.advance(0.35); // the last turn's animation: the screw is out, the driver goes home
    EXPECT_EQ(s->view().screws[0]->opacity(), 0);
    h.advance(0.5);
    EXPECT_EQ(s->view().driverTray->opacity(), 255);
    EXPECT_EQ(s->view().driver->position(), TagStepScene::kParked);
    EXPECT_EQ(s->view().stage, C::Stage::Unscrew);
    // Over screw 1's seat again, the driver is not caught: that screw is out.
    carryDriverTo(s, seatOf(0) + grip(s));
    EXPECT_EQ(s->view().turnCount[0], 4);
}

// Screw 1's seat is (187.48 x POSX - 100, 678.4 x POSY - 260), its rotation 180 degrees; the driver
// is caught when its box meets the 60 x 60 square round the seat. Brought down beside the square,
// its box 1 short of the square's left edge, it is not caught; 1 over, it is.
TEST_F(AirconCompressorTest, TheDriverIsCaughtOnlyWhereItsBoxMeetsTheSeatSquare) {
    for (const float overlap : {-1.f, 1.f}) {
        SCOPED_TRACE(::testing::Message() << "the driver's box " << overlap << " into the square");
        C* s = start();
        advanceTo(1.1);
        const kiln::Vec2 seat{187.48f * POSX() - 100.f, 678.4f * POSY() - 260.f};
        const kiln::Vec2 tray = s->view().driverTray->position();
        pressAt(s, tray);
        // In the hand the driver's box runs a quarter of its width right of the finger.
        const float fingerX = seat.x - 30.f + overlap - s->view().driver->contentSize().width / 4;
        moveAt(s, {tray.x, 700.f});
        moveAt(s, {fingerX, 700.f});
        moveAt(s, {fingerX, seat.y});
        if (overlap < 0) {
            EXPECT_EQ(s->view().turnCount[0], 0);
            EXPECT_EQ(s->view().driverTray->opacity(), 0) << "the driver left the hand";
        } else {
            EXPECT_EQ(s->view().turnCount[0], 1);
            EXPECT_EQ(s->view().driver->position(), seat);
            EXPECT_FLOAT_EQ(s->view().driver->rotation(), 180.f);
        }
        h.release();
        h.tick();
    }
}

TEST_F(AirconCompressorTest, TheVacuumReachesTwoHundredUpAndKeepsWhatItTook) {
    C* s = startAt(C::Stage::Vacuum);
    h.runUntil([&] { return s->view().nozzle->runningActionCount() == 0 && !handParked(s); }, 5.0,
               "the nozzle");
    pressAt(s, s->view().nozzle->boundingBox().center());
    ASSERT_EQ(s->view().nozzle->tag(), C::kHeld);
    EXPECT_TRUE(s->view().suction->isActive());
    kiln::Sprite* web = s->view().dirt[0].get();   // (167.73, 546.1)
    kiln::Sprite* other = s->view().dirt[3].get(); // far off to the right, (850.6, 149.75)
    const kiln::Rect box = web->boundingBox();
    // The suction reaches from the finger 200 up and 25 to either side. The finger 201 below the
    // web's lower edge: nothing reaches it.
    moveAt(s, {box.midX(), box.minY() - 201.f});
    moveAt(s, {box.midX() + 6.f, box.minY() - 201.f});
    EXPECT_EQ(web->opacity(), 255);
    EXPECT_LE(s->view().nozzle->position().y, 500.f);
    // 199 below: 10 a move.
    moveAt(s, {box.midX() + 6.f, box.minY() - 199.f});
    EXPECT_EQ(web->opacity(), 245);
    moveAt(s, {box.midX(), box.minY() - 199.f});
    EXPECT_EQ(web->opacity(), 235);
    // Beside the web: 26 off its left edge nothing, 24 off a bite.
    moveAt(s, {box.minX() - 26.f, box.minY() - 150.f});
    const int first = web->opacity();
    moveAt(s, {box.minX() - 26.f, box.minY() - 144.f});
    EXPECT_EQ(web->opacity(), first);
    moveAt(s, {box.minX() - 24.f, box.minY() - 144.f});
    EXPECT_EQ(web->opacity(), first - 10);
    EXPECT_EQ(other->opacity(), 255);
    h.release();
    h.tick();
    EXPECT_EQ(s->view().nozzle->tag(), C::kLetGo);
    EXPECT_FALSE(s->view().suction->isActive());
    EXPECT_FALSE(h.effectStops().empty());
    h.advance(0.45);
    EXPECT_EQ(s->view().nozzle->position(), designPoint(50.f, 145.92f));
    EXPECT_EQ(web->opacity(), first - 10);
}

TEST_F(AirconCompressorTest, TheCoverSnapsOnlyInsideItsBox) {
    C* s = startAt(C::Stage::CoverBack);
    h.runUntil([&] { return s->view().cover->runningActionCount() == 0 && !handParked(s); }, 5.0,
               "the cover");
    const kiln::Size window = kiln::director().windowSize();
    EXPECT_NEAR(s->view().cover->position().y, 131.f, 0.01f);
    EXPECT_FLOAT_EQ(s->view().cover->scaleX(), 0.4f);
    const kiln::Vec2 home = designPoint(488.2f, 331.45f);
    // The cover rides 50 above the finger. Dropped 61 beside its home (outside the 120 x 120 box
    // round it): back to the bottom.
    pressAt(s, s->view().cover->position());
    moveAt(s, {800.f, 131.f}); // round the box, not through it
    moveAt(s, home + kiln::Vec2{61.f, -50.f});
    EXPECT_EQ(s->view().stage, C::Stage::CoverBack);
    moveAt(s, home + kiln::Vec2{61.f, -52.f});
    h.release();
    h.tick();
    EXPECT_EQ(s->view().stage, C::Stage::CoverBack);
    h.advance(0.45);
    EXPECT_EQ(s->view().cover->position(), kiln::Vec2(window.width / 2, 131.f));
    // Within the box it snaps home and grows to full size.
    h.runUntil([&] { return !handParked(s); }, 2.0, "the hint again");
    pressAt(s, s->view().cover->position());
    moveAt(s, {800.f, 131.f});
    moveAt(s, home + kiln::Vec2{61.f, -50.f});
    EXPECT_EQ(s->view().stage, C::Stage::CoverBack);
    moveAt(s, home + kiln::Vec2{59.f, -50.f});
    EXPECT_EQ(s->view().stage, C::Stage::ScrewsBack);
    EXPECT_EQ(s->view().cover->opacity(), C::kCoverBack);
    h.release();
    h.advance(0.55);
    EXPECT_EQ(s->view().cover->position(), home);
    EXPECT_FLOAT_EQ(s->view().cover->scaleX(), 1.f);
}

TEST_F(AirconCompressorTest, TheSpareScrewOnlyFillsAnEmptyHole) {
    C* s = startAt(C::Stage::ScrewsBack);
    h.runUntil([&] { return s->view().spareScrew->runningActionCount() == 0 && !handParked(s); }, 5.0,
               "the spare");
    const kiln::Size window = kiln::director().windowSize();
    EXPECT_NEAR(s->view().spareScrew->position().y, 100.f, 0.01f);
    // Dropped on the cover, away from every hole: back to (window width / 2, 100).
    pressAt(s, s->view().spareScrew->position());
    moveAt(s, {512.f, 350.f});
    h.release();
    h.tick();
    h.advance(0.45);
    EXPECT_EQ(s->view().spareScrew->position(), kiln::Vec2(window.width / 2, 100.f));
    EXPECT_TRUE(std::all_of(s->view().screws.begin(), s->view().screws.end(),
                            [](auto& k) { return k->opacity() == 0; }));
    // Into hole 2.
    pressAt(s, s->view().spareScrew->position());
    moveAt(s, s->view().screws[1]->position() - kiln::Vec2{0.f, 50.f});
    h.release();
    EXPECT_EQ(s->view().screws[1]->opacity(), 255);
    EXPECT_EQ(effectCount("screw put.mp3"), 1);
    EXPECT_EQ(s->view().stage, C::Stage::ScrewsBack);
}

TEST_F(AirconCompressorTest, AfterTheLastTightScrewNothingIsTakenAndTheCleaningComesIn) {
    C* s = startAt(C::Stage::Leaving);
    EXPECT_EQ(s->menuButton->opacity(), 254);
    EXPECT_TRUE(std::all_of(s->view().screws.begin(), s->view().screws.end(),
                            [](auto& k) { return k->opacity() == C::kTight; }));
    EXPECT_EQ(s->view().turnCount, (std::array<int, 4>{8, 8, 8, 8}));
    const double doneAt = h.now();
    tapAt(s, s->menuButton->position());
    tapAt(s, s->view().driverTray->position());
    EXPECT_EQ(s->view().driverTray->opacity(), 255);
    EXPECT_EQ(s->view().driver->position(), TagStepScene::kParked);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase6_ACCleaning::kClassName; }, 5.0,
               "the cleaning");
    // 1.4 s, the tray's 1 s move, then the 1 s fade, from the last turn (the driver was home
    // 0.4 s after it).
    EXPECT_NEAR(h.now() - doneAt, 3.0, 0.1);
    EXPECT_EQ(h.sceneStack(), (std::vector<std::string>{"Base", Wrenly_Phase6_ACCleaning::kClassName}));
}

int blowerSounds() {
    const auto active = kiln::audio().activeEffects();
    return static_cast<int>(std::count_if(active.begin(), active.end(), [](const kiln::EffectInfo& e) {
        return e.file == "blower.mp3" && e.state == kiln::EffectState::Playing;
    }));
}

// A touch end the scene never hears (the system cancelling the touch, the finger lifted while the
// pause button's press and its popup hold input) leaves nothing in hand: what was held goes home,
// the hint comes back, the blower is silent, and the service can still be finished.
TEST_F(AirconCompressorTest, NothingStaysInHandWhenATouchEndIsNeverHeard) {
    enum class Lost { Cancelled, PausedBySecondFinger };
    struct Case {
        const char* what;
        C::Stage stage;
        const kiln::Sprite* (*node)(const C::View&); // what the finger takes
        kiln::Vec2 away;                             // where it drags it (no seat, hole or home box there)
    };
    const Case cases[] = {
        {"driver", C::Stage::Unscrew, [](const C::View& v) { return v.driverTray; }, {512.f, 420.f}},
        {"nozzle", C::Stage::Vacuum, [](const C::View& v) { return v.nozzle; }, {512.f, 300.f}},
        {"cover", C::Stage::CoverBack, [](const C::View& v) { return v.cover; }, {800.f, 131.f}},
        {"spare screw", C::Stage::ScrewsBack, [](const C::View& v) { return v.spareScrew; }, {512.f, 350.f}},
    };
    for (const Case& c : cases) {
        for (Lost lost : {Lost::Cancelled, Lost::PausedBySecondFinger}) {
            SCOPED_TRACE(std::string(c.what) + (lost == Lost::Cancelled ? ", cancelled" : ", paused"));
            C* s = c.stage == C::Stage::Unscrew ? start() : startAt(c.stage);
            const kiln::Sprite* node = c.node(s->view());
            h.runUntil(
                [&] {
                    return node->runningActionCount() == 0 && s->view().driver->runningActionCount() == 0 &&
                           !handParked(s) && s->gateOpen();
                },
                5.0, "ready to take it");
            pressAt(s, node->position());
            moveAt(s, c.away);
            ASSERT_TRUE(handParked(s));
            if (lost == Lost::Cancelled) {
                h.cancel();
                h.tick();
            } else {
                liftUnheardUnderThePausePress(h, s->toWorldSpace(s->menuButton->position()));
            }
            h.advance(1.0);
            EXPECT_EQ(s->view().driverTray->opacity(), 255);
            EXPECT_EQ(s->view().driver->position(), TagStepScene::kParked);
            EXPECT_NE(s->view().nozzle->tag(), C::kHeld);
            EXPECT_NE(s->view().cover->tag(), C::kHeld);
            EXPECT_NE(s->view().spareScrew->tag(), C::kHeld);
            EXPECT_TRUE(s->menuButton->isVisible());
            EXPECT_FALSE(handParked(s));
            EXPECT_EQ(blowerSounds(), 0);
            playAirconCompressorTo(h, C::Stage::Leaving);
            EXPECT_EQ(s->view().stage, C::Stage::Leaving);
        }
    }
}

TEST_F(AirconCompressorTest, ASecondFingerOnTheHeldNozzleStartsNoSecondBlower) {
    C* s = startAt(C::Stage::Vacuum);
    h.runUntil([&] { return s->view().nozzle->runningActionCount() == 0 && !handParked(s); }, 5.0,
               "the nozzle");
    pressAt(s, s->view().nozzle->boundingBox().center());
    ASSERT_EQ(blowerSounds(), 1);
    h.press(s->toWorldSpace(s->view().nozzle->boundingBox().center()), 2);
    h.tick();
    EXPECT_EQ(blowerSounds(), 1);
    h.release(2);
    h.tick();
    h.release();
    h.tick();
    EXPECT_EQ(blowerSounds(), 0);
}

// The recipe carries on from a screw the child has half worked: the driver left seated after a
// turn, or sent home with the screw's count part way.
TEST_F(AirconCompressorTest, TheRecipeCarriesOnFromAHalfTurnedScrew) {
    for (bool leftSeated : {true, false}) {
        SCOPED_TRACE(leftSeated ? "left seated" : "sent home");
        C* s = start();
        advanceTo(1.1);
        carryDriverTo(s, seatOf(1) + grip(s));
        ASSERT_EQ(s->view().turnCount[1], 1);
        waitIdle(s);
        turn(s);
        ASSERT_EQ(s->view().turnCount[1], 2);
        if (!leftSeated) {
            waitIdle(s);
            pressAt(s, s->view().driverTray->position()); // the driver off its seat again
            moveAt(s, {512.f, 420.f});
            h.release();
            h.advance(0.5);
            ASSERT_EQ(s->view().driverTray->opacity(), 255);
        }
        playAirconCompressorTo(h, C::Stage::CoverOff);
        EXPECT_EQ(s->view().stage, C::Stage::CoverOff);
        EXPECT_EQ(s->view().turnCount, (std::array<int, 4>{4, 4, 4, 4}));
    }
}

} // namespace
