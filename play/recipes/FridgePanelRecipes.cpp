#include "play/recipes/FridgePanelRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using V = Wrenly_Phase1_View4;
constexpr const char* kPanel = Wrenly_Phase1_View4::kClassName;
// Rubs on one mark before the recipe gives up on it (a spot takes 206, a dust mark 40).
constexpr int kMaxRubs = 400;

using overlayhint::takesTouches;

V* panel(play::Harness& h) {
    return recipe::sceneLayer<V>(h, kPanel);
}

using recipe::idle;

// The finger rubs a little to and fro around a point until `done`, one move event a frame.
void rub(play::Harness& h, kiln::Vec2 at, const std::function<bool()>& done, const std::string& what) {
    h.step(what);
    for (int i = 0; i < kMaxRubs && !done(); ++i)
        h.moveTo({at.x + ((i % 2) ? 3.f : -3.f), at.y});
    if (!done()) h.fail(what + ": not clean after " + std::to_string(kMaxRubs) + " rubs");
}

// ---- Pipes ---------------------------------------------------------------------------------------

// The nearest point of the way to `p`, as the index of the segment it lies on and the point.
std::pair<std::size_t, kiln::Vec2> nearestOnWay(const std::vector<kiln::Vec2>& way, kiln::Vec2 p) {
    std::size_t best = 0;
    kiln::Vec2 bestPoint = way.front();
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const kiln::Vec2 a = way[i], b = way[i + 1], ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.f;
        t = std::clamp(t, 0.f, 1.f);
        const kiln::Vec2 q = a + ab * t;
        const float d = q.distance(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            bestPoint = q;
        }
    }
    return {best, bestPoint};
}

// Where the finger goes to bring the cotton's centre onto a point of its popup. The joint holds the
// cotton where the finger took it (on screen, 50 above its centre in the popup's space) and its
// target is the finger raised by 50: so the cotton's centre follows the finger's own numbers, and is
// drawn 50 above it.
kiln::Vec2 fingerFor(kiln::Vec2 popupPoint) {
    return popupPoint;
}

bool cottonReady(const V::View& v, bool water) {
    const kiln::Layer* popup = water ? v.water->layer() : v.oil->layer();
    const kiln::Sprite* cotton = water ? v.water->cotton() : v.oil->cotton();
    return (water ? v.isOpen(V::Popup::Water) : v.isOpen(V::Popup::Oil)) && popup->scale() == 1.f &&
           cotton->opacity() == V::OpacityLive &&
           v.stage == (water ? V::Stage::WaterPipeOpen : V::Stage::OilPipeOpen);
}

void wipePipe(play::Harness& h, V* s, bool water) {
    const kiln::Layer* popup = water ? s->view().water->layer() : s->view().oil->layer();
    const kiln::Sprite* cotton = water ? s->view().water->cotton() : s->view().oil->cotton();
    const V::View v = s->view();
    const auto spots =
        water ? std::vector<const kiln::Sprite*>(v.water->spots().begin(), v.water->spots().end())
              : std::vector<const kiln::Sprite*>(v.oil->spots().begin(), v.oil->spots().end());
    const std::vector<kiln::Vec2>& way = water ? waterCottonWay() : oilCottonWay();

    // Pick the cotton up where it lies and take it back onto the way.
    h.press(recipe::world(popup, cotton->position()));
    h.tick();
    if (s->view().drag != (water ? V::Drag::WaterCotton : V::Drag::OilCotton))
        h.fail("the cotton was not picked up");
    // Along the way to its end, then back to its start: the finger rubs at every spot still there.
    const auto [segment, start] = nearestOnWay(way, cotton->position());
    std::vector<kiln::Vec2> visit;
    for (std::size_t i = segment + 1; i < way.size(); ++i)
        visit.push_back(way[i]);
    for (std::size_t i = way.size(); i-- > 0;)
        visit.push_back(way[i]);
    h.moveTo(fingerFor(start));
    for (kiln::Vec2 p : visit) {
        if (s->view().drag == V::Drag::None) break;
        h.moveTo(fingerFor(p));
        for (const kiln::Sprite* spot : spots) {
            if (spot->opacity() == 0 || spot->position().distance(p) > 1.f) continue;
            rub(
                h, fingerFor(p), [spot] { return spot->opacity() == 0; },
                water ? "rubbing a water spot" : "rubbing an oil spot");
        }
    }
    h.release();
    h.tick();
}

// ---- Wires ---------------------------------------------------------------------------------------

void joinWires(play::Harness& h, V* s) {
    // From each cut wire's left-hand end to its target.
    for (std::size_t i = 0; i < 3 && s->view().isOpen(V::Popup::Wires); ++i) {
        const FridgeWirePopup::WireEnd& end = FridgeWirePopup::kWireEnds[i];
        if (s->view().wiring->wires()[static_cast<std::size_t>(end.wire)]->opacity() != V::OpacityLive)
            continue;
        const kiln::Vec2 from{end.corner.x + FridgeWirePopup::kWireEndSize.width / 2,
                              end.corner.y + FridgeWirePopup::kWireEndSize.height / 2};
        const kiln::Vec2 to{end.target.x + FridgeWirePopup::kWireTargetSize.width / 2,
                            end.target.y + FridgeWirePopup::kWireTargetSize.height / 2};
        h.step("joining wire " + std::to_string(end.wire + 1));
        h.press(recipe::world(s, from));
        h.tick();
        h.moveTo(recipe::world(s, to));
        h.release();
        h.tick();
    }
}

// Each end to its own terminal; a popup reopened with its wires joined takes one join again.
void innerWires(play::Harness& h, V* s, int popup) {
    const auto& ends = popup == 1 ? FridgeInnerPlugPopup::kPlug1Ends : FridgeInnerPlugPopup::kPlug2Ends;
    const std::array<kiln::Sprite*, 3>& wires =
        popup == 1 ? s->view().upperPlug->wires() : s->view().lowerPlug->wires();
    bool joinedAny = false;
    for (std::size_t k = 0; k < ends.size() + 1; ++k) {
        const bool open =
            popup == 1 ? s->view().isOpen(V::Popup::UpperPlug) : s->view().isOpen(V::Popup::LowerPlug);
        if (!open || !takesTouches(s)) return;
        std::size_t i = ends.size();
        for (std::size_t j = 0; j < ends.size(); ++j)
            if (wires[j]->opacity() == V::OpacityLive) i = j;
        if (i == ends.size()) {
            if (joinedAny) return;
            i = 0;
        }
        h.step("joining an inner plug's wire");
        h.press(recipe::world(s, {ends[i].pick.x + 40.f, ends[i].pick.y + 50.f}));
        h.tick();
        h.moveTo(recipe::world(s, {ends[i].terminal.x + 50.f, ends[i].terminal.y + 50.f}));
        h.release();
        h.tick();
        joinedAny = true;
    }
}

// ---- Plug box ------------------------------------------------------------------------------------

// The choices below read the view taken before the gesture they choose (one view a frame: the loop
// asks every frame); only the gestures' own loops read the scene again as they go.

bool boxCalm(const V::View& v) {
    return v.isOpen(V::Popup::PlugBox) && v.box->layer()->scale() == 1.f && v.drag == V::Drag::None &&
           idle(v.box->screwdriver()) && idle(v.box->dish()) && idle(v.box->screwdriverThumb()) &&
           idle(v.box->spare()) && idle(v.box->cover());
}

// The screwdriver stands on a screw (it is parked far off screen otherwise, seated or not).
bool driverOnScrew(const V::View& v) {
    return v.box->seated() && v.box->screwWorked() >= 0 && v.box->screwdriver()->isVisible() &&
           v.box->screwdriver()->position().distance(
               v.box->screws()[static_cast<std::size_t>(v.box->screwWorked())]->position()) < 200.f;
}

// Swipes down on the seated screwdriver, a new touch each time, until it is no longer seated for
// this screw's turn.
void swipeDriver(play::Harness& h, V* s) {
    const kiln::Vec2 at = s->view().box->screwdriver()->position();
    h.press(recipe::world(s, {at.x, at.y + 50.f}));
    h.tick();
    h.moveTo(recipe::world(s, {at.x, at.y + 20.f}));
    h.release();
    h.tick();
}

// The tray's screwdriver carried until its bottom-left corner meets the screw (the refitting one is
// drawn 50 above the finger).
void seatDriver(play::Harness& h, V* s, int screw, bool refit) {
    const kiln::Vec2 home = s->view().box->screws()[static_cast<std::size_t>(screw)]->position();
    const float half = s->view().box->screwdriver()->boundingBox().size.width / 2;
    h.press(recipe::worldCentre(s->view().box->screwdriverThumb()));
    h.tick();
    const kiln::Vec2 to{home.x + half, home.y - (refit ? 50.f : 0.f)};
    const kiln::Vec2 from = h.finger();
    constexpr int kSteps = 80;
    for (int i = 1;
         i <= kSteps && (s->view().drag == V::Drag::DriverOut || s->view().drag == V::Drag::DriverIn); ++i)
        h.moveTo(from + (recipe::world(s, to) - from) * (static_cast<float>(i) / kSteps));
    h.release();
    h.tick();
}

// A carried screw sits 70 above the finger: the finger goes so that it meets the point.
void carryScrew(play::Harness& h, V* s, const kiln::Sprite* screw, kiln::Vec2 to, V::Drag mode) {
    h.press(recipe::worldCentre(screw));
    h.tick();
    const kiln::Vec2 from = h.finger();
    const kiln::Vec2 end = recipe::world(s, {to.x, to.y - 70.f});
    constexpr int kSteps = 80;
    for (int i = 1; i <= kSteps && s->view().drag == mode; ++i)
        h.moveTo(from + (end - from) * (static_cast<float>(i) / kSteps));
    h.release();
    h.tick();
}

// One gesture of the screws' way out; false while the box is busy.
bool screwsOut(play::Harness& h, V* s, const V::View& v) {
    if (v.box->screwWorked() >= 0 && v.box->states()[static_cast<std::size_t>(v.box->screwWorked())] == 1) {
        if (v.box->dish()->position().distance(V::dishPlace(false)) > 1.f) return false;
        carryScrew(h, s, v.box->screws()[static_cast<std::size_t>(v.box->screwWorked())],
                   v.box->dish()->position(), V::Drag::LooseScrew);
        return true;
    }
    if (driverOnScrew(v)) {
        swipeDriver(h, s);
        return true;
    }
    for (std::size_t i = 0; i < v.box->screws().size(); ++i)
        if (v.box->states()[i] == 0 && v.box->screwdriverThumb()->opacity() == V::OpacityLive) {
            seatDriver(h, s, static_cast<int>(i), false);
            return true;
        }
    return false;
}

bool screwsBack(play::Harness& h, V* s, const V::View& v) {
    if (v.box->refitting() && driverOnScrew(v)) {
        swipeDriver(h, s);
        return true;
    }
    if (v.box->refitting()) {
        if (v.box->screwdriverThumb()->opacity() != V::OpacityLive) return false;
        seatDriver(h, s, v.box->screwWorked(), true);
        return true;
    }
    if (v.box->spare()->opacity() != V::OpacityLive) return false;
    // The nearest open hole, so that the way there crosses no other.
    const kiln::Vec2 spare = v.box->spare()->position();
    int best = -1;
    for (std::size_t i = 0; i < v.box->screws().size(); ++i)
        if (v.box->states()[i] == 2 &&
            (best < 0 || v.box->screws()[i]->position().distance(spare) <
                             v.box->screws()[static_cast<std::size_t>(best)]->position().distance(spare)))
            best = static_cast<int>(i);
    if (best < 0) return false;
    carryScrew(h, s, v.box->spare(), v.box->screws()[static_cast<std::size_t>(best)]->position(),
               V::Drag::SpareScrew);
    return true;
}

bool plugBox(play::Harness& h, V* s, const V::View& v) {
    if (!boxCalm(v)) return false;
    switch (v.stage) {
    case V::Stage::ScrewsOut:
        return screwsOut(h, s, v);
    case V::Stage::CoverOn: {
        h.step("swiping the cover off");
        const kiln::Vec2 from = designPoint(V::kPoints.coverHint.from);
        h.press(recipe::world(s, from));
        h.tick();
        h.moveTo(recipe::world(s, {from.x + 62.f, from.y}));
        h.release();
        h.tick();
        return true;
    }
    case V::Stage::UpperPlug:
    case V::Stage::LowerPlug:
        h.step("tapping an inner plug");
        h.tap(
            recipe::worldCentre(v.stage == V::Stage::UpperPlug ? v.box->innerPlug(1) : v.box->innerPlug(2)));
        h.tick();
        return true;
    case V::Stage::CoverBack: {
        h.step("putting the cover back");
        h.press(recipe::world(s, designPoint(V::kPoints.coverBackHint.from)));
        h.tick();
        const kiln::Vec2 from = h.finger(), to = recipe::world(s, designPoint(V::kCoverHome));
        constexpr int kSteps = 60;
        for (int i = 1; i <= kSteps && s->view().drag == V::Drag::CoverBack; ++i)
            h.moveTo(from + (to - from) * (static_cast<float>(i) / kSteps));
        h.release();
        h.tick();
        return true;
    }
    case V::Stage::ScrewsBack:
        return screwsBack(h, s, v);
    default:
        return false;
    }
}

// ---- Vacuum and broom ----------------------------------------------------------------------------

void vacuum(play::Harness& h, V* s) {
    h.step("vacuuming");
    h.press(recipe::world(s, designPoint(V::kPoints.vacuumHint.from)));
    h.tick();
    // The suction area sits above the pipe's box, from its left edge: the finger stays below the mark.
    for (std::size_t i = 0;
         i < s->view().cleaning->machineMarks().size() && s->view().drag == V::Drag::VacuumPipe; ++i) {
        const kiln::Sprite* dust = s->view().cleaning->machineMarks()[i];
        if (dust->opacity() == 0) continue;
        const float half = s->view().cleaning->pipe()->boundingBox().size.width / 2;
        const kiln::Vec2 at = dust->position();
        const kiln::Vec2 finger = recipe::world(s, {at.x + half - 50.f, at.y - 128.f - 40.f});
        h.moveTo(finger);
        rub(
            h, finger, [dust] { return dust->opacity() == 0; }, "vacuuming a dust mark");
    }
    h.release();
    h.tick();
}

void sweep(play::Harness& h, V* s) {
    h.step("sweeping");
    h.press(recipe::worldCentre(s->view().cleaning->brush()));
    h.tick();
    if (s->view().drag != V::Drag::Broom) h.fail("the broom was not picked up");
    // The broom is carried 50 above the finger and works the first mark its box meets: marks 1 to 3
    // under the broom's middle, mark 4 from below, the broom's top under mark 3.
    const float height = s->view().cleaning->brush()->boundingBox().size.height;
    const float below =
        height * s->view().cleaning->brush()->anchor().y; // of the box, under the broom's position
    for (std::size_t i = 0; i < 4 && s->view().drag == V::Drag::Broom; ++i) {
        const kiln::Sprite* mark = s->view().cleaning->floorMarks()[i];
        if (mark->opacity() == 0) continue;
        const kiln::Rect box = mark->boundingBox();
        float y = box.midY() - 50.f - (height / 2 - below);
        if (i == 3) y = box.minY() + 5.f - 50.f - (height - below);
        const kiln::Vec2 finger = recipe::world(s, {box.midX(), y});
        h.moveTo(finger);
        rub(
            h, finger, [mark] { return mark->opacity() == 0; }, "sweeping a dirt mark");
    }
    h.release();
    h.tick();
}

// The next gesture of the stage the scene stands in; false when there is none to make yet.
bool nextGesture(play::Harness& h, V* s, const V::View& v) {
    switch (v.stage) {
    case V::Stage::WaterPipeDirty:
    case V::Stage::OilPipeDirty:
        if (v.anyPopupOpen()) return false;
        h.step("tapping a pipe's dirt");
        h.tap(recipe::worldCentre(v.stage == V::Stage::WaterPipeDirty ? v.fridgeDirt[0] : v.oilDirtMark));
        h.tick();
        return true;
    case V::Stage::WaterPipeOpen:
    case V::Stage::OilPipeOpen:
        if (!cottonReady(v, v.stage == V::Stage::WaterPipeOpen)) return false;
        wipePipe(h, s, v.stage == V::Stage::WaterPipeOpen);
        return true;
    case V::Stage::WiresCut:
    case V::Stage::PlugBoxBurnt:
        if (v.isOpen(V::Popup::PlugBox)) return plugBox(h, s, v);
        if (v.isOpen(V::Popup::Wires)) {
            if (v.wiring->layer()->scale() != 1.f) return false;
            joinWires(h, s);
            return true;
        }
        if (v.anyPopupOpen()) return false;
        if (v.stage == V::Stage::WiresCut && v.crackWireMark->opacity() == V::OpacityLive) {
            h.step("tapping the cut wires");
            h.tap(recipe::worldCentre(v.crackWireMark));
            h.tick();
            return true;
        }
        if (v.stage == V::Stage::PlugBoxBurnt && v.crackPlugMark->opacity() == V::OpacityLive) {
            h.step("tapping the plug box");
            h.tap(recipe::world(s, recipe::centreOf(v.crackPlugMark)));
            h.tick();
            return true;
        }
        return false;
    case V::Stage::UpperPlugWiring:
    case V::Stage::LowerPlugWiring: {
        const int n = v.stage == V::Stage::UpperPlugWiring ? 1 : 2;
        if (!(n == 1 ? v.isOpen(V::Popup::UpperPlug) : v.isOpen(V::Popup::LowerPlug)) ||
            (n == 1 ? v.upperPlug->layer() : v.lowerPlug->layer())->scale() != 1.f)
            return false;
        innerWires(h, s, n);
        return true;
    }
    case V::Stage::UpperPlug:
    case V::Stage::LowerPlug:
    case V::Stage::CoverBack:
    case V::Stage::ScrewsBack:
        return v.isOpen(V::Popup::PlugBox) && plugBox(h, s, v);
    case V::Stage::Vacuum:
        if (!v.cleaning->vacuumShown() || !idle(v.cleaning->pipe()) || !idle(v.cleaning->machine()) ||
            v.cleaning->pipe()->opacity() != V::OpacityLive)
            return false;
        vacuum(h, s);
        return true;
    case V::Stage::Broom:
        if (!v.cleaning->broomShown() || !idle(v.cleaning->brush()) ||
            v.cleaning->brush()->opacity() != V::OpacityLive)
            return false;
        sweep(h, s);
        return true;
    default:
        return false;
    }
}

// The whole scene takes about two minutes of play; this is ample and still bounded.
constexpr double kSceneBudget = 600.0;

} // namespace

const std::vector<kiln::Vec2>& waterCottonWay() {
    static const std::vector<kiln::Vec2> way{{735, 601}, {735, 590}, {415, 590}, {411, 464}, {415, 370},
                                             {225, 370}, {225, 279}, {524, 284}, {524, 161}, {705, 161}};
    return way;
}

const std::vector<kiln::Vec2>& oilCottonWay() {
    static const std::vector<kiln::Vec2> way{{202, 608}, {202, 561}, {467, 561}, {558, 561},
                                             {558, 478}, {728, 478}, {728, 402}, {724, 293},
                                             {434, 293}, {434, 234}, {434, 153}, {248, 153}};
    return way;
}

void installFridgePanelRecipes(play::Recipes& recipes) {
    recipes.add(kPanel, playFridgeBackPanel);
}

void playFridgeBackPanel(play::Harness& h) {
    playFridgeBackPanelUntil(h, [] { return false; });
}

void playFridgeBackPanelUntil(play::Harness& h, const std::function<bool()>& stop) {
    if (!panel(h)) h.fail("the back panel is not running");
    const double end = h.now() + kSceneBudget;
    while (V* s = panel(h)) {
        if (stop()) return;
        const V::View v = s->view();
        if (h.now() > end)
            h.fail("the back panel did not come to its end at stage " +
                   std::to_string(static_cast<int>(v.stage)));
        const bool ready = takesTouches(s) && v.drag == V::Drag::None;
        if (!ready || !nextGesture(h, s, v)) h.tick();
    }
}
