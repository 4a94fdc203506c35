// The burner service and its net suction layer: the cap turns only the right way, by counted move
// events over as many strokes as it takes, across the angle wrap; the brush cleans every spot under
// it; the suction layer sucks one spot per pass, praises after the 2nd, 4th and 6th of its list,
// forgets its progress when closed early, and on completion hands back to the burner scene.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"
#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_NetCleaning.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>

namespace {

using B = Wrenly_Phase5_BurnerRepair;
using N = Wrenly_Phase5_NetCleaning;

// The window's centre, where the cap sits on the burner; the set-aside place; the brush's resting
// place (wide: no side offset).
kiln::Vec2 windowMiddle() {
    const kiln::Size w = kiln::director().windowSize();
    return {w.width / 2, w.height / 2};
}
kiln::Vec2 setAside() {
    return designPoint(193.52f, 189.32f);
}
kiln::Vec2 brushRest() {
    return designPoint(905.35f, 244.23f);
}

class StoveBurnerTest : public StoveTest {
  protected:
    void SetUp() override {
        boot();
        push(B::createScene());
        s = layer<B>(Wrenly_Phase5_BurnerRepair::kClassName);
        ASSERT_NE(s, nullptr);
        advanceTo(1.1);
    }
    // The world point at finger angle `a` (the scene's own measure) and distance r from the cap.
    kiln::Vec2 onCap(float a, float r = 100.f) const {
        const kiln::Vec2 c = s->view().cap->position();
        const float t = -a * 3.14159265f / 180.f;
        return s->toWorldSpace({c.x - r * std::cos(t), c.y - r * std::sin(t)});
    }
    // One stroke of `moves` small steps of `step` degrees from angle `from`.
    void stroke(float from, float step, int moves) {
        h.press(onCap(from));
        h.tick();
        float a = from;
        for (int i = 0; i < moves; ++i)
            h.moveTo(onCap(a += step));
        h.release();
    }
    // A fast finger: one move event per frame, however far it jumps (the harness's own moves
    // split a long move into short steps). Returns the move events the cap counted.
    int fastTurn(float& a, float step, int events) {
        int counted = 0;
        for (int i = 0;
             i < events && (s->view().stage == B::Stage::Loosen || s->view().stage == B::Stage::Tighten);
             ++i) {
            const int before = s->forTest().rotateCount;
            const B::Stage stage = s->view().stage;
            kiln::input().touchMoved(onCap(a += step));
            h.tick();
            counted += s->view().stage != stage ? 1 : s->forTest().rotateCount - before;
        }
        return counted;
    }
    N* net() const { return dynamic_cast<N*>(s->getChildByTag(B::kNetLayerTag)); }
    // Straight to the cap's net: the mended cap back on the burner.
    N* openNet() {
        s->forTest().stage = B::Stage::OpenSuction;
        h.tap(s->toWorldSpace(s->view().cap->position()));
        return net();
    }
    // One move with the tool held that brings the nozzle, at the finger plus (-222, 152), onto the
    // spot. (Carried there from the tray the nozzle would pass over other spots first.)
    void suck(N* n, int spot) {
        const kiln::Vec2 target = n->view().dust[spot]->position() - kiln::Vec2{-222.f, 152.f};
        h.press(n->toWorldSpace(target + kiln::Vec2{2.f, 0.f}));
        n->panelToolForTest()->setOpacity(N::kHeld);
        h.tick();
        h.moveTo(n->toWorldSpace(target));
    }

    B* s = nullptr;
};

TEST_F(StoveBurnerTest, TheCapLoosensOnlyCounterClockwiseOverManyStrokes) {
    // Angles falling are counter-clockwise on screen: the loosening way. Rising: nothing.
    stroke(0.f, 3.f, 60);
    EXPECT_EQ(s->forTest().rotateCount, 0);
    EXPECT_FLOAT_EQ(s->view().cap->rotation(), 0.f);
    EXPECT_EQ(s->view().stage, B::Stage::Loosen);
    // Two strokes the right way add up.
    stroke(0.f, -3.f, 60);
    EXPECT_EQ(s->view().stage, B::Stage::Loosen);
    EXPECT_EQ(s->forTest().rotateCount, 60);
    // The next stroke picks the cap up where it stands.
    stroke(s->view().cap->rotation(), -3.f, 60);
    EXPECT_EQ(s->view().stage, B::Stage::SetAside);
    EXPECT_EQ(s->forTest().rotateCount, 500);
    EXPECT_EQ(s->view().cap->tag(), B::kNotArmed);
}

// However fast the finger turns, and after turns the wrong way, the cap comes loose and goes
// tight after 101 counted move events each; the wrong way alone never counts them up.
TEST_F(StoveBurnerTest, TheCapTurnsAtAnyFingerSpeedAfterWrongWayTurnsToo) {
    struct Row {
        float step; // degrees per move event
        int wrongTurns;
    };
    for (const Row row : {Row{2.5f, 0}, Row{5.f, 0}, Row{10.f, 0}, Row{30.f, 0}, Row{2.5f, 2}, Row{5.f, 2},
                          Row{10.f, 2}, Row{30.f, 2}}) {
        SCOPED_TRACE(::testing::Message()
                     << row.step << " degrees per event, " << row.wrongTurns << " wrong-way turns first");
        SetUp();
        const int perTurn = static_cast<int>(360.f / row.step);
        // Down anywhere on the cap, not where it points.
        float a = -150.f;
        for (const float way : {-1.f, 1.f}) { // counter-clockwise loosens, clockwise tightens
            const B::Stage stage = s->view().stage;
            kiln::input().touchBegan(onCap(a));
            h.tick();
            int counted = fastTurn(a, -way * row.step, row.wrongTurns * perTurn);
            EXPECT_EQ(s->view().stage, stage) << "turned the wrong way";
            counted += fastTurn(a, way * row.step, 2000);
            kiln::input().touchEnded(onCap(a));
            h.tick();
            EXPECT_EQ(s->view().stage, stage == B::Stage::Loosen ? B::Stage::SetAside : B::Stage::Done);
            EXPECT_EQ(counted, 101);
            // Straight on to the tightening, the cap as the loosening left it.
            s->forTest().stage = B::Stage::Tighten;
        }
    }
}

TEST_F(StoveBurnerTest, AStepAcrossTheAngleWrapIsSmall) {
    s->forTest().cap->setRotation(-179.f);
    h.press(onCap(179.f));
    h.tick();
    h.moveTo(onCap(178.9f));
    h.release();
    EXPECT_EQ(s->forTest().rotateCount, 1);
    EXPECT_NEAR(s->view().cap->rotation(), -181.1f, 0.01f);
}

TEST_F(StoveBurnerTest, TheBrushCleansEverySpotUnderItEachInElevenContacts) {
    s->forTest().stage = B::Stage::Brush;
    s->forTest().cap->setOpacity(0);
    s->forTest().brush->setPosition(brushRest());
    const kiln::Vec2 rest = s->view().brush->position();
    h.press(s->toWorldSpace(rest));
    h.tick();
    // The brush hangs at the finger plus (0, 80) and sweeps 200 up. Over the top of the burner and
    // down onto spots 3 and 4, which both lie under it there.
    h.moveTo(s->toWorldSpace({rest.x, 700.f}));
    h.moveTo(s->toWorldSpace({340.f, 700.f}));
    const kiln::Sprite* three = s->view().dust[2];
    const kiln::Sprite* four = s->view().dust[3];
    int contacts = 0;
    float y = 700.f;
    while (three->opacity() > 0 && y > 100.f) {
        const int before = three->opacity();
        h.moveTo(s->toWorldSpace({340.f, y -= 6.f}));
        contacts += three->opacity() < before;
    }
    h.release();
    EXPECT_EQ(contacts, 11);
    EXPECT_EQ(four->opacity(), 0);
    for (int i : {0, 1, 4, 5, 6})
        EXPECT_EQ(s->view().dust[i]->opacity(), 255) << "spot " << i + 1;
    EXPECT_EQ(s->view().stage, B::Stage::Brush);
}

TEST_F(StoveBurnerTest, TheBrushWaitingOffScreenCleansNothingBeforeItsStep) {
    // A touch that finds the brush where it waits off screen, then a sweep over every spot.
    h.press(s->toWorldSpace(s->view().brush->position()));
    h.tick();
    for (int pass = 0; pass < 12; ++pass)
        for (const kiln::Sprite* spot : s->view().dust)
            h.jumpTo(s->toWorldSpace(spot->position() - kiln::Vec2{0.f, 180.f}));
    h.release();
    EXPECT_EQ(s->view().stage, B::Stage::Loosen) << "the cap is still on the burner";
    for (int i = 0; i < B::kDustSpots; ++i)
        EXPECT_EQ(s->view().dust[i]->opacity(), 255) << "spot " << i + 1;
}

// The loose cap is set aside when the 120 x 120 box round it holds the set-aside place; dropped
// with the place just outside that box it goes back to the burner.
TEST_F(StoveBurnerTest, TheLooseCapIsSetAsideOnlyWithinSixtyOfItsPlace) {
    struct Row {
        kiln::Vec2 off; // the cap's centre from the set-aside place
        bool setAside;
    };
    for (const Row row : {Row{{59.f, 0.f}, true}, Row{{-59.f, 59.f}, true}, Row{{61.f, 0.f}, false},
                          Row{{0.f, -61.f}, false}, Row{{150.f, 0.f}, false}}) {
        SCOPED_TRACE(::testing::Message() << "off (" << row.off.x << ", " << row.off.y << ")");
        SetUp();
        s->forTest().stage = B::Stage::SetAside;
        h.press(s->toWorldSpace(windowMiddle()));
        h.tick();
        h.jumpTo(s->toWorldSpace(setAside() + row.off));
        h.release();
        h.advance(0.5);
        if (row.setAside) {
            EXPECT_EQ(s->view().stage, B::Stage::Brush);
            EXPECT_EQ(s->view().parkedCap->opacity(), 255);
        } else {
            EXPECT_EQ(s->view().stage, B::Stage::SetAside);
            EXPECT_EQ(s->view().cap->position(), windowMiddle());
            EXPECT_EQ(s->view().cap->opacity(), 255);
        }
    }
}

// A touch end the scene never hears (the system cancelling the touch, or the finger lifted while a
// second finger's press on the pause button holds input, then "No") ends as a lift: nothing stays on
// a finger, the pause button shows, and a finger circling 300 units from the cap's centre turns,
// carries and brushes nothing.
TEST_F(StoveBurnerTest, ATouchEndNeverHeardEndsAsALift) {
    enum class Lost { Cancelled, PausedBySecondFinger };
    struct Row {
        const char* what;
        B::Stage stage;
    };
    for (const Row row :
         {Row{"turning the cap", B::Stage::Loosen}, Row{"carrying the loose cap", B::Stage::SetAside},
          Row{"brushing", B::Stage::Brush}}) {
        for (const Lost lost : {Lost::Cancelled, Lost::PausedBySecondFinger}) {
            SCOPED_TRACE(std::string(row.what) + (lost == Lost::Cancelled ? ", cancelled" : ", paused"));
            SetUp();
            s->forTest().stage = row.stage;
            const kiln::Vec2 middle = s->toWorldSpace(windowMiddle());
            if (row.stage == B::Stage::Brush) {
                s->forTest().cap->setOpacity(0);
                s->forTest().brush->setPosition(brushRest());
                h.press(s->toWorldSpace(brushRest()));
                h.tick();
                h.moveTo(s->toWorldSpace(brushRest() + kiln::Vec2{0.f, 40.f}));
                ASSERT_EQ(s->view().brush->tag(), B::kArmed);
            } else {
                h.press(onCap(0.f, 40.f));
                h.tick();
                h.moveTo(onCap(-20.f, 40.f));
                if (row.stage == B::Stage::Loosen) {
                    ASSERT_GT(s->forTest().rotateCount, 0);
                } else {
                    ASSERT_EQ(s->view().cap->opacity(), 254);
                }
            }
            ASSERT_FALSE(s->menuButton->isVisible());
            if (lost == Lost::Cancelled) {
                h.cancel();
                h.tick();
            } else {
                liftUnheardUnderThePausePress(h, s->toWorldSpace(s->menuButton->position()));
            }
            const int turns = s->forTest().rotateCount;
            // Another finger circles the cap the loosening way, 300 units out.
            h.press(onCap(0.f, 300.f));
            h.tick();
            for (float a = 0.f; a > -360.f; a -= 10.f)
                h.moveTo(onCap(a, 300.f));
            EXPECT_EQ(s->forTest().rotateCount, turns) << "the far finger turns nothing";
            EXPECT_LT(s->toWorldSpace(s->view().cap->position()).distance(middle), 100.f)
                << "the far finger carries nothing";
            EXPECT_GT(s->toWorldSpace(s->view().brush->position()).distance(onCap(-350.f, 300.f)), 100.f)
                << "the far finger brushes nothing";
            h.release();
            h.advance(0.6);
            EXPECT_TRUE(s->menuButton->isVisible());
            EXPECT_NE(s->view().cap->tag(), B::kArmed);
            EXPECT_NE(s->view().brush->tag(), B::kArmed);
            if (row.stage == B::Stage::SetAside) {
                EXPECT_EQ(s->toWorldSpace(s->view().cap->position()), middle);
                EXPECT_EQ(s->view().cap->opacity(), 255);
            }
            if (row.stage == B::Stage::Brush) {
                EXPECT_EQ(s->view().brush->position(), brushRest());
                EXPECT_EQ(s->view().brush->opacity(), 255);
            }
            EXPECT_EQ(s->view().stage, row.stage);
        }
    }
}

// A long random run stopped here: the loose cap, carried onto the pause button, was left held by a
// touch that never ended. The recipe's next carry began on the pause button and opened the pause
// popup, again and again. The cap goes back first, and the recipe plays on to the glue puzzle.
TEST_F(StoveBurnerTest, TheRecipePlaysOnWhenTheLooseCapWasLeftOnThePauseButton) {
    enum class Lost { Cancelled, PausedBySecondFinger };
    for (const Lost lost : {Lost::Cancelled, Lost::PausedBySecondFinger}) {
        SCOPED_TRACE(lost == Lost::Cancelled ? "cancelled" : "paused");
        SetUp();
        s->forTest().stage = B::Stage::SetAside;
        const kiln::Vec2 pause = s->toWorldSpace(s->menuButton->position());
        h.press(s->toWorldSpace(windowMiddle()));
        h.tick();
        h.moveTo(pause + kiln::Vec2{-6.f, -6.f});
        ASSERT_EQ(s->view().cap->opacity(), 254);
        if (lost == Lost::Cancelled) {
            h.cancel();
            h.tick();
        } else {
            liftUnheardUnderThePausePress(h, pause);
        }
        playBurnerRepair(h);
        EXPECT_EQ(h.nodesWithPicture("Exit_Popup.png").size(), 0u) << "no pause popup was opened";
        h.runUntilScene(Wrenly_Phase5_BurnerJigsaw::kClassName, 3.0);
    }
}

// The suction tool held when the system cancels the touch goes back to its tray, as on a lift, and
// is taken again from there; a finger moving afterwards does not carry it.
TEST_F(StoveBurnerTest, TheSuctionToolGoesBackToItsTrayWhenTheTouchIsCancelled) {
    N* n = openNet();
    ASSERT_NE(n, nullptr);
    h.advance(1.0); // the tray's slide
    const kiln::Vec2 tray = n->view().toolPanel->toWorldSpace(n->view().panelTool->position());
    h.press(tray);
    h.tick();
    h.moveTo(tray + kiln::Vec2{0.f, 30.f});
    ASSERT_EQ(n->view().panelTool->opacity(), N::kHeld);
    h.cancel();
    h.tick();
    EXPECT_EQ(n->view().panelTool->opacity(), N::kReturning);
    h.advance(0.6); // the tool's 0.4 s way home, the tray's 0.5 s rest
    EXPECT_EQ(n->view().panelTool->opacity(), N::kInTray);
    EXPECT_EQ(n->view().handTool->position(), TagStepScene::kParked);
    h.press(tray + kiln::Vec2{0.f, 400.f});
    h.tick();
    h.moveTo(tray + kiln::Vec2{0.f, 450.f});
    EXPECT_EQ(n->view().handTool->position(), TagStepScene::kParked) << "a free finger carries nothing";
    h.release();
    h.tick();
    h.press(tray);
    h.tick();
    EXPECT_EQ(n->view().panelTool->opacity(), N::kHeld) << "taken again from the tray";
    h.release();
}

// The nozzle, at the finger plus (-222, 152), sucks a spot when it comes inside the spot's box:
// one unit inside its left or bottom edge sucks it, one unit outside does not.
TEST_F(StoveBurnerTest, TheNozzleSucksASpotOnlyInsideItsBox) {
    struct Row {
        kiln::Vec2 edgeOff; // from the middle of the left edge (x) or of the bottom edge (y)
        bool leftEdge;
        bool sucked;
    };
    for (const Row row : {Row{{1.f, 0.f}, true, true}, Row{{-1.f, 0.f}, true, false},
                          Row{{0.f, 1.f}, false, true}, Row{{0.f, -1.f}, false, false}}) {
        SCOPED_TRACE(::testing::Message() << (row.leftEdge ? "left" : "bottom") << " edge, off ("
                                          << row.edgeOff.x << ", " << row.edgeOff.y << ")");
        SetUp();
        N* n = openNet();
        ASSERT_NE(n, nullptr);
        h.advance(1.0);
        const kiln::Rect box = n->view().dust[0]->boundingBox();
        const kiln::Vec2 edge =
            row.leftEdge ? kiln::Vec2{box.minX(), box.midY()} : kiln::Vec2{box.midX(), box.minY()};
        const kiln::Vec2 finger = edge + row.edgeOff - kiln::Vec2{-222.f, 152.f};
        h.press(n->toWorldSpace(finger + kiln::Vec2{0.f, -2.f}));
        n->panelToolForTest()->setOpacity(N::kHeld);
        h.tick();
        h.jumpTo(n->toWorldSpace(finger));
        EXPECT_EQ(n->view().dust[0]->opacity(), row.sucked ? N::kSucked : 255);
        h.release();
    }
}

TEST_F(StoveBurnerTest, TheSuctionLayerSucksOneSpotPerPassAndPraisesEverySecondOfItsList) {
    N* n = openNet();
    ASSERT_NE(n, nullptr);
    // The tray ignores taps while it slides up.
    h.tap(n->view().toolPanel->toWorldSpace(n->view().panelTool->position()));
    EXPECT_EQ(n->view().panelTool->opacity(), N::kInTray);
    h.advance(1.0);

    // Spot 2 of the list first: praise, which stops the suction sound.
    suck(n, 1);
    EXPECT_EQ(n->view().dust[1]->opacity(), N::kSucked);
    const auto suction = [&] {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == "dirt Suction.mp3") return static_cast<unsigned>(e.number("id"));
        return 0u;
    };
    EXPECT_FALSE(kiln::audio().isPlaying(suction()));
    h.release();
    h.advance(1.0);
    h.clearRecords();
    // Spot 1: no praise, the suction sound plays on.
    suck(n, 0);
    EXPECT_EQ(n->view().dust[0]->opacity(), N::kSucked);
    EXPECT_TRUE(kiln::audio().isPlaying(suction()));
    h.release();
    h.advance(1.0);

    // Closed early, the progress is gone: the next layer starts with six dirty spots.
    h.tap(n->toWorldSpace(n->view().closeButton->position()));
    h.advance(1.2);
    EXPECT_EQ(net(), nullptr);
    EXPECT_EQ(s->view().stage, B::Stage::OpenSuction);
    N* again = openNet();
    ASSERT_NE(again, nullptr);
    for (const kiln::Sprite* spot : again->view().dust)
        EXPECT_EQ(spot->opacity(), 255);
}

TEST_F(StoveBurnerTest, TheLastSpotHandsBackToTheBurnerScene) {
    s->forTest().rotateCount = 500; // as after the loosening
    N* n = openNet();
    ASSERT_NE(n, nullptr);
    h.advance(1.0);
    for (int spot = 0; spot < N::kDirtSpots; ++spot) {
        h.runUntil(
            [&] {
                return n->view().panelTool->opacity() == N::kInTray &&
                       n->view().toolPanel->runningActionCount() == 0 &&
                       n->view().handTool->runningActionCount() == 0;
            },
            2.0, "the tool in the tray");
        suck(n, spot);
        h.release();
    }
    // The last suction's animation ends: the burner scene is locked, and 1.5 s later handed over.
    h.runUntil([&] { return s->menuButton->opacity() == 254; }, 1.0, "the burner scene locked");
    h.runUntil([&] { return s->view().stage == B::Stage::Tighten; }, 2.0, "the hand-over");
    h.tick(2);
    EXPECT_EQ(net(), nullptr);
    EXPECT_EQ(effectCount("Rotate the burner cap to fix it.mp3"), 1);
    // Touches are refused for the 3 s of the pause button's fade.
    h.advance(1.0);
    stroke(0.f, 3.f, 5);
    EXPECT_EQ(s->forTest().rotateCount, 500);
    h.advance(2.1);
    // An interrupted stroke shows the hint again, without the voice line.
    stroke(0.f, 3.f, 5);
    EXPECT_EQ(s->forTest().rotateCount, 505);
    EXPECT_EQ(effectCount("Rotate the burner cap to fix it.mp3"), 1);
}

TEST_F(StoveBurnerTest, TheRecipeEndsCleanlyWhenTheSceneLeavesWhileItsSuctionLayerOpens) {
    s->forTest().stage = B::Stage::OpenSuction;
    // The scene leaves half a second on, while the recipe waits for the suction tool to slide up:
    // the recipe must see its scene gone, not read the layers that went with it.
    s->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                        kiln::Callback::create([] { kiln::director().pop(); })));
    EXPECT_THROW(playBurnerRepair(h), play::SceneMovedOn);
    EXPECT_EQ(h.runningClassName(), "Base");
}

} // namespace
