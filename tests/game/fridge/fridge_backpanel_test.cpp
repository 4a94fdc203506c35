// The fridge's back panel: played to its pop in both layouts by its recipe through the real shape
// file; the pipes' walls stop the cotton and the recipe's way reaches every dirt spot; a drag holds
// exactly one mouse joint and none once it ends, however it ends; the physics world goes with the
// scene; a spot fades by move events, not by distance; one finger drags at a time.
#include "game/job_fixture.hpp"

#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "menus/ExitPopup.hpp"
#include "menus/LevelScreen.hpp"
#include "play/recipes/FridgePanelRecipes.hpp"

#include "kiln/input.hpp"

#include <cmath>
#include <limits>

namespace {

using Panel = Wrenly_Phase1_View4;

class FridgePanelTest : public JobTest {
  protected:
    FridgePanelTest()
        : JobTest({.level = 4, .installRecipes = installFridgePanelRecipes, .backBudget = 900.0}) {}

    void start(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        s = push<Panel>(Panel::createScene(), Wrenly_Phase1_View4::kClassName);
        ASSERT_NE(s, nullptr);
    }
    // The recipe plays on until `stop` holds (asked before each of its gestures).
    void playUntil(const std::function<bool()>& stop) { playFridgeBackPanelUntil(h, stop); }
    bool cottonFree(bool water) const {
        return (water ? s->view().isOpen(Panel::Popup::Water) : s->view().isOpen(Panel::Popup::Oil)) &&
               (water ? s->view().water->layer() : s->view().oil->layer())->scale() == 1.f &&
               (water ? s->view().water->cotton() : s->view().oil->cotton())->opacity() ==
                   Panel::OpacityLive &&
               s->view().stage == (water ? Panel::Stage::WaterPipeOpen : Panel::Stage::OilPipeOpen) &&
               takesTouches(s);
    }
    // The popup open, its cotton free to pick up.
    void toCotton(bool water) {
        playUntil([&] { return cottonFree(water); });
    }
    const kiln::Sprite* cotton(bool water) const {
        return water ? s->view().water->cotton() : s->view().oil->cotton();
    }
    const kiln::Layer* popup(bool water) const {
        return water ? s->view().water->layer() : s->view().oil->layer();
    }
    // Taken at its on-screen centre, the cotton's centre in its popup follows the finger's numbers.
    static kiln::Vec2 finger(kiln::Vec2 popupPoint) { return popupPoint; }
    void pickUp(bool water) {
        h.press(popup(water)->toWorldSpace(cotton(water)->position()));
        h.tick();
    }
    // The cotton's distance from the way through its pipe's channel.
    float offWay(bool water) const {
        const auto& way = water ? waterCottonWay() : oilCottonWay();
        const kiln::Vec2 p = cotton(water)->position();
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i + 1 < way.size(); ++i) {
            const kiln::Vec2 a = way[i], ab = way[i + 1] - way[i];
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f);
            best = std::min(best, p.distance(a + ab * t));
        }
        return best;
    }
    static bool idle(const kiln::Node* n) { return n->runningActionCount() == 0; }
    ExitPopup* pausePopup() const {
        for (kiln::Node* node : h.nodes())
            if (auto* p = dynamic_cast<ExitPopup*>(node)) return p;
        return nullptr;
    }

    Panel* s = nullptr;
};

// Half the channel's width less the cotton's radius, and a little for its bounce off a wall.
constexpr float kChannelPlay = 46.f - 28.f + 4.f;

TEST_F(FridgePanelTest, PlaysToItsPopInBothLayoutsAndTakesItsWorldAlong) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        EXPECT_EQ(Panel::worldsAlive(), 1);
        ASSERT_TRUE(s->pipeWalls(true) && s->pipeWalls(true)->GetFixtureList())
            << "the shape file gave no walls";
        ASSERT_TRUE(s->pipeWalls(false) && s->pipeWalls(false)->GetFixtureList());
        playBackToBase();
        EXPECT_EQ(h.runningClassName(), "Base");
        h.tick(2);
        EXPECT_EQ(Panel::worldsAlive(), 0);
        EXPECT_TRUE(h.missingFiles().empty()) << h.missingFiles().front();
    }
}

// The pause popup over the fridge's back: "Yes" leaves for the level map and drops the scene, its
// world with it; "No" lets the scene play on to its pop.
TEST_F(FridgePanelTest, ThePausePopupLeavesWithTheWorldOrLetsTheScenePlayOn) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        start();
        playUntil([&] { return s->view().stage == Panel::Stage::WaterPipeDirty && takesTouches(s); });
        h.tap(centre(s->menuButton));
        h.runUntil([&] { return pausePopup() != nullptr; }, 2.0, "the pause popup");
        h.tap(yes ? pausePopup()->yesButton : pausePopup()->noButton);
        if (yes) {
            h.runUntilScene(LevelScreen::kClassName, 3.0);
        } else {
            h.runUntil([&] { return pausePopup() == nullptr; }, 2.0, "the popup gone");
            playBackToBase();
        }
        h.tick(2);
        EXPECT_EQ(Panel::worldsAlive(), 0);
    }
}

// A finger that jumps or walks straight across the pipe's walls leaves the cotton in its channel.
TEST_F(FridgePanelTest, TheCottonCannotCrossAWall) {
    struct Row {
        const char* name;
        bool water;
        kiln::Vec2 to; // where the finger goes, straight from the cotton's start (popup space)
        bool jump;     // in one move event, else in steps of 8
    };
    const Row rows[] = {
        {"water: down through the wall below the start", true, {735, 250}, true},
        {"water: across to the far spot", true, {225, 279}, false},
        {"oil: right through the wall beside the start", false, {700, 608}, true},
        {"oil: down to the last spot", false, {248, 153}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        toCotton(row.water);
        pickUp(row.water);
        ASSERT_EQ(s->jointCount(), 1);
        EXPECT_TRUE((row.water ? s->pipeWalls(true) : s->pipeWalls(false))
                        ->IsEnabled()); // only the open popup's walls
        EXPECT_FALSE((row.water ? s->pipeWalls(false) : s->pipeWalls(true))->IsEnabled());
        if (row.jump) {
            kiln::input().touchMoved(finger(row.to));
            h.tick();
        } else {
            h.moveTo(finger(row.to));
        }
        h.advance(1.0);
        EXPECT_LE(offWay(row.water), kChannelPlay);
        h.release();
    }
}

// The recipe's way through each channel brings the cotton onto every dirt spot.
TEST_F(FridgePanelTest, TheWayThroughEachChannelReachesEverySpot) {
    for (bool water : {true, false}) {
        SCOPED_TRACE(water ? "water" : "oil");
        start();
        toCotton(water);
        pickUp(water);
        const Panel::View v = s->view();
        const auto spots =
            water ? std::vector<const kiln::Sprite*>(v.water->spots().begin(), v.water->spots().end())
                  : std::vector<const kiln::Sprite*>(v.oil->spots().begin(), v.oil->spots().end());
        std::size_t reached = 0;
        for (kiln::Vec2 p : water ? waterCottonWay() : oilCottonWay()) {
            h.moveTo(finger(p));
            h.tick(3);
            for (const kiln::Sprite* spot : spots)
                if (spot->position().distance(p) < 1.f) {
                    EXPECT_LT(cotton(water)->position().distance(p), 4.f) << "spot at " << p.x << "," << p.y;
                    ++reached;
                }
        }
        EXPECT_EQ(reached, spots.size());
        h.release();
    }
}

// One joint while the cotton is held, none once the drag ends: lifted, cancelled, or the popup clean
// under the finger. A second finger meanwhile is refused and never makes a joint of its own.
TEST_F(FridgePanelTest, ADragHoldsOneJointAndNoneOnceItEnds) {
    enum class End { Lifted, Cancelled, Clean };
    for (End end : {End::Lifted, End::Cancelled, End::Clean}) {
        SCOPED_TRACE(static_cast<int>(end));
        start();
        toCotton(true);
        pickUp(true);
        EXPECT_EQ(s->jointCount(), 1);
        EXPECT_FALSE(s->menuButton->isVisible());
        // Rub the first spot away: the cotton is live again while the drag goes on.
        h.moveTo(finger(waterCottonWay()[1]));
        h.moveTo(finger(waterCottonWay()[2]));
        h.moveTo(finger(waterCottonWay()[3]));
        for (int i = 0; i < 300 && s->view().water->spots()[0]->opacity() > 0; ++i)
            h.moveTo(finger(waterCottonWay()[3]) + kiln::Vec2{i % 2 ? 2.f : -2.f, 0});
        ASSERT_EQ(s->view().water->spots()[0]->opacity(), 0);
        ASSERT_EQ(s->view().water->cotton()->opacity(), Panel::OpacityLive);
        // A second finger on the live cotton is refused.
        const kiln::Vec2 second = popup(true)->toWorldSpace(s->view().water->cotton()->position());
        kiln::input().touchBegan(second, 1);
        h.tick();
        kiln::input().touchMoved(second + kiln::Vec2{0, 200}, 1);
        h.tick();
        kiln::input().touchEnded(second + kiln::Vec2{0, 200}, 1);
        h.tick();
        EXPECT_EQ(s->jointCount(), 1);
        EXPECT_EQ(s->view().drag, Panel::Drag::WaterCotton);

        if (end == End::Lifted) h.release();
        if (end == End::Cancelled) h.cancel();
        if (end == End::Clean) {
            // The rest of the way, rubbing every spot away with the finger still down.
            for (kiln::Vec2 p : waterCottonWay())
                for (int i = 0; i < 300 && s->view().drag != Panel::Drag::None; ++i) {
                    h.moveTo(finger(p) + kiln::Vec2{i % 2 ? 2.f : -2.f, 0});
                    bool spotHere = false;
                    for (const kiln::Sprite* spot : s->view().water->spots())
                        spotHere = spotHere || (spot->opacity() > 0 && spot->position().distance(p) < 1.f);
                    if (!spotHere) break;
                }
            ASSERT_TRUE(h.pressed());
        }
        h.tick();
        EXPECT_EQ(s->jointCount(), 0);
        EXPECT_EQ(s->view().drag, Panel::Drag::None);
        EXPECT_TRUE(s->menuButton->isVisible());
        if (end == End::Clean) {
            EXPECT_EQ(s->view().water->cotton()->opacity(), Panel::OpacityUsed); // not to be picked up again
            h.release();
            // The popup stays open 2 s; its close button still works meanwhile.
            h.tap(centre(s->view().water->closeButton()));
            h.advance(0.5);
            EXPECT_EQ(s->view().stage, Panel::Stage::WaterPipeDirty);
            h.runUntil([&] { return s->view().stage == Panel::Stage::OilPipeDirty; }, 3.0,
                       "the pending steps' stage 3");
            continue;
        }
        // The next drag follows its own finger only.
        pickUp(true);
        EXPECT_EQ(s->jointCount(), 1);
        const kiln::Vec2 at = s->view().water->cotton()->position();
        h.moveTo(finger({at.x, at.y + 10.f}));
        h.advance(0.5);
        EXPECT_LT(s->view().water->cotton()->position().distance({at.x, at.y + 10.f}), 3.f);
        h.release();
        h.tick();
        EXPECT_EQ(s->jointCount(), 0);
    }
}

// A spot fades by one for each move event that finds it under the cotton: a finger held still wipes
// nothing, 205 events take it from 255 to 50 and the next one wipes it away.
TEST_F(FridgePanelTest, TheWipeCountsMoveEventsNotDistance) {
    start();
    toCotton(true);
    pickUp(true);
    for (std::size_t i = 1; i <= 3; ++i)
        h.moveTo(finger(waterCottonWay()[i]));
    const kiln::Sprite* spot = s->view().water->spots()[0];
    const kiln::Vec2 at = finger(waterCottonWay()[3]);
    const std::uint8_t before = spot->opacity();
    ASSERT_GT(before, 60);
    h.advance(2.0); // held still
    EXPECT_EQ(spot->opacity(), before);

    // A second spot laid over the first: the first in the table's order is the one wiped.
    s->pipeSpotForTest(1)->setPosition(spot->position());
    const std::uint8_t second = s->view().water->spots()[1]->opacity();
    kiln::input().touchMoved(at);
    h.tick();
    EXPECT_EQ(spot->opacity(), before - 1);
    EXPECT_EQ(s->view().water->spots()[1]->opacity(), second);
    s->pipeSpotForTest(1)->setPosition(designPoint({225, 279}));

    h.clearRecords();
    const double rubbing = h.now();
    for (int i = 0; i < before - 1 - 50; ++i) {
        kiln::input().touchMoved(at); // the same point every time: no distance at all
        h.tick();
    }
    EXPECT_EQ(spot->opacity(), 50);
    EXPECT_TRUE(spot->isVisible());
    const double seconds = h.now() - rubbing;
    const int brushes = effectCount("Brush clean.mp3");
    EXPECT_GE(brushes, static_cast<int>(seconds));
    EXPECT_LE(brushes, static_cast<int>(seconds) + 1); // at most one a second

    kiln::input().touchMoved(at);
    h.tick();
    EXPECT_EQ(spot->opacity(), 0);
    EXPECT_EQ(spot->position(), kiln::Vec2(100000, 100000));
    EXPECT_EQ(s->view().water->cotton()->pictureName(), "Ph1_V4_WP_Cotton_2.png");
    h.release();
}

// Input waits 3 s for the first prompt; the pause button answers only while no popup is open.
TEST_F(FridgePanelTest, TouchesWaitForThePromptAndPauseWaitsForTheClosedPopups) {
    start();
    advanceTo(2.9);
    EXPECT_EQ(s->view().stage, Panel::Stage::WaterPipeDirty);
    h.tap(centre(s->view().fridgeDirt[0]));
    h.tap(centre(s->menuButton));
    EXPECT_FALSE(s->view().isOpen(Panel::Popup::Water));
    EXPECT_EQ(pausePopup(), nullptr);
    h.runUntil([&] { return takesTouches(s); }, 0.5, "touches on");
    EXPECT_NEAR(h.now() - t0, 3.0, 0.05);

    h.tap(centre(s->view().fridgeDirt[1])); // any of the three marks
    EXPECT_TRUE(s->view().isOpen(Panel::Popup::Water));
    h.runUntil([&] { return s->view().stage == Panel::Stage::WaterPipeOpen && takesTouches(s); }, 1.5,
               "the water popup's stage");
    h.tap(centre(s->menuButton));
    h.advance(0.5);
    EXPECT_EQ(pausePopup(), nullptr);
    EXPECT_TRUE(idle(s->menuButton));
}

// A second tap during a popup's 1 s opening is not heard; a tap that starts nothing is still logged
// at its end; with the plug box open its stage reads 5 again, and the cut wires' mark answers no tap.
TEST_F(FridgePanelTest, TheScenesOwnRulesWaitTheirTurn) {
    start();
    playUntil([&] { return s->view().stage == Panel::Stage::WaterPipeDirty && takesTouches(s); });
    h.tap(centre(s->view().fridgeDirt[0]));
    h.tap(centre(s->view().water->closeButton()));
    h.advance(1.0);
    EXPECT_TRUE(s->view().isOpen(Panel::Popup::Water));
    EXPECT_EQ(s->view().stage, Panel::Stage::WaterPipeOpen);

    const auto logged = [&] {
        for (const std::string& line : h.logLines())
            if (line == "Vec2(POSX*600,POSY*40)") return true;
        return false;
    };
    h.tap(s->toWorldSpace({600, 40}));
    EXPECT_TRUE(logged());

    playUntil([&] {
        return s->view().stage == Panel::Stage::ScrewsOut && s->view().isOpen(Panel::Popup::PlugBox) &&
               takesTouches(s);
    });
    h.tap(centre(s->view().crackWireMark));
    h.advance(1.0);
    EXPECT_FALSE(s->view().isOpen(Panel::Popup::Wires));
    EXPECT_TRUE(s->view().isOpen(Panel::Popup::PlugBox));
}

// The mended faults and the layout kept as it is, one row each, every row on a fresh scene.
TEST_F(FridgePanelTest, MendedFaultsAndTheNarrowPauseButtons) {
    struct Row {
        const char* name;
        std::function<void()> play;
    };
    const auto boxCalm = [this] {
        return s->view().isOpen(Panel::Popup::PlugBox) && s->view().box->layer()->scale() == 1.f &&
               takesTouches(s) && s->view().drag == Panel::Drag::None && idle(s->view().box->screwdriver()) &&
               idle(s->view().box->dish()) && idle(s->view().box->screwdriverThumb()) &&
               idle(s->view().box->cover());
    };
    const Row rows[] = {
        {"an inner-plug popup opening takes the plug box's close tap",
         [&] {
             playUntil([&] { return s->view().stage == Panel::Stage::UpperPlug && boxCalm(); });
             h.tap(centre(s->view().box->innerPlug(1)));
             h.tap(centre(s->view().box->closeButton()));
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::PlugBox));
             h.runUntil([&] { return s->view().stage == Panel::Stage::UpperPlugWiring; }, 1.5, "stage 8");
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::UpperPlug));
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::PlugBox));
         }},
        {"an inner-plug popup's ends wait for its wiring stage",
         [&] {
             playUntil([&] { return s->view().stage == Panel::Stage::UpperPlug && boxCalm(); });
             h.tap(centre(s->view().box->innerPlug(1)));
             h.advance(0.6);
             const kiln::Vec2 end{262 + 40, 239 + 50}; // the red end's pick area
             h.press(s->toWorldSpace(end));
             h.tick();
             EXPECT_EQ(s->view().drag, Panel::Drag::None);
             h.release();
             h.runUntil([&] { return s->view().stage == Panel::Stage::UpperPlugWiring; }, 1.0, "stage 8");
             h.press(s->toWorldSpace(end));
             h.tick();
             EXPECT_EQ(s->view().drag, Panel::Drag::Plug1Wire);
             h.release();
         }},
        {"the plug box's close turns touches off until the box takes a tap again",
         [&] {
             playUntil([&] { return s->view().stage == Panel::Stage::ScrewsOut && boxCalm(); });
             h.tap(centre(s->view().box->closeButton()));
             EXPECT_FALSE(takesTouches(s));
             h.advance(0.5); // the box is closing; stage still 5
             ASSERT_FALSE(s->view().isOpen(Panel::Popup::PlugBox));
             h.tap(centre(s->view().crackWireMark));
             EXPECT_FALSE(s->view().isOpen(Panel::Popup::Wires));
             h.runUntil([&] { return s->view().stage == Panel::Stage::PlugBoxBurnt && takesTouches(s); }, 1.0,
                        "stage 6");
             // The plug box takes a new tap 2 s after the last one.
             h.runUntil([&] { return s->view().crackPlugMark->opacity() == Panel::OpacityLive; }, 1.0,
                        "the box live");
             h.tap(s->toWorldSpace(s->view().crackPlugMark->boundingBox().center()));
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::PlugBox));
             EXPECT_EQ(s->view().stage, Panel::Stage::WiresCut);
         }},
        {"a lifted popup's close button answers on its picture",
         [&] {
             toCotton(true);
             h.tap(centre(s->view().water->closeButton()));
             h.runUntil([&] { return s->view().stage == Panel::Stage::WaterPipeDirty && takesTouches(s); },
                        1.0, "stage 1");
             EXPECT_FALSE(s->view().isOpen(Panel::Popup::Water));
         }},
        {"...and not 50 below it",
         [&] {
             toCotton(true);
             h.tap(centre(s->view().water->closeButton()) - kiln::Vec2{0, 50});
             h.advance(1.0);
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::Water));
             EXPECT_EQ(s->view().stage, Panel::Stage::WaterPipeOpen);
         }},
        {"a reopened pipe popup runs one hand loop",
         [&] {
             toCotton(true);
             h.runUntil([&] { return !idle(s->view().water->hand()); }, 1.0, "the popup's hand");
             // Half a wipe of the first spot, the cotton left on the way, then the popup closed.
             pickUp(true);
             for (std::size_t i = 1; i <= 3; ++i)
                 h.moveTo(finger(waterCottonWay()[i]));
             for (int i = 0; i < 20; ++i)
                 h.moveTo(finger(waterCottonWay()[3]) + kiln::Vec2{i % 2 ? 2.f : -2.f, 0});
             h.release();
             ASSERT_LT(s->view().water->spots()[0]->opacity(), 255);
             h.runUntil([&] { return takesTouches(s) && s->view().water->cotton()->opacity() == 255; }, 1.0,
                        "the cotton");
             h.tap(centre(s->view().water->closeButton()));
             h.runUntil([&] { return s->view().stage == Panel::Stage::WaterPipeDirty && takesTouches(s); },
                        1.0, "stage 1");
             h.tap(centre(s->view().fridgeDirt[2]));
             h.runUntil(
                 [&] {
                     return s->view().stage == Panel::Stage::WaterPipeOpen &&
                            s->view().water->layer()->scale() == 1.f;
                 },
                 1.5, "reopened");
             h.advance(0.6);
             EXPECT_EQ(s->view().water->hand()->runningActionCount(), 1u);
             for (std::size_t i = 0; i < s->view().water->spots().size(); ++i)
                 EXPECT_EQ(s->view().water->spots()[i]->opacity(), 255);
             EXPECT_EQ(s->view().water->cotton()->position(), designPoint({735, 601}));
         }},
        {"the broom brushes with one animation however long it sweeps",
         [&] {
             playUntil([&] {
                 return s->view().stage == Panel::Stage::Broom && s->view().cleaning->broomShown() &&
                        idle(s->view().cleaning->brush()) && takesTouches(s) &&
                        s->view().cleaning->brush()->opacity() == Panel::OpacityLive;
             });
             h.press(centre(s->view().cleaning->brush()));
             h.tick();
             const kiln::Rect mark = s->view().cleaning->floorMarks()[0]->boundingBox();
             const kiln::Vec2 at = s->toWorldSpace({mark.midX(), mark.midY() - 50.f - 72.f});
             h.moveTo(at);
             std::size_t most = 0;
             for (int i = 0; i < 36 && s->view().cleaning->floorMarks()[0]->opacity() > 60;
                  ++i) { // past the dust's 0.5 s
                 h.moveTo(at + kiln::Vec2{i % 2 ? 2.f : -2.f, 0});
                 most = std::max(most, s->view().cleaning->brush()->runningActionCount());
             }
             EXPECT_EQ(most, 1u);
             h.release();
         }},
        {"the narrow layout's pause buttons stay off screen, as laid out",
         [&] {
             start(play::kNarrowFrame);
             for (const kiln::Sprite* b :
                  {static_cast<const kiln::Sprite*>(s->menuButton), s->view().upperPlug->menuButton(),
                   s->view().lowerPlug->menuButton()})
                 EXPECT_LT(b->boundingBox().maxX(), 0.f); // the inner popups are not offset
             EXPECT_FLOAT_EQ(s->menuButton->positionX(), 69.f - 130.f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        row.play();
    }
}

// A screw dropped into the dish rides away with it: a second finger pressing the drop point
// (844, 183) 0.12 s after the drop takes nothing, and the box plays on to its end (the lower inner
// plug still answers at its place (690, 414)); a close tapped 0.12 s after a drop keeps touches off
// until the box is closed, so the cut wires' mark (508, 355) tapped 0.55 s later opens nothing.
TEST_F(FridgePanelTest, AScrewOnItsWayIntoTheDishIsTakenNoMore) {
    struct Row {
        const char* name;
        std::function<void()> afterDrop;
    };
    const Row rows[] = {
        {"a second finger on the drop point",
         [&] {
             h.advance(0.12);
             h.press(s->toWorldSpace({844, 183}), 2);
             h.tick();
             EXPECT_EQ(s->view().drag, Panel::Drag::None);
             h.advance(0.8);
             h.release(2);
             h.release();
             h.tick();
             EXPECT_EQ(s->view().box->states()[0], 2);
             EXPECT_EQ(s->view().box->screwWorked(), -1);
             playUntil([&] {
                 return s->view().stage == Panel::Stage::LowerPlug &&
                        s->view().isOpen(Panel::Popup::PlugBox) && takesTouches(s) &&
                        s->view().box->innerPlug(2)->opacity() == Panel::OpacityLive;
             });
             h.tap(s->toWorldSpace({690, 414}));
             EXPECT_TRUE(s->view().isOpen(Panel::Popup::LowerPlug));
             playBackToBase();
             EXPECT_EQ(h.runningClassName(), "Base");
         }},
        {"the close button right after the drop",
         [&] {
             h.release();
             h.advance(0.12 - h.kTapHold);
             h.tap(s->toWorldSpace({170, 703}));
             h.advance(0.55 - h.kTapHold);
             h.tap(s->toWorldSpace({508, 355}));
             h.advance(1.0);
             EXPECT_FALSE(s->view().isOpen(Panel::Popup::Wires));
             EXPECT_FALSE(s->view().isOpen(Panel::Popup::PlugBox));
             EXPECT_EQ(s->view().stage, Panel::Stage::PlugBoxBurnt);
             EXPECT_TRUE(takesTouches(s));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        // Screw 0 out, the dish in its place.
        playUntil([&] {
            return s->view().box->states()[0] == 1 && takesTouches(s) && idle(s->view().box->dish()) &&
                   s->view().box->dish()->position() == designPoint({894, 133});
        });
        h.press(s->toWorldSpace({542, 466}));
        h.tick();
        ASSERT_EQ(s->view().drag, Panel::Drag::LooseScrew);
        const kiln::Vec2 from = h.finger(), to = s->toWorldSpace({894, 133 - 70});
        for (int k = 1; k <= 100 && s->view().drag == Panel::Drag::LooseScrew; ++k)
            h.moveTo(from + (to - from) * (static_cast<float>(k) / 100.f));
        ASSERT_EQ(s->view().drag, Panel::Drag::None) << "the screw never reached the dish";
        row.afterDrop();
    }
}

// Every part the back panel lets the finger carry, let go before it reaches its place: the drag
// ends (a wire end's crackle stops with it), and 1.5 s later the same part is taken again at the same
// point. Points in the scene's space unless a popup's own space is said.
TEST_F(FridgePanelTest, APartLetGoEarlyIsTakenAgain) {
    const auto boxCalm = [this] {
        return s->view().isOpen(Panel::Popup::PlugBox) && s->view().box->layer()->scale() == 1.f &&
               takesTouches(s) && s->view().drag == Panel::Drag::None && idle(s->view().box->screwdriver()) &&
               idle(s->view().box->dish()) && idle(s->view().box->screwdriverThumb()) &&
               idle(s->view().box->cover()) && idle(s->view().box->spare());
    };
    const auto innerOpen = [this](int n) {
        const kiln::Layer* popup = n == 1 ? s->view().upperPlug->layer() : s->view().lowerPlug->layer();
        return s->view().stage == (n == 1 ? Panel::Stage::UpperPlugWiring : Panel::Stage::LowerPlugWiring) &&
               popup->scale() == 1.f && takesTouches(s) && s->view().drag == Panel::Drag::None;
    };
    struct Row {
        const char* name;
        std::function<bool()> ready;
        std::function<kiln::Vec2()> grab; // on the screen
        Panel::Drag drag;
        kiln::Vec2 by; // the finger's way before it lets go, short of any place
        bool crackles; // the drag plays the wire's looping crackle
    };
    const Row rows[] = {
        {"the water pipe's cotton",
         [&] { return cottonFree(true); },
         [&] {
             return popup(true)->toWorldSpace({735, 601});
         },
         Panel::Drag::WaterCotton,
         {0, 4},
         false},
        {"the oil pipe's cotton",
         [&] { return cottonFree(false); },
         [&] {
             return popup(false)->toWorldSpace({202, 608});
         },
         Panel::Drag::OilCotton,
         {4, 0},
         false},
        {"a cut wire's end",
         [&] {
             return s->view().isOpen(Panel::Popup::Wires) && s->view().wiring->layer()->scale() == 1.f &&
                    takesTouches(s) && s->view().drag == Panel::Drag::None;
         },
         [&] {
             return s->toWorldSpace({264 + 30, 459 + 40});
         },
         Panel::Drag::WireEndDrag,
         {60, 0},
         true},
        {"an upper inner plug's end",
         [&] { return innerOpen(1); },
         [&] {
             return s->toWorldSpace({668 + 40, 267 + 50});
         },
         Panel::Drag::Plug1Wire,
         {0, 60},
         true},
        {"a lower inner plug's end",
         [&] { return innerOpen(2); },
         [&] {
             return s->toWorldSpace({266 + 40, 479 + 50});
         },
         Panel::Drag::Plug2Wire,
         {0, -60},
         true},
        {"the screwdriver on its way to a screw",
         [&] {
             return s->view().stage == Panel::Stage::ScrewsOut && boxCalm() &&
                    s->view().box->screwWorked() < 0;
         },
         [&] { return centre(s->view().box->screwdriverThumb()); },
         Panel::Drag::DriverOut,
         {0, 100},
         false},
        {"a screw turned less than 20",
         [&] { return s->view().stage == Panel::Stage::ScrewsOut && boxCalm() && s->view().box->seated(); },
         [&] { return centre(s->view().box->screwdriver()); },
         Panel::Drag::TurnOut,
         {0, -20},
         false},
        {"a loosened screw",
         [&] {
             return s->view().box->states()[0] == 1 && boxCalm() &&
                    s->view().box->dish()->position() == designPoint({894, 133});
         },
         [&] {
             return s->toWorldSpace({542, 466});
         },
         Panel::Drag::LooseScrew,
         {0, 60},
         false},
        {"the cover swiped 50",
         [&] { return s->view().stage == Panel::Stage::CoverOn && boxCalm(); },
         [&] {
             return s->toWorldSpace({458, 392});
         },
         Panel::Drag::CoverSwipe,
         {50, 0},
         false},
        {"the cover on its way back",
         [&] { return s->view().stage == Panel::Stage::CoverBack && boxCalm(); },
         [&] {
             return s->toWorldSpace({1029, 344});
         },
         Panel::Drag::CoverBack,
         {-100, 0},
         false},
        {"the spare screw",
         [&] {
             return s->view().stage == Panel::Stage::ScrewsBack && boxCalm() &&
                    s->view().box->spare()->opacity() == Panel::OpacityLive;
         },
         [&] {
             return s->toWorldSpace({844, 183});
         },
         Panel::Drag::SpareScrew,
         {0, -30},
         false},
        {"the screwdriver on its way to a screw put back",
         [&] {
             return s->view().stage == Panel::Stage::ScrewsBack && boxCalm() && s->view().box->refitting() &&
                    !s->view().box->seated() &&
                    s->view().box->screwdriverThumb()->opacity() == Panel::OpacityLive;
         },
         [&] { return centre(s->view().box->screwdriverThumb()); },
         Panel::Drag::DriverIn,
         {0, 100},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        playUntil(row.ready);
        const kiln::Vec2 at = row.grab();
        h.clearRecords();
        h.press(at);
        h.tick();
        ASSERT_EQ(s->view().drag, row.drag);
        const unsigned crackle = s->loopSound();
        h.moveTo(at + row.by);
        h.release();
        h.tick();
        EXPECT_EQ(s->view().drag, Panel::Drag::None);
        EXPECT_EQ(s->jointCount(), 0);
        if (row.crackles) {
            bool stopped = false;
            for (const kiln::Event& e : h.effectStops())
                stopped = stopped || e.number("id") == crackle;
            EXPECT_TRUE(stopped) << "the crackle still loops";
        }
        h.advance(1.5);
        h.press(row.grab());
        h.tick();
        EXPECT_EQ(s->view().drag, row.drag) << "not taken again";
        h.release();
        h.tick();
    }
}

// A popup closed before its step is done opens again from its mark on the fridge's back, its step
// from the start: the water pipe (close at (889, 643) in the lifted popup, any dirt mark), the oil
// pipe (its mark at (805, 561)), the cut wires (close at (850, 607), the mark at (508, 355)).
TEST_F(FridgePanelTest, APopupClosedHalfDoneOpensAgainFromItsMark) {
    struct Row {
        const char* name;
        std::function<bool()> open;
        std::function<const kiln::Layer*()> popup;
        kiln::Vec2 close; // in the popup's own space
        kiln::Vec2 mark;
        Panel::Stage stageClosed, stageOpen;
    };
    const Row rows[] = {
        {"the water pipe",
         [&] { return cottonFree(true); },
         [&] { return s->view().water->layer(); },
         {889, 643},
         {238, 627},
         Panel::Stage::WaterPipeDirty,
         Panel::Stage::WaterPipeOpen},
        {"the oil pipe",
         [&] { return cottonFree(false); },
         [&] { return s->view().oil->layer(); },
         {889, 643},
         {805, 561},
         Panel::Stage::OilPipeDirty,
         Panel::Stage::OilPipeOpen},
        {"the cut wires",
         [&] {
             return s->view().isOpen(Panel::Popup::Wires) && s->view().wiring->layer()->scale() == 1.f &&
                    takesTouches(s) && s->view().drag == Panel::Drag::None;
         },
         [&] { return s->view().wiring->layer(); },
         {850, 607},
         {508, 355},
         Panel::Stage::WiresCut,
         Panel::Stage::WiresCut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        playUntil(row.open);
        h.tap(row.popup()->toWorldSpace(row.close));
        h.advance(3.0);
        ASSERT_EQ(s->view().stage, row.stageClosed);
        ASSERT_FALSE(s->view().anyPopupOpen());
        h.tap(s->toWorldSpace(row.mark));
        h.advance(1.5);
        EXPECT_TRUE(s->view().anyPopupOpen());
        EXPECT_EQ(s->view().stage, row.stageOpen);
    }
}

// The plug box closed while the spare screw sits loose in a hole (hidden in it) and opened again:
// the box starts over, and at the refitting the spare screw shows again and is taken from the dish
// (844, 183).
TEST_F(FridgePanelTest, TheSpareScrewComesBackAfterTheBoxIsReopened) {
    start();
    playUntil([&] {
        return s->view().stage == Panel::Stage::ScrewsBack && s->view().box->refitting() && takesTouches(s) &&
               s->view().box->closeButton()->opacity() == Panel::OpacityLive &&
               s->view().drag == Panel::Drag::None && idle(s->view().box->closeButton());
    });
    ASSERT_FALSE(s->view().box->spare()->isVisible());
    h.tap(s->toWorldSpace({170, 703}));
    playUntil([&] {
        return s->view().stage == Panel::Stage::ScrewsBack && takesTouches(s) &&
               idle(s->view().box->spare()) && s->view().box->spare()->opacity() == Panel::OpacityLive &&
               s->view().drag == Panel::Drag::None;
    });
    EXPECT_TRUE(s->view().box->spare()->isVisible());
    h.press(s->toWorldSpace({844, 183}));
    h.tick();
    EXPECT_EQ(s->view().drag, Panel::Drag::SpareScrew);
    h.release();
    playBackToBase();
    EXPECT_EQ(h.runningClassName(), "Base");
}

// The wire popup: where two ends' rectangles meet the touch the lower number is taken; a right-hand
// end joins its wire as its left-hand partner does; a finger passing over another wire's target joins
// nothing; a reopened popup has every wire cut again; input is off while the joined popup closes.
TEST_F(FridgePanelTest, WiresJoinEndToEndAndOnlyTheirOwn) {
    start();
    const auto open = [&] {
        return s->view().isOpen(Panel::Popup::Wires) && s->view().wiring->layer()->scale() == 1.f &&
               takesTouches(s) && s->view().drag == Panel::Drag::None;
    };
    playUntil(open);
    const auto press = [&](kiln::Vec2 p) {
        h.press(s->toWorldSpace(p));
        h.tick();
    };
    press({300, 467}); // within 8 of end 1's rectangle and of end 2's
    EXPECT_EQ(s->view().wiring->pickedEnd(), 1);
    EXPECT_EQ(s->view().drag, Panel::Drag::WireEndDrag);
    h.release();
    h.tick();
    EXPECT_EQ(s->view().drag, Panel::Drag::None);

    // Each end's 60 x 80 rectangle and its target's 50 x 50 one, by their lower-left corners.
    struct End {
        kiln::Vec2 corner, target;
    };
    constexpr End ends[] = {{{264, 459}, {710, 324}}, {{274, 395}, {674, 372}}, {{276, 338}, {682, 435}},
                            {{703, 449}, {273, 328}}, {{688, 386}, {274, 379}}, {{735, 336}, {271, 451}}};
    const auto endAt = [](const End& e) { return kiln::Vec2{e.corner.x + 30, e.corner.y + 40}; };
    const auto targetAt = [](const End& e) { return kiln::Vec2{e.target.x + 25, e.target.y + 25}; };
    const End& right = ends[5]; // the blue wire's right-hand end
    press(endAt(right));
    h.moveTo(s->toWorldSpace(targetAt(right)));
    h.release();
    EXPECT_EQ(s->view().wiring->wires()[0]->opacity(), Panel::OpacityUsed);
    EXPECT_EQ(s->view().wiring->wires()[0]->pictureName(), "Ph1_V4_WireP_Wire_1_2.png");

    press(endAt(ends[1]));                        // the yellow wire's
    h.moveTo(s->toWorldSpace(targetAt(ends[2]))); // the red one's target
    h.release();
    h.tick();
    EXPECT_EQ(s->view().wiring->wires()[1]->opacity(), Panel::OpacityLive);
    EXPECT_EQ(s->view().wiring->wires()[2]->opacity(), Panel::OpacityLive);

    h.tap(centre(s->view().wiring->closeButton()));
    h.runUntil(
        [&] {
            return !s->view().isOpen(Panel::Popup::Wires) && takesTouches(s) &&
                   s->view().crackWireMark->opacity() == 255;
        },
        3.0, "the wire mark live again");
    EXPECT_EQ(s->view().stage, Panel::Stage::WiresCut);
    h.tap(centre(s->view().crackWireMark));
    h.runUntil(open, 2.0, "the popup open again");
    for (const kiln::Sprite* w : s->view().wiring->wires())
        EXPECT_EQ(w->opacity(), Panel::OpacityLive);

    // A touch picks an end within 8 of its rectangle: 9 left of end 1 nothing, 7 left of it end 1;
    // its target is reached within 6: 7 left of it not yet, 5 left of it joined.
    press({264 - 9, 459 + 40});
    EXPECT_EQ(s->view().drag, Panel::Drag::None);
    h.release();
    press({264 - 7, 459 + 40});
    EXPECT_EQ(s->view().drag, Panel::Drag::WireEndDrag);
    EXPECT_EQ(s->view().wiring->pickedEnd(), 1);
    h.moveTo(s->toWorldSpace({710 - 7, 324 + 25}));
    EXPECT_EQ(s->view().drag, Panel::Drag::WireEndDrag);
    h.moveTo(s->toWorldSpace({710 - 5, 324 + 25}));
    EXPECT_EQ(s->view().drag, Panel::Drag::None);
    EXPECT_EQ(s->view().wiring->wires()[0]->opacity(), Panel::OpacityUsed);
    h.release();
    h.tick();

    double joined = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        press(endAt(ends[i]));
        const kiln::Vec2 from = h.finger(), to = s->toWorldSpace(targetAt(ends[i]));
        for (int k = 1; k <= 100 && s->view().drag == Panel::Drag::WireEndDrag; ++k)
            h.moveTo(from + (to - from) * (static_cast<float>(k) / 100.f));
        joined = h.now();
        h.release();
        h.tick();
    }
    EXPECT_FALSE(takesTouches(s));
    h.runUntil([&] { return s->view().stage == Panel::Stage::PlugBoxBurnt; }, 4.0, "stage 6");
    EXPECT_NEAR(h.now() - joined, 3.0, 0.05);
    EXPECT_TRUE(takesTouches(s));
    EXPECT_FALSE(s->view().isOpen(Panel::Popup::Wires));
}

// A screw comes out in three downward swipes of more than 20 on the seated screwdriver, each a new
// touch; 20, upwards or sideways do nothing; the screwdriver seats by its bottom-left corner.
TEST_F(FridgePanelTest, ScrewsTurnOutOnSwipesOfTheSeatedScrewdriver) {
    start();
    playUntil([&] {
        return s->view().stage == Panel::Stage::ScrewsOut && s->view().isOpen(Panel::Popup::PlugBox) &&
               s->view().box->layer()->scale() == 1.f && takesTouches(s) &&
               idle(s->view().box->screwdriverThumb()) && s->view().box->screwWorked() < 0;
    });
    const kiln::Vec2 home = s->view().box->screws()[0]->position();
    h.press(centre(s->view().box->screwdriverThumb()));
    h.tick();
    h.moveTo(s->toWorldSpace(home)); // the finger on the screw: the corner is still far from it
    EXPECT_EQ(s->view().drag, Panel::Drag::DriverOut);
    EXPECT_FALSE(s->view().box->seated());
    h.moveTo(s->toWorldSpace(home + kiln::Vec2{83, 0}));
    EXPECT_TRUE(s->view().box->seated());
    EXPECT_EQ(s->view().box->screwWorked(), 0);
    EXPECT_EQ(s->view().box->screwdriver()->position(), home + kiln::Vec2(83, -8));
    h.release();
    h.tick();

    struct Swipe {
        kiln::Vec2 by;
        bool turns;
    };
    const Swipe swipes[] = {{{0, -20}, false}, {{0, 30}, false}, {{40, 0}, false},
                            {{0, -21}, true},  {{0, -30}, true}, {{0, -30}, true}};
    int turns = 2;
    for (const Swipe& swipe : swipes) {
        SCOPED_TRACE(swipe.by.y);
        h.runUntil([&] { return idle(s->view().box->screwdriver()) && takesTouches(s); }, 1.0,
                   "the screwdriver still");
        const kiln::Vec2 at = s->view().box->screwdriver()->position() + kiln::Vec2{0, 50};
        h.press(s->toWorldSpace(at));
        h.tick();
        h.moveTo(s->toWorldSpace(at + swipe.by));
        h.release();
        h.tick();
        if (swipe.turns) ++turns;
        EXPECT_EQ(s->view().box->turns(), turns);
    }
    h.advance(0.2);
    EXPECT_EQ(s->view().box->screws()[0]->pictureName(), "Ph1_V4_Skru_4.png");
    EXPECT_EQ(s->view().box->states()[0], 1);
    EXPECT_FALSE(s->view().box->seated());
    EXPECT_FALSE(takesTouches(s)); // until the dish is in its place
    h.runUntil([&] { return takesTouches(s); }, 2.0, "the dish");
    EXPECT_EQ(s->view().box->dish()->position(), designPoint({894, 133}));
}

// The vacuum pipe follows the finger sideways everywhere and upwards only below 600; it sucks with a
// 100 x 80 area above its box, not with its picture; a mark takes 40 moves; a release stops the loop.
TEST_F(FridgePanelTest, TheVacuumSucksAboveItsPipe) {
    start();
    playUntil([&] {
        return s->view().stage == Panel::Stage::Vacuum && s->view().cleaning->vacuumShown() &&
               idle(s->view().cleaning->pipe()) && idle(s->view().cleaning->machine()) && takesTouches(s) &&
               s->view().cleaning->pipe()->opacity() == Panel::OpacityLive;
    });
    h.press(s->toWorldSpace(designPoint({188, 87})));
    h.tick();
    ASSERT_EQ(s->view().drag, Panel::Drag::VacuumPipe);
    h.moveTo(s->toWorldSpace({300, 590}));
    kiln::input().touchMoved(s->toWorldSpace({320, 700})); // one jump far above the ceiling
    h.tick();
    EXPECT_EQ(s->view().cleaning->pipe()->position(), kiln::Vec2(320, 590));

    const kiln::Sprite* dust = s->view().cleaning->machineMarks()[0];
    h.moveTo(s->toWorldSpace(dust->position())); // the picture over the mark, the area far above
    EXPECT_TRUE(s->view().cleaning->pipe()->boundingBox().intersectsRect(dust->boundingBox()));
    EXPECT_EQ(dust->opacity(), 255);

    const float half = s->view().cleaning->pipe()->boundingBox().size.width / 2;
    const kiln::Vec2 under{dust->position().x + half - 50.f, dust->position().y - 168.f};
    h.moveTo(s->toWorldSpace(under));
    const int from = dust->opacity();
    const int events = (from - 60) / 5 + 1;
    for (int i = 0; i < events - 1; ++i) {
        kiln::input().touchMoved(s->toWorldSpace(under));
        h.tick();
    }
    EXPECT_EQ(dust->opacity(), 60);
    kiln::input().touchMoved(s->toWorldSpace(under));
    h.tick();
    EXPECT_EQ(dust->opacity(), 0);

    const unsigned loop = s->loopSound();
    h.release();
    h.tick();
    bool stopped = false;
    for (const kiln::Event& e : h.effectStops())
        stopped = stopped || e.number("id") == loop;
    EXPECT_TRUE(stopped);
    h.advance(0.45);
    EXPECT_EQ(s->view().cleaning->pipe()->position(), designPoint({168, 85}));
    EXPECT_EQ(s->view().cleaning->pipe()->opacity(), 255);
    EXPECT_EQ(dust->opacity(), 0); // kept across the release
}

// The inner plugs' popups: an end dropped on another wire's terminal joins nothing; end 1 of popup 1
// lights its spark in the file's own dark colour; a joined end picked again joins again; the pause
// copy takes one press at a time; a box closed and reopened keeps the joined wires, so one join
// completes the popup.
TEST_F(FridgePanelTest, InnerPlugWiresJoinTheirOwnTerminalAndStayJoined) {
    start();
    const auto wiring = [&] {
        return s->view().stage == Panel::Stage::UpperPlugWiring &&
               s->view().isOpen(Panel::Popup::UpperPlug) && s->view().upperPlug->layer()->scale() == 1.f &&
               takesTouches(s) && s->view().drag == Panel::Drag::None;
    };
    playUntil(wiring);
    // Each end's 80 x 100 pick area and its 100 x 100 terminal, by their lower-left corners.
    struct InnerEnd {
        kiln::Vec2 pick, terminal;
    };
    constexpr InnerEnd ends[] = {
        {{668, 267}, {840, 645}}, {{495, 270}, {524, 645}}, {{262, 239}, {198, 644}}};
    const auto drag = [&](const InnerEnd& end, kiln::Vec2 terminal) {
        h.press(s->toWorldSpace({end.pick.x + 40, end.pick.y + 50}));
        h.tick();
        h.moveTo(s->toWorldSpace({terminal.x + 50, terminal.y + 50}));
        h.release();
        h.tick();
    };
    h.press(s->toWorldSpace({ends[0].pick.x + 40, ends[0].pick.y + 50}));
    h.tick();
    EXPECT_EQ(s->view().upperPlug->spark()->startColor(), (kiln::ParticleColor{10, 10, 10, 150}));
    h.moveTo(s->toWorldSpace({ends[1].terminal.x + 50, ends[1].terminal.y + 50})); // another wire's
    h.release();
    h.tick();
    EXPECT_EQ(s->view().upperPlug->wires()[0]->opacity(), Panel::OpacityLive);
    EXPECT_EQ(s->view().upperPlug->wires()[1]->opacity(), Panel::OpacityLive);

    // An end is picked within 5 of its area (6 left of it nothing, 4 left of it the end) and joins
    // within 7 of its terminal (8 left of it not yet, 6 left of it joined).
    h.press(s->toWorldSpace({668 - 6, 267 + 50}));
    h.tick();
    EXPECT_EQ(s->view().drag, Panel::Drag::None);
    h.release();
    h.press(s->toWorldSpace({668 - 4, 267 + 50}));
    h.tick();
    EXPECT_EQ(s->view().drag, Panel::Drag::Plug1Wire);
    h.moveTo(s->toWorldSpace({840 - 8, 645 + 50}));
    EXPECT_EQ(s->view().upperPlug->wires()[0]->opacity(), Panel::OpacityLive);
    h.moveTo(s->toWorldSpace({840 - 6, 645 + 50}));
    EXPECT_EQ(s->view().upperPlug->wires()[0]->opacity(), Panel::OpacityUsed);
    h.release();
    h.tick();
    h.clearRecords();
    drag(ends[0], ends[0].terminal); // joined already: joined again
    EXPECT_EQ(effectCount("common wire joint.mp3"), 1);

    h.tap(centre(s->view().upperPlug->menuButton()));
    h.tap(centre(s->view().upperPlug->menuButton()), 0.02); // during the 0.4 s press
    h.advance(0.5);
    int popups = 0;
    for (kiln::Node* node : h.nodes())
        popups += dynamic_cast<ExitPopup*>(node) != nullptr;
    EXPECT_EQ(popups, 1);
    h.tap(pausePopup()->noButton);
    h.runUntil([&] { return pausePopup() == nullptr && takesTouches(s); }, 2.0, "the popup gone");

    drag(ends[1], ends[1].terminal);
    drag(ends[2], ends[2].terminal);
    h.runUntil([&] { return s->view().stage == Panel::Stage::LowerPlug && takesTouches(s); }, 4.0, "stage 9");
    EXPECT_FALSE(s->view().isOpen(Panel::Popup::UpperPlug));
    EXPECT_EQ(s->view().box->innerPlug(1)->pictureName(), "Ph1_V4_Plugp_Wire_upside_2.png");

    // The box closed and opened again starts over; popup 1's wires are still joined.
    h.runUntil(
        [&] { return idle(s->view().box->closeButton()) && s->view().box->closeButton()->opacity() == 255; },
        1.0, "close live");
    h.tap(centre(s->view().box->closeButton()));
    playUntil(wiring);
    for (const kiln::Sprite* w : s->view().upperPlug->wires())
        EXPECT_EQ(w->opacity(), Panel::OpacityUsed);
    drag(ends[2], ends[2].terminal);
    h.runUntil([&] { return s->view().stage == Panel::Stage::LowerPlug; }, 4.0, "stage 9 after one join");
}

// The cover comes off on a swipe of more than 50 to the right from where the finger went down, and
// snaps back in place during its drag once within 50 of its home; the finished box takes the plug's
// fire with it.
TEST_F(FridgePanelTest, TheCoverComesOffAndSnapsBackAndTheDoneBoxStopsTheFire) {
    start();
    playUntil([&] {
        return s->view().stage == Panel::Stage::CoverOn && s->view().isOpen(Panel::Popup::PlugBox) &&
               takesTouches(s) && idle(s->view().box->screwdriverThumb()) &&
               s->view().drag == Panel::Drag::None;
    });
    const kiln::Vec2 down = s->toWorldSpace(designPoint({458, 392}));
    h.press(down);
    h.tick();
    h.moveTo(down + kiln::Vec2{50, 0});
    EXPECT_EQ(s->view().drag, Panel::Drag::CoverSwipe);
    h.release();
    h.tick();
    h.press(down);
    h.tick();
    h.moveTo(down + kiln::Vec2{51, 0});
    EXPECT_EQ(s->view().drag, Panel::Drag::None);
    h.release();
    const double swiped = h.now();
    h.runUntil([&] { return s->view().stage == Panel::Stage::UpperPlug; }, 4.0, "stage 7");
    EXPECT_NEAR(h.now() - swiped, 3.5, 0.05);

    playUntil([&] {
        return s->view().stage == Panel::Stage::CoverBack && takesTouches(s) && idle(s->view().box->cover());
    });
    h.press(s->toWorldSpace(designPoint({885, 272})));
    h.tick();
    const kiln::Vec2 home = s->toWorldSpace(designPoint({522, 455}));
    h.moveTo(home + kiln::Vec2{80, 0});
    EXPECT_EQ(s->view().drag, Panel::Drag::CoverBack);
    h.moveTo(home + kiln::Vec2{49, 0}); // snaps before the finger is there
    EXPECT_EQ(s->view().drag, Panel::Drag::None);
    h.release();
    h.advance(0.25);
    EXPECT_EQ(s->view().box->cover()->position(), designPoint({522, 455}));
    EXPECT_EQ(s->view().box->cover()->localZ(), 5);

    EXPECT_TRUE(s->view().plugFire->isActive());
    playUntil([&] { return s->view().stage == Panel::Stage::Vacuum; });
    EXPECT_FALSE(s->view().plugFire->isVisible());
    EXPECT_FALSE(s->view().plugFire->isActive());
    EXPECT_FALSE(s->view().crackPlugMark->isVisible());
}

// The broom works the first mark its box meets, clean or not: over a clean mark it brushes nothing and
// a later dirty one under it stays; the step ends with marks 1 to 4 clean, the fifth never touched.
TEST_F(FridgePanelTest, TheBroomWorksTheFirstMarkItMeets) {
    start();
    playUntil([&] {
        return s->view().stage == Panel::Stage::Broom && s->view().cleaning->broomShown() &&
               idle(s->view().cleaning->brush()) && takesTouches(s) &&
               s->view().cleaning->brush()->opacity() == Panel::OpacityLive;
    });
    h.press(centre(s->view().cleaning->brush()));
    h.tick();
    const float below =
        s->view().cleaning->brush()->boundingBox().size.height * s->view().cleaning->brush()->anchor().y;
    const float height = s->view().cleaning->brush()->boundingBox().size.height;
    const auto over = [&](std::size_t i) {
        const kiln::Rect b = s->view().cleaning->floorMarks()[i]->boundingBox();
        return s->toWorldSpace({b.midX(), b.midY() - 50.f - (height / 2 - below)});
    };
    const auto rubUntilClean = [&](kiln::Vec2 at, std::size_t i) {
        for (int k = 0; k < 60 && s->view().cleaning->floorMarks()[i]->opacity() > 0; ++k)
            h.moveTo(at + kiln::Vec2{k % 2 ? 2.f : -2.f, 0});
    };
    rubUntilClean(over(2), 2); // mark 3, with mark 4 under the broom too
    ASSERT_EQ(s->view().cleaning->floorMarks()[2]->opacity(), 0);
    const std::uint8_t four = s->view().cleaning->floorMarks()[3]->opacity();
    h.clearRecords();
    for (int k = 0; k < 20; ++k)
        h.moveTo(over(2) + kiln::Vec2{k % 2 ? 2.f : -2.f, 0});
    EXPECT_EQ(s->view().cleaning->floorMarks()[3]->opacity(), four);
    EXPECT_FALSE(s->view().cleaning->brushDust()->isActive());
    EXPECT_EQ(s->view().cleaning->brush()->getActionByTag(Panel::kBrushTag), nullptr);
    EXPECT_EQ(effectCount("Brush clean.mp3"), 0);

    h.release();
    playUntil([&] { return s->view().stage == Panel::Stage::Done; });
    EXPECT_EQ(s->view().cleaning->floorMarks()[4]->opacity(), 0); // the fifth goes with the others
}

// The whole of level 4 from the title screen, in both layouts: the back panel comes third of the
// hub's four scenes, plays through, and leaves no world behind once the level map is back.
class FridgeLevel : public LevelPlayTest {};

TEST_P(FridgeLevel, LevelFourPlaysToItsEndThroughTheBackPanel) {
    ASSERT_TRUE(playLevel(4));
    std::vector<std::string> fridge;
    for (const kiln::Event& e : h.sceneSwitches()) {
        const std::string name = e.text("name");
        if (name.rfind("Wrenly_Phase1_", 0) == 0) fridge.push_back(name + " " + e.text("via"));
    }
    const auto via = [](const char* name, const char* how) { return std::string(name) + " " + how; };
    const std::string hubPop = via(Wrenly_Phase1_View1::kClassName, "pop");
    const std::vector<std::string> expected = {via(Wrenly_Phase1_View1::kClassName, "replace"),
                                               via(Wrenly_Phase1_View2::kClassName, "push"),
                                               hubPop,
                                               via(Wrenly_Phase1_View3::kClassName, "push"),
                                               hubPop,
                                               via(Panel::kClassName, "push"),
                                               hubPop,
                                               via(Wrenly_Phase1_View5::kClassName, "push"),
                                               hubPop};
    EXPECT_EQ(fridge, expected);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
    EXPECT_EQ(Panel::worldsAlive(), 0);
    EXPECT_TRUE(h.missingFiles().empty()) << h.missingFiles().front();
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, FridgeLevel,
                         ::testing::Values(play::Layout::Wide, play::Layout::Narrow), [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });
} // namespace
