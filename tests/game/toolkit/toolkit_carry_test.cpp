// A carried part belongs to the finger that took it: in every scene that carries one, a second finger
// that lands on empty ground while the first carries, or that was already resting there when the
// first took the part, moves nothing when it moves and ends nothing when it lifts; the part goes on
// following the first finger and goes only when that one lifts.
#include "game/job_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "jobs/truck/TruckParts.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "play/recipes/FridgePanelRecipes.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"

#include "kiln/sprite.hpp"

#include <functional>
#include <string>
#include <utility>

namespace {

// One scene, played to where a part can be taken.
struct Carry {
    kiln::Vec2 grip;                  // where finger 1 takes the part (screen)
    kiln::Vec2 carryTo;               // a short carry that drops the part nowhere (screen)
    kiln::Vec2 carryOn;               // and on a little further (screen)
    kiln::Vec2 ground;                // empty ground for finger 2 (screen)
    std::function<bool()> held;       // the part is on a finger
    std::function<kiln::Vec2()> part; // where the carried picture is (screen)
    float settle = 0.f;               // how far a part pulled by a spring may still drift
};

class CarryTest : public JobTest {
  public:
    CarryTest() : JobTest({.level = 4, .installRecipes = [](play::Recipes&) {}}) {}

    static kiln::Vec2 onScreen(const kiln::Node* n) { return play::Harness::screenBox(n).center(); }
    static kiln::Vec2 onScreen(const kiln::Node* layer, kiln::Vec2 design) { return at(layer, design); }

    // The tool box, lid open and a tool on the tray; the other hand lands on the empty ground at
    // (300, 120).
    Carry toolBox() {
        auto* box = push<Wrenly_Phase8_BoxView>(Wrenly_Phase8_BoxView::createScene(),
                                                Wrenly_Phase8_BoxView::kClassName);
        if (!box) return {};
        advanceTo(6.2);
        h.tap(box->view().lidSprite, 0);
        h.runUntil(
            [&] {
                const int t = box->view().currentTool;
                return t >= 0 && box->view().toolSprites[t]->runningActionCount() == 0;
            },
            2, "a tool on the tray");
        const kiln::Sprite* tool = box->view().toolSprites[box->view().currentTool];
        return straight(
            onScreen(tool), {-30, 40}, onScreen(box, {300, 120}),
            [box] { return box->view().draggedTool >= 0; }, [tool] { return onScreen(tool); });
    }

    // The fan floor's upper cup, carried as its stand-in.
    Carry fanFloorCup() {
        using F = Wrenly_Phase4_FloorZoomView;
        auto* floor = push<F>(F::createScene(), F::kClassName);
        if (!floor) return {};
        h.runUntil([&] { return floor->view().handShown; }, 3.0, "the hand at the upper cup");
        return straight(
            onScreen(floor->view().upperCup), {30, 30}, onScreen(floor, {600, 100}),
            [floor] { return floor->view().cupHeld; }, [floor] { return onScreen(floor->view().heldCup); });
    }

    // The fan ceiling's screwdriver, the wire box open.
    Carry fanCeilingDriver() {
        using C = Wrenly_Phase4_CellingZoomView;
        auto* ceiling = push<C>(C::createScene(), C::kClassName);
        if (!ceiling) return {};
        for (const kiln::Node* n : {static_cast<const kiln::Node*>(ceiling->view().canopy),
                                    static_cast<const kiln::Node*>(ceiling->view().wireBox)}) {
            h.runUntil([&] { return ceiling->view().hand->isVisible(); }, 3.0, "the hand");
            h.tap(onScreen(n));
        }
        h.runUntil([&] { return ceiling->popupOpen() && ceiling->view().hand->isVisible(); }, 3.0,
                   "the screwdriver offered");
        const kiln::Sprite* driver = ceiling->view().driver;
        return straight(
            onScreen(driver), {-30, -30}, onScreen(ceiling, {150, 120}),
            [driver] { return fan::held(driver); }, [driver] { return onScreen(driver); });
    }

    // The fan motor's screwdriver at its rest.
    Carry fanMotorDriver() {
        using M = Wrenly_Phase4_FanInnerView;
        auto* motor = push<M>(M::createScene(), M::kClassName);
        if (!motor) return {};
        h.runUntil(
            [&] { return motor->view().hand->isVisible() && JobScene::idle(motor->view().screwdriver); }, 3.0,
            "the screwdriver in");
        const kiln::Sprite* driver = motor->view().screwdriver;
        return straight(
            onScreen(driver), {-30, 30}, onScreen(motor, {150, 120}), [driver] { return fan::held(driver); },
            [driver] { return onScreen(driver); });
    }

    // The fridge's plug on its way back to the socket.
    Carry fridgePlug() {
        using R = Wrenly_Phase1_View5;
        auto* s = push<R>(R::createScene(), R::kClassName);
        if (!s) return {};
        h.runUntil([&] { return s->view().stage == R::PlugPrompted && takesTouches(s); }, 4.0,
                   "the plug offered");
        return straight(
            onScreen(s->view().plug), {-40, 30}, onScreen(s, {900, 600}), [s] { return s->view().plugHeld; },
            [s] { return onScreen(s->view().plug); });
    }

    // The fridge's water-pipe popup open, its cotton free; the cotton hangs on a spring to the finger.
    Carry fridgeCotton() {
        using P = Wrenly_Phase1_View4;
        auto* s = push<P>(P::createScene(), P::kClassName);
        if (!s) return {};
        playFridgeBackPanelUntil(h, [&] {
            return s->view().isOpen(P::Popup::Water) && s->view().water->layer()->scale() == 1.f &&
                   s->view().water->cotton()->opacity() == P::OpacityLive &&
                   s->view().stage == P::Stage::WaterPipeOpen && takesTouches(s);
        });
        const kiln::Sprite* cotton = s->view().water->cotton();
        const kiln::Layer* popup = s->view().water->layer();
        // A carry along the cotton's way through its channel: to its first corner, then on.
        return {.grip = popup->toWorldSpace(cotton->position()),
                .carryTo = popup->toWorldSpace(waterCottonWay()[1]),
                .carryOn = popup->toWorldSpace(waterCottonWay()[1] + kiln::Vec2{-40, 0}),
                .ground = onScreen(s, {60, 60}),
                .held = [s] { return s->view().drag == P::Drag::WaterCotton; },
                .part = [cotton, popup] { return popup->toWorldSpace(cotton->position()); },
                .settle = 4.f};
    }

    // The fire truck's fan: the broken pieces tapped off, a piece taken from the panel.
    Carry truckFanPiece() {
        using F = Wrenly_Phase2_FanRepair;
        auto* fan = push<F>(F::createScene(), F::kClassName);
        if (!fan) return {};
        h.runUntil([&] { return fan->takesInput(); }, 3.0, "the fan taking touches");
        for (int taps = 0; fan->stage() == F::Stage::BrokenPieces && taps < 10; ++taps) {
            h.tap(fan->brokenPoint());
            h.runUntil([&] { return fan->takesInput() || fan->stage() != F::Stage::BrokenPieces; }, 3.0,
                       "the next tap");
        }
        h.runUntil([&] { return fan->takesInput() && fan->nextPiece() >= 0; }, 3.0, "a piece on the panel");
        return straight(
            fan->panelPoint(fan->nextPiece()), {0, 40}, onScreen(fan, {980, 700}),
            [fan] { return fan->carrying(); }, [fan] { return onScreen(fan->view().carried); });
    }

    // The air conditioner's front cover open, the blower taken from its tray.
    Carry airconBlower() {
        using A = Wrenly_Phase6_ACCleaning;
        auto* s = push<A>(A::createScene(), A::kClassName);
        if (!s) return {};
        advanceTo(1.1);
        h.tap(s->toWorldSpace(s->view().frontCover->boundingBox().center()));
        h.runUntil(
            [&] {
                return s->view().stage == A::Stage::Blow && s->view().trayBlower->opacity() == A::kOnTray &&
                       s->hintHand->position() != TagStepScene::kParked;
            },
            3.0, "the blower on its tray");
        return straight(
            s->toWorldSpace(s->trayBlowerPosition()), {-30, 30}, onScreen(s, {980, 700}),
            [s] { return s->view().trayBlower->opacity() == A::kInHand; },
            [s] { return onScreen(s->view().handBlower); });
    }

    // A carry in a straight line from the grip, by `by` and then as far again.
    static Carry straight(kiln::Vec2 grip, kiln::Vec2 by, kiln::Vec2 ground, std::function<bool()> held,
                          std::function<kiln::Vec2()> part) {
        return {.grip = grip,
                .carryTo = grip + by,
                .carryOn = grip + by * 2.f,
                .ground = ground,
                .held = std::move(held),
                .part = std::move(part)};
    }

    void expectNear(kiln::Vec2 got, kiln::Vec2 want, float within, const char* what) {
        EXPECT_LE(got.distance(want), within)
            << what << ": (" << got.x << ", " << got.y << ") instead of (" << want.x << ", " << want.y << ")";
    }

    // Finger 1 takes the part and carries it a little; finger 2 lands (before the take, when
    // `secondFirst`, else during the carry), moves 80 units and lifts (or the system cancels its
    // touch). Then finger 1 carries on.
    void play(const Carry& c, bool secondFirst, bool cancelSecond = false) {
        ASSERT_TRUE(c.held) << "the scene did not come to its part";
        if (secondFirst) {
            h.press(c.ground, 2);
            h.tick();
        }
        h.press(c.grip);
        h.tick();
        ASSERT_TRUE(c.held());
        h.moveTo(c.carryTo);
        h.advance(0.2);
        const kiln::Vec2 carried = c.part();
        if (!secondFirst) {
            h.press(c.ground, 2);
            h.tick();
        }
        h.moveTo(c.ground + kiln::Vec2{60, 50}, 0, 2);
        h.advance(0.2);
        expectNear(c.part(), carried, c.settle, "after finger 2's moves");
        if (cancelSecond)
            h.cancel(2);
        else
            h.release(2);
        h.advance(0.2);
        EXPECT_TRUE(c.held()) << "finger 2's lift ended the carry";
        expectNear(c.part(), carried, c.settle, "after finger 2's lift");
        h.moveTo(c.carryOn);
        h.advance(0.2);
        EXPECT_TRUE(c.held());
        EXPECT_GT(c.part().distance(carried), c.carryOn.distance(c.carryTo) / 2)
            << "the part no longer follows finger 1";
        h.release();
        h.advance(0.6);
        EXPECT_FALSE(c.held());
    }
};

struct CarryRow {
    const char* name;
    Carry (CarryTest::*scene)();
};

constexpr CarryRow kRows[] = {
    {"tool box", &CarryTest::toolBox},
    {"fan floor cup", &CarryTest::fanFloorCup},
    {"fan ceiling screwdriver", &CarryTest::fanCeilingDriver},
    {"fan motor screwdriver", &CarryTest::fanMotorDriver},
    {"fridge plug", &CarryTest::fridgePlug},
    {"fridge water-pipe cotton", &CarryTest::fridgeCotton},
    {"fire-truck fan piece", &CarryTest::truckFanPiece},
    {"air-conditioner blower", &CarryTest::airconBlower},
};

TEST_F(CarryTest, ASecondFingerLandingDuringTheCarryMovesAndEndsNothing) {
    for (const CarryRow& row : kRows) {
        SCOPED_TRACE(row.name);
        boot();
        play((this->*row.scene)(), false);
    }
}

TEST_F(CarryTest, AFingerRestingBeforeThePartIsTakenMovesAndEndsNothing) {
    for (const CarryRow& row : kRows) {
        SCOPED_TRACE(row.name);
        boot();
        play((this->*row.scene)(), true);
    }
}

TEST_F(CarryTest, ASecondFingerWhoseTouchIsCancelledEndsNothing) {
    for (bool secondFirst : {false, true}) {
        for (const CarryRow& row : kRows) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(secondFirst ? "resting before the take" : "landing during the carry");
            boot();
            play((this->*row.scene)(), secondFirst, true);
        }
    }
}

// A press held on the fire truck's crane arrow belongs to its finger in the same way: another finger
// resting on the bay before the press, or landing during it, moves and lifts without ending the hold.
TEST_F(CarryTest, AHeldCraneArrowIsLetGoOnlyByItsOwnFinger) {
    using Hub = Wrenly_Phase2_TruckRepair;
    for (bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "resting before the press" : "landing during the hold");
        boot();
        auto* hub = push<Hub>(Hub::createScene(), Hub::kClassName);
        ASSERT_NE(hub, nullptr);
        h.runUntil([&] { return !hub->isUpdateScheduled(); }, 40.0, "the hand-over");
        for (int handle : TruckParts::kHandles)
            h.tap(centre(hub->view().parts.bodyParts[handle].get()));
        h.runUntil([&] { return hub->view().powerSwitch->tag() == Hub::kTarget; }, 2.0, "the panel up");
        h.tap(centre(hub->view().powerSwitch));
        ASSERT_TRUE(Hub::isLive(hub->view().down));
        const kiln::Vec2 ground = at(hub, {150, 120});
        auto held = [&] { return hub->view().down->tag() == Hub::kTarget; };
        if (secondFirst) {
            h.press(ground, 2);
            h.tick();
        }
        h.press(centre(hub->view().down));
        h.advance(0.3);
        ASSERT_TRUE(held());
        if (!secondFirst) {
            h.press(ground, 2);
            h.tick();
        }
        h.moveTo(ground + kiln::Vec2{60, 50}, 0, 2);
        h.advance(0.2);
        EXPECT_TRUE(held()) << "finger 2's moves ended the hold";
        h.release(2);
        h.advance(0.2);
        EXPECT_TRUE(held()) << "finger 2's lift ended the hold";
        h.release();
        h.tick();
        EXPECT_FALSE(held());
    }
}

} // namespace
