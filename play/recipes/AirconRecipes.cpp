/*
 * Plays the air-conditioner job as five recipes that hand over through the running scene: hub,
 * wall switch, wash, compressor, cleaning, then back to the switch and the hub. The hub and the
 * switch are thus played twice, and the stage read from the scene's view decides which visit it
 * is. Within a recipe the pattern is to wait until the scene can take a gesture, make it in layer
 * units turned into world points, then check the view to see that it counted. Layer pointers are
 * fetched again after waits, because a scene can go on by itself while time passes.
 */
#include "play/recipes/AirconRecipes.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"
#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using tagstep::ready;
using tagstep::sceneLayer;
constexpr auto handOut = tagstep::handShown;

// Enough for any wait between two gestures inside a scene (the longest: the wall switch's 3 s gate,
// a pushed scene's 1 s fade and a 2.4 s tray move).
constexpr double kStepBudget = 8.0;
// A scene that pushes or replaces itself: it leaves within this.
constexpr double kLeaveBudget = 6.0;

constexpr const char* kHub = Wrenly_Phase6_MainView::kClassName;
constexpr const char* kSwitch = Wrenly_Phase6_SwitchView::kClassName;
constexpr const char* kWash = Wrenly_Phase6_CompressorOuter::kClassName;
constexpr const char* kCompressor = Wrenly_Phase6_CompressorInner::kClassName;
constexpr const char* kCleaning = Wrenly_Phase6_ACCleaning::kClassName;

using recipe::centreOf;
using recipe::idle;
using recipe::tapAt;
using recipe::world;

// Waits with this job's readiness test, `ready`, already filled in. Callers replace their older
// pointer with the result, so that the gesture goes to the layer for which `done` held.
template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, className, ready<T>, done, what, budget);
}

void waitGone(play::Harness& h, const char* className, const std::string& what,
              double budget = kLeaveBudget) {
    recipe::waitGone(h, className, what, budget);
}

// With the finger down: small moves back and forth around `at` (layer units) until `done` holds
// or the moves run out.
void wiggle(play::Harness& h, const kiln::Node* layer, kiln::Vec2 at, const std::function<bool()>& done,
            int moves) {
    h.moveTo(world(layer, at));
    h.tick();
    // `done` is tested before each move, so no move follows the one that met it. The finger is
    // still down on return, which lets the caller go on to another target in the same touch.
    for (int i = 0; i < moves && !done(); ++i) {
        // The offsets run +6, -6, +6: after the first, each move spans 12 units, yet the finger is
        // never more than 6 from `at`.
        const float dx = (i % 2 == 0) ? 6.f : -6.f;
        h.moveTo(world(layer, at + kiln::Vec2{dx, 0.f}));
        h.tick();
    }
}

} // namespace

// ---- The wall switch ---------------------------------------------------------------------------

void playAirconSwitch(play::Harness& h) {
    using S = Wrenly_Phase6_SwitchView;
    S* s = sceneLayer<S>(h, kSwitch);
    if (!s) h.fail("the air-conditioner wall switch is not running");
    const S::Stage stage = s->view().stage;
    // The switch has already been tapped back on, so there is no gesture left to make, only the
    // exit to wait for.
    if (stage == S::Stage::Done) {
        waitGone(h, kSwitch, "the wall switch popping");
        return;
    }
    // Kept from before the tap, because the tap changes the stage and the checks below still need
    // to know which visit this is.
    const bool off = stage == S::Stage::SwitchOff;
    s = waitFor<S>(
        h, kSwitch, [](S* l) { return handOut(l); },
        off ? "the hand at the switch (off)" : "the hand at the switch (on)");
    h.step(off ? "switching the unit off" : "switching the unit on");
    tapAt(h, s, centreOf(s->view().wallSwitch));
    // The first visit must go from SwitchOff to SwitchOn, the second from SwitchOn to Done.
    // Testing at once tells a missed tap from a slow exit.
    if (s->view().stage != (off ? S::Stage::SwitchOn : S::Stage::Done))
        h.fail("the switch tap did not count");
    waitGone(h, kSwitch, off ? "the outdoor-unit wash pushed" : "the wall switch popping");
}

// ---- The outdoor-unit wash ---------------------------------------------------------------------

void playAirconWash(play::Harness& h) {
    using W = Wrenly_Phase6_CompressorOuter;
    // Zero dust also ends the wait: the unit may already be washed, and then no hand is needed and
    // the gesture below is skipped.
    W* s = waitFor<W>(
        h, kWash, [](W* l) { return handOut(l) || l->view().dust == 0; }, "the hand at the hose");
    if (s && s->view().dust != 0) {
        h.step("picking up the hose");
        h.press(world(s, centreOf(s->view().restingHose)));
        h.tick();
        if (!s->hoseInHand()) h.fail("the hose was not picked up");
        h.step("washing the unit");
        const float y = designPoint(W::kPoints.hoseAt).y; // the sweeps stay on the hose's lane
        // Each sweep is a single move across the unit, even ones to the right edge less 20, odd
        // ones to the left edge plus 20. The dust is read before each, so a unit washed after
        // three sweeps gets no fourth, and 20 is the limit.
        for (int sweep = 0; sweep < 20 && s->view().dust != 0; ++sweep) {
            const float x = (sweep % 2 == 0) ? W::kPoints.washRight - 20.f : W::kPoints.washLeft + 20.f;
            h.moveTo(world(s, {x, y}));
            h.tick();
        }
        h.release();
        if (s->view().dust != 0) h.fail("the dust did not wash off");
    }
    waitGone(h, kWash, "the compressor service coming in");
}

// ---- The compressor service --------------------------------------------------------------------

namespace {
using C = Wrenly_Phase6_CompressorInner;

// Gives the lowest matching index, or -1. The match is exact: callers ask for 255 (a screw in
// view) or 0 (an empty hole), and a screw at 128 is neither.
int firstScrew(C* s, unsigned char opacity) {
    for (int i = 0; i < C::kScrews; ++i)
        if (s->view().screws[static_cast<std::size_t>(i)]->opacity() == opacity) return i;
    return -1;
}

int countOf(const C* s, int i) {
    return s->view().turnCount[static_cast<std::size_t>(i)];
}

// Turns the screw under the resting driver, one touch that starts on the driver and moves per
// turn, until the round's count for it is reached (the scene then sends the driver home).
void turnScrew(play::Harness& h, int i, C::Stage stage, const std::string& what) {
    const int last = stage == C::Stage::Unscrew ? C::kScrewOut : C::kScrewTight;
    // Unscrewing ends at kScrewOut and tightening at kScrewTight, but kScrewOut bounds the touches
    // in both rounds. The count test below is the usual way out.
    for (int turns = 0; turns < C::kScrewOut; ++turns) {
        C* s = sceneLayer<C>(h, kCompressor);
        if (!s || s->view().stage != stage || countOf(s, i) >= last) return;
        s = waitFor<C>(
            h, kCompressor, [](C* l) { return idle(l->view().driver); },
            what + ": the driver idle on the screw");
        // Asked again because time passed in the wait: the round may have ended or the driver left
        // this screw, and a press now would land on something else.
        if (s->view().stage != stage || s->screwUnderDriver() != i) return;
        h.step(what + ": turning");
        const kiln::Vec2 at = s->view().driver->position();
        h.press(world(s, at));
        h.tick();
        h.moveTo(world(s, at + kiln::Vec2{12.f, 0.f}));
        h.tick();
        h.release();
    }
}

// Takes the driver from the tray onto screw i's seat (above the other seats, so that no other
// screw catches it on the way), then turns the screw until the round is done with it. A driver
// already resting on a screw that the round still works (random input put it there) turns that
// screw instead.
void workScrew(play::Harness& h, C::Stage stage) {
    // Three things end this wait: the round is over, the driver lies ready on its tray with the
    // hand out, or it already rests on a screw. In the last two both driver sprites must be idle,
    // since their positions are read next.
    C* s = waitFor<C>(
        h, kCompressor,
        [stage](C* l) {
            if (l->view().stage != stage) return true;
            if (!idle(l->view().driverTray) || !idle(l->view().driver)) return false;
            return (l->view().driverTray->opacity() == 255 && handOut(l)) || l->screwUnderDriver() >= 0;
        },
        std::string(stage == C::Stage::Unscrew ? "screw out" : "screw in") + ": the driver on its tray");
    if (s->view().stage != stage) return;
    int i = s->screwUnderDriver();
    // A fully shown tray driver means the driver is home, so the first visible screw is chosen
    // even if screwUnderDriver() still names one.
    if (i < 0 || s->view().driverTray->opacity() == 255) {
        i = firstScrew(s, 255);
        if (i < 0) h.fail("no screw to work");
    }
    const std::string what =
        (stage == C::Stage::Unscrew ? "screw out " : "screw in ") + std::to_string(i + 1);
    if (s->screwUnderDriver() != i) {
        h.step(what + ": carrying the driver");
        // Arriving on the screw counts as its first turn: a count of 0 here must read 1 after the
        // release, and turnScrew then makes only the turns that remain.
        const int before = countOf(s, i);
        const kiln::Vec2 tray = s->view().driverTray->position();
        const kiln::Size d = s->view().driver->contentSize();
        // The finger aims a quarter of the driver's size right of and above the seat. A driver 200
        // by 120 gives a grip of (50, 30), so a seat at (300, 400) is reached with the finger at
        // (350, 430).
        const kiln::Vec2 grip{d.width / 4, d.height / 4};
        const kiln::Vec2 target = C::seat(i) + grip;
        constexpr float kLane = 700.f;
        h.press(world(s, tray));
        h.tick();
        h.moveTo(world(s, {tray.x, kLane}));
        h.moveTo(world(s, {target.x, kLane}));
        h.moveTo(world(s, target));
        h.tick();
        h.release();
        if (countOf(s, i) != before + 1) h.fail(what + ": the driver did not reach the screw");
    }
    turnScrew(h, i, stage, what);
    h.step(what + ": the driver home");
    // A missing layer ends the wait too. The loop in playAirconCompressorTo looks the scene up
    // again before it does anything else.
    h.runUntil(
        [&] {
            recipe::stillRunning(h, kCompressor);
            C* l = sceneLayer<C>(h, kCompressor);
            return !l || (l->view().driverTray->opacity() == 255 && idle(l->view().driver));
        },
        kStepBudget, what + ": the driver home");
}

void vacuumAll(play::Harness& h) {
    C* s = waitFor<C>(
        h, kCompressor, [](C* l) { return idle(l->view().nozzle) && handOut(l); }, "the nozzle ready");
    h.step("vacuuming");
    h.press(world(s, centreOf(s->view().nozzle)));
    h.tick();
    if (s->view().nozzle->tag() != C::kHeld) h.fail("the nozzle was not taken");
    // All patches are cleaned in one touch, so the nozzle stays held between them. For a patch at
    // y 500 the finger wiggles at y 400, well inside the reach. A patch that outlasts its 60 moves
    // shows up in the stage check after the release.
    for (auto& d : s->view().dirt) {
        if (d->opacity() == 0) continue;
        kiln::Sprite* patch = d.get();
        // The suction reaches 200 up from the finger: hold the finger below the patch.
        wiggle(
            h, s, patch->position() - kiln::Vec2{0.f, 100.f}, [&] { return patch->opacity() == 0; }, 60);
    }
    h.release();
    if (s->view().stage != C::Stage::CoverBack) h.fail("the dirt did not all go");
}

// Press at `from`, one move to `fingerTarget`, release (layer units).
void carryTo(play::Harness& h, const C* s, kiln::Vec2 from, kiln::Vec2 fingerTarget) {
    recipe::carry(h, world(s, from), world(s, fingerTarget));
}
} // namespace

void playAirconCompressor(play::Harness& h) {
    playAirconCompressorTo(h, C::Stage::Leaving);
    waitGone(h, kCompressor, "the front-cover cleaning coming in");
}

// Each pass plays one step and reads the stage again, so play can start from any stage and simply
// ends when the layer is gone. The `<` needs the Stage values to stand in playing order. Capping
// `stopAt` at Leaving matters because that stage has no gesture: without the cap a later value
// would keep the loop turning with no time passing.
void playAirconCompressorTo(play::Harness& h, C::Stage stopAt) {
    C* s = sceneLayer<C>(h, kCompressor);
    if (!s) h.fail("the compressor service is not running");
    while ((s = sceneLayer<C>(h, kCompressor)) && s->view().stage < std::min(stopAt, C::Stage::Leaving)) {
        switch (s->view().stage) {
        case C::Stage::Unscrew:
        case C::Stage::Tighten:
            // One call works one screw. The stage stays the same while others remain, and the loop
            // comes back here for the next.
            workScrew(h, s->view().stage);
            break;
        case C::Stage::CoverOff:
            s = waitFor<C>(
                h, kCompressor, [](C* l) { return idle(l->view().cover) && handOut(l); },
                "the hand at the cover");
            h.step("taking the cover off");
            tapAt(h, s, centreOf(s->view().cover));
            if (s->view().stage != C::Stage::Vacuum) h.fail("the cover did not come off");
            break;
        case C::Stage::Vacuum:
            vacuumAll(h);
            break;
        case C::Stage::CoverBack: {
            s = waitFor<C>(
                h, kCompressor, [](C* l) { return idle(l->view().cover) && handOut(l); },
                "the cover back in view");
            h.step("putting the cover back");
            // The cover is taken at its centre position but the finger stops 50 units below its
            // home: for a home at y 500 it lets go at y 450. The spare screw below is carried with
            // the same offset.
            carryTo(h, s, s->view().cover->position(),
                    designPoint(C::kPoints.coverHome) - kiln::Vec2{0.f, 50.f});
            if (s->view().stage != C::Stage::ScrewsBack) h.fail("the cover did not go back on");
            break;
        }
        case C::Stage::ScrewsBack: {
            s = waitFor<C>(
                h, kCompressor, [](C* l) { return idle(l->view().spareScrew) && handOut(l); },
                "the spare screw up");
            // The hole is chosen before the carry and kept for the check after it. Searching again
            // once the screw is in would find the next empty hole, or none.
            const int i = firstScrew(s, 0);
            if (i < 0) h.fail("no empty hole");
            h.step("putting screw " + std::to_string(i + 1) + " back");
            carryTo(h, s, s->view().spareScrew->position(),
                    s->view().screws[static_cast<std::size_t>(i)]->position() - kiln::Vec2{0.f, 50.f});
            if (s->view().screws[static_cast<std::size_t>(i)]->opacity() != 255)
                h.fail("the screw did not go in");
            break;
        }
        case C::Stage::Leaving:
            break;
        }
    }
}

// ---- The front-cover cleaning ------------------------------------------------------------------

void playAirconCleaning(play::Harness& h) {
    using A = Wrenly_Phase6_ACCleaning;
    A* s = sceneLayer<A>(h, kCleaning);
    if (!s) h.fail("the front-cover cleaning is not running");
    // The three stages are tested in order rather than as alternatives, so one call goes through
    // opening, blowing and closing, and a scene found midway joins at its own stage.
    if (s->view().stage == A::Stage::OpenCover) {
        s = waitFor<A>(
            h, kCleaning, [](A* l) { return handOut(l); }, "the hand at the cover");
        h.step("opening the cover");
        tapAt(h, s, centreOf(s->view().frontCover));
    }
    // A pass may end with dust left, as each patch gets at most 80 moves. The release then ends
    // the touch, and the next pass waits for the blower to be back on its tray.
    while ((s = sceneLayer<A>(h, kCleaning)) && s->view().stage == A::Stage::Blow) {
        s = waitFor<A>(
            h, kCleaning,
            [](A* l) {
                // Leaving Blow must end the wait as well, or a scene that has moved on to closing
                // would be waited on for a hand and tray that no longer matter.
                return l->view().stage != A::Stage::Blow || (l->view().trayBlower->opacity() == A::kOnTray &&
                                                             idle(l->view().toolTray) && handOut(l));
            },
            "the blower on its tray");
        if (s->view().stage != A::Stage::Blow) break;
        h.step("blowing the dust out");
        h.press(world(s, s->trayBlowerPosition()));
        h.tick();
        if (s->view().trayBlower->opacity() != A::kInHand) h.fail("the blower was not taken");
        // The tip's offset comes from the size of the blower in the hand: 200 by 100 gives (110,
        // -40), from which blowerGrip is taken. Adding the result to a patch's position gives the
        // finger's place, not the blower's.
        const kiln::Size b = s->view().handBlower->contentSize();
        // The finger that puts the blower's tip on a point.
        const kiln::Vec2 tipToFinger =
            kiln::Vec2{b.width / 2 + 10.f, -b.height / 2 + 10.f} - A::kPoints.blowerGrip;
        for (auto& d : s->view().dust) {
            kiln::Sprite* patch = d.get();
            if (patch->opacity() == 0) continue;
            wiggle(
                h, s, patch->position() + tipToFinger, [&] { return patch->opacity() == 0; }, 80);
        }
        h.release();
    }
    // Without a layer the scene is already on its way out, and only the wait below is left.
    if ((s = sceneLayer<A>(h, kCleaning)) && s->view().stage == A::Stage::CloseCover) {
        s = waitFor<A>(
            h, kCleaning, [](A* l) { return handOut(l); }, "the hand at the cover again");
        h.step("closing the cover");
        tapAt(h, s, centreOf(s->view().frontCover));
    }
    waitGone(h, kCleaning, "the front-cover cleaning popping");
}

// ---- The hub -----------------------------------------------------------------------------------

void playAirconHub(play::Harness& h) {
    using M = Wrenly_Phase6_MainView;
    M* hub = sceneLayer<M>(h, kHub);
    if (!hub) h.fail("the air-conditioner hub is not running");
    // First visit: it ends when the switch scene is pushed. The hub's recipe runs anew when the
    // chain returns, finds a later stage and takes the second half.
    if (hub->view().stage == M::Stage::Arrival || hub->view().stage == M::Stage::WallSwitch) {
        if (hub->view().stage == M::Stage::Arrival && hub->view().dialogueLayer &&
            hub->view().dialogueLayer->dialogueState != 3)
            waitForHandOver(h);
        // The prompt comes 0.2 s after the hand-over and the hand 5.5 s after the prompt.
        hub = waitFor<M>(
            h, kHub, [](M* l) { return l->view().stage == M::Stage::WallSwitch && handOut(l); },
            "the hand at the wall switch", 10.0);
        h.step("tapping the wall switch");
        tapAt(h, hub, centreOf(hub->view().wallSwitch));
        if (hub->view().stage != M::Stage::Repair) h.fail("the wall switch tap did not count");
        waitGone(h, kHub, "the wall switch pushed");
        return;
    }
    // Only Repair needs the remote. A hub whose unit is already running goes straight on to the
    // high five.
    if (hub->view().stage == M::Stage::Repair) {
        // The remote must have grown to exactly full scale: powerRect() is a fixed area that does
        // not follow the remote while it is still scaling.
        hub = waitFor<M>(
            h, kHub, [](M* l) { return l->view().remote->scaleX() == 1.f && handOut(l); }, "the remote up");
        h.step("pressing the remote's power button");
        tapAt(h, hub, M::powerRect().center());
        if (hub->view().stage != M::Stage::Running) h.fail("the power button did not count");
    }
    // The unit runs; 5.4 s later the closing lines, then the reward panel.
    giveHighFive(h);
}

// The hub and the switch get one entry each for both of their visits. Calling this again leaves
// the same five entries, since add replaces by scene name.
void installAirconRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playAirconHub);
    recipes.add(kSwitch, playAirconSwitch);
    recipes.add(kWash, playAirconWash);
    recipes.add(kCompressor, playAirconCompressor);
    recipes.add(kCleaning, playAirconCleaning);
}
