/*
 * Runs a close-up in which the player takes a pipe assembly apart and rebuilds it: screws, cover
 * plates and broken rods come off, then new rods, the plates and the screws go back in. Progress
 * has no step counter; it is read back from the tags and opacities of the sprites, where opacity 0
 * marks an empty place. A touch picks up a panel piece, moves test it against its places, and the
 * callbacks after a fit give the next hint or call setPanel for the next batch. One sprite,
 * dragSprite, shows whatever is carried and also the screwdriver standing on a screw.
 */
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <array>
#include <string>

namespace {

using P = Wrenly_Phase2_PipeRepair;

// Per rod position: the rod, its front support (z 3) and its back support (z 1).
struct RodPlace {
    kiln::Vec2 rod, front, back;
};
// In design units. Entries 1 and 2 are the rods that start broken; buildLayout and onTouchesBegan
// name those two indices directly, so reordering this table means changing them too.
constexpr RodPlace kRodPlaces[P::kRods] = {
    {{308.49f, 445.27f}, {309.49f, 445.27f}, {309.49f, 444.27f}},
    {{418.31f, 450.26f}, {419.31f, 446.27f}, {420.31f, 447.26f}},
    {{531.13f, 449.26f}, {534.12f, 442.27f}, {534.12f, 442.27f}},
    {{647.93f, 451.26f}, {649.93f, 441.27f}, {650.93f, 442.27f}},
    {{741.78f, 448.26f}, {742.78f, 441.27f}, {740.78f, 442.27f}},
};
constexpr const char* kRod = "p2_Pipe_Rod.png";
constexpr kiln::Vec2 kPlatesAt[2] = {{531.13f, 574.06f}, {532.12f, 310.49f}};
constexpr kiln::Vec2 kScrewsAt[P::kScrews] = {
    {312.49f, 583.04f}, {757.75f, 585.04f}, {759.75f, 299.51f}, {316.48f, 297.51f}};
constexpr float kScrewShift = 22.f; // px left of the scaled x
// The close-up's step points, in step order: where the carried screwdriver engages each screw to
// loosen it (design units), the turn hint that starts off the engaged screwdriver and runs up while
// loosening, and for tightening the same points shifted left with the hint running down (px). Each
// turn moves the screwdriver kTurnShift px left (loosening) or right (tightening).
struct Points {
    std::array<kiln::Vec2, P::kScrews> loosening;
    kiln::Vec2 turnHintFrom;
    kiln::Vec2 loosenHintBy;
    float tighteningShift;
    kiln::Vec2 tightenHintBy;
};
constexpr Points kPoints{
    .loosening = {{{179.55f, 517.88f}, {621.82f, 517.88f}, {623.82f, 232.35f}, {180.55f, 232.35f}}},
    .turnHintFrom = {-30.f, -10.f},
    .loosenHintBy = {-10.f, 50.f},
    .tighteningShift = 25.f,
    .tightenHintBy = {10.f, -50.f},
};
// Applied after scaling, like tighteningShift. At scale 1, screw 0 is engaged at x 179.55 and
// three loosening turns end at 155.55; tightening starts at 154.55 and ends at 178.55. The third
// turn begins 16 px off the engage point, so kEngageBox has to reach at least that far to each
// side.
constexpr float kTurnShift = 8.f;

struct PanelPiece {
    const char* picture; // what the panel shows
    const char* carried; // what the finger carries
    kiln::Vec2 at;
    float scale;
    bool mirrored;
};
// The index identifies a piece: kBatches, pieceKind, showHint and the plate lookup (index - 3)
// depend on this order. Pieces 1 and 3 can share one spot because setPanel shows a single batch at
// a time.
constexpr PanelPiece kPanel[P::kPanelPieces] = {
    {"p2_Pipe_PanelTool_2.png", "p2_Pipe_Sckru_Driver_1.png", {463.24f, 70.88f}, 1.f, false},
    {"p2_Pipe_PanelTool_1.png", kRod, {281.54f, 69.88f}, 1.f, false},
    {"p2_Pipe_PanelTool_1.png", kRod, {638.95f, 69.88f}, 1.f, false},
    {"p2_Pipe_Plate_1.png", "p2_Pipe_Plate_1.png", {281.54f, 69.88f}, 0.5f, false},
    {"p2_Pipe_Plate_2.png", "p2_Pipe_Plate_2.png", {638.95f, 69.88f}, 0.5f, false},
    {"p2_Pipe_Sckru_4.png", "p2_Pipe_Sckru_4.png", {210.65f, 64.89f}, 1.f, true},
    {"p2_Pipe_Sckru_4.png", "p2_Pipe_Sckru_4.png", {369.39f, 64.89f}, 1.f, true},
    {"p2_Pipe_Sckru_4.png", "p2_Pipe_Sckru_4.png", {526.13f, 64.89f}, 1.f, true},
    {"p2_Pipe_Sckru_4.png", "p2_Pipe_Sckru_4.png", {708.83f, 64.89f}, 1.f, true},
    {"p2_Pipe_PanelTool_2.png", "p2_Pipe_Sckru_Driver_1.png", {463.24f, 70.88f}, 1.f, false},
};
// Panel batches: the pieces each offers and the hint that follows it.
struct Batch {
    int first, last, hint;
};
// Indexed by the batch number given to setPanel, with both ends of a range included. Batch 0
// offers nothing: its first index of -1 fails the i >= 0 test in the loop there, so the panel just
// goes down and stays empty.
constexpr Batch kBatches[6] = {{-1, -1, 0}, {0, 0, 1}, {1, 2, 4}, {3, 4, 5}, {5, 8, 6}, {9, 9, 7}};
constexpr float kPanelDownY = -200.f; // px: waiting below the screen
constexpr float kPanelUpY = 0.f;      // px: offering its pieces

constexpr kiln::Vec2 kOilAt{-130.f, 352.22f};
constexpr float kOilDrop = 150.f; // px below
constexpr int kOilFrames = 15;

constexpr float kFallBelow = -200.f; // px
constexpr float kRodSlide = 40.f;    // px

std::string screwPicture(int n) {
    return "p2_Pipe_Sckru_" + std::to_string(n) + ".png";
}

// What the panel offers at each index: the screwdriver to loosen, two rods, two plates, four
// screws and the screwdriver again to tighten.
enum class Piece { LooseningDriver, Rod, Plate, Screw, TighteningDriver };
constexpr int kLooseningDriver = 0;
constexpr int kTighteningDriver = 9;
// Expects a valid panel index. A dragIndex of -1 would come out as Rod, which is why
// onTouchesMoved leaves before asking when nothing is carried.
Piece pieceKind(int index) {
    if (index == kLooseningDriver) return Piece::LooseningDriver;
    if (index <= 2) return Piece::Rod;
    if (index <= 4) return Piece::Plate;
    if (index <= 8) return Piece::Screw;
    return Piece::TighteningDriver;
}

kiln::Rect boxAround(kiln::Vec2 c, float side) {
    return {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
}

} // namespace

kiln::Scene* Wrenly_Phase2_PipeRepair::createScene() {
    return makeScene<Wrenly_Phase2_PipeRepair>(kClassName);
}

kiln::Vec2 Wrenly_Phase2_PipeRepair::looseningPoint(int k) {
    return {kPoints.loosening[k].x * POSX(), kPoints.loosening[k].y * POSY()};
}

kiln::Vec2 Wrenly_Phase2_PipeRepair::tighteningPoint(int k) {
    return {kPoints.loosening[k].x * POSX() - kPoints.tighteningShift, kPoints.loosening[k].y * POSY()};
}

// The piece is a child of the panel, while the carried sprite is placed in the scene's own space,
// hence the way through world coordinates. The result holds for where the panel stands at the
// moment of the call.
kiln::Vec2 Wrenly_Phase2_PipeRepair::panelPieceAt(int i) const {
    return toNodeSpace(piecePanel->toWorldSpace(panelPieces[i]->position()));
}

// Gives the hint that belongs to a piece put back on the panel. Piece 6 lies in batch 4 (5 to 8),
// so it gives hint 6; an index in no batch gives 0, which shows nothing.
int Wrenly_Phase2_PipeRepair::hintForPiece(int i) {
    for (int b = 1; b < 6; ++b)
        if (i >= kBatches[b].first && i <= kBatches[b].last) return kBatches[b].hint;
    return 0;
}

// Works the step out from the sprites, so the order of the tests matters. Plates and rods waiting
// for a tap are tested before the missing parts, because a plate already tapped off has opacity 0
// too and would otherwise read as PlatesBack while its neighbour still hangs there.
Wrenly_Phase2_PipeRepair::Stage Wrenly_Phase2_PipeRepair::stage() const {
    auto any = [](const auto& list, auto test) {
        for (const auto& part : list)
            if (test(part.get())) return true;
        return false;
    };
    auto tapNow = [](const kiln::Sprite* s) { return s->tag() == kTapNow; };
    auto missing = [](const kiln::Sprite* s) { return s->opacity() == 0; };
    auto loose = [](const kiln::Sprite* s) { return s->opacity() != kTight; };
    if (!any(plateScrews, loose)) return Stage::Finale;
    if (any(coverPlates, tapNow)) return Stage::PlatesOff;
    if (any(pipeRods, tapNow)) return Stage::RodsOff;
    // The plates keep their tag once tapped off: from then on the parts go back in.
    if (coverPlates[0]->tag() != kRemoved) return Stage::Loosening;
    if (any(pipeRods, missing)) return Stage::NewRods;
    if (any(coverPlates, missing)) return Stage::PlatesBack;
    if (any(plateScrews, missing)) return Stage::ScrewsBack;
    return Stage::Tightening;
}

// The fixed parts are checked as well as the carried sprite and the panel, because their callbacks
// open the next step. A rod still sliding into place, for example, has not yet called setPanel for
// the plates.
bool Wrenly_Phase2_PipeRepair::takesInput() const {
    if (!kiln::input().isEnabled() || !gateOpen() || !idle(dragSprite) || !idle(piecePanel)) return false;
    auto still = [](const auto& list) {
        for (const auto& part : list)
            if (!idle(part.get())) return false;
        return true;
    };
    return still(pipeRods) && still(coverPlates) && still(plateScrews);
}

bool Wrenly_Phase2_PipeRepair::driverOnScrew() const {
    return idle(dragSprite) && dragSprite->position() != kParked;
}

kiln::Vec2 Wrenly_Phase2_PipeRepair::driverPoint() const {
    return toWorldSpace(dragSprite->boundingBox().center());
}

int Wrenly_Phase2_PipeRepair::offeredPiece() const {
    for (int i = 0; i < kPanelPieces; ++i)
        if (panelPieces[i]->opacity() == 255) return i;
    return -1;
}

kiln::Vec2 Wrenly_Phase2_PipeRepair::panelPoint(int i) const {
    return piecePanel->toWorldSpace(panelPieces[i]->boundingBox().center());
}

// Looks for a place by the same rules as the drop methods. A rod or screw fits whichever place is
// empty, so the first one is taken; plates 3 and 4 fit only cover plates 0 and 1. The screwdriver
// goes to the first screw with opacity 255. The result is empty when no such screw or place is
// left.
std::optional<kiln::Vec2> Wrenly_Phase2_PipeRepair::fingerOnPlace(int i) const {
    auto first = [](const auto& list, int opacity) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k]->opacity() == opacity) return static_cast<int>(k);
        return -1;
    };
    kiln::Vec2 place;
    if (i == 0 || i == 9) {
        const int k = first(plateScrews, 255);
        if (k < 0) return std::nullopt;
        place = i == 0 ? looseningPoint(k) : tighteningPoint(k);
    } else if (i <= 2) {
        const int r = first(pipeRods, 0);
        if (r < 0) return std::nullopt;
        place = pipeRods[r]->position();
    } else if (i <= 4) {
        place = coverPlates[i - 3]->position();
    } else {
        const int k = first(plateScrews, 0);
        if (k < 0) return std::nullopt;
        place = plateScrews[k]->position();
    }
    // The piece rides above the finger.
    return toWorldSpace(place - kiln::Vec2{0.f, kCarryAbove});
}

std::optional<kiln::Vec2> Wrenly_Phase2_PipeRepair::tapPoint() const {
    for (const auto& plate : coverPlates)
        if (plate->tag() == kTapNow) return toWorldSpace(plate->boundingBox().center());
    for (const auto& rod : pipeRods)
        if (rod->tag() == kTapNow) return toWorldSpace(rod->boundingBox().center());
    return std::nullopt;
}

bool Wrenly_Phase2_PipeRepair::init() {
    if (!TagStepScene::init()) return false;
    // A cancelled touch ends as a lifted finger does: a carried piece goes back to the panel.
    letGoOnCancel();
    buildLayout();
    return true;
}

// Nothing advances per frame: touches and action callbacks move the scene on, and buildLayout
// plays the opening line itself.
void Wrenly_Phase2_PipeRepair::update(float) {}
void Wrenly_Phase2_PipeRepair::Start_Vocal(float) {}

// The z values stack the assembly: back support 1, rod 2, front support 3, plates 5, screws 6,
// then the panel at 8 and the carried piece at 10, so a piece under the finger passes over the
// parts and the panel.
void Wrenly_Phase2_PipeRepair::buildLayout() {
    const kiln::Size window = kiln::director().windowSize();
    const kiln::Vec2 centre{window.width * 0.5f, window.height * 0.5f};
    bgSprite = spriteAt(this, "p2_Fan_BG_1.png", centre, 0);
    bgSprite2 = spriteAt(this, "p2_Pipe_BG.png", centre, 0);

    for (int r = 0; r < kRods; ++r) {
        pipeRods[r] = sprite(this, kRod, kRodPlaces[r].rod, 2);
        rodSupports[2 * r] = sprite(this, "p2_Pipe_Rod_Support_1.png", kRodPlaces[r].front, 3);
        rodSupports[2 * r + 1] = sprite(this, "p2_Pipe_Rod_Support_2.png", kRodPlaces[r].back, 1);
    }
    pipeRods[1]->setPicture("p2_Pipe_Rod_Broken_2.png");
    pipeRods[2]->setPicture("p2_Pipe_Rod_Broken_1.png");

    for (int p = 0; p < 2; ++p)
        coverPlates[p] =
            sprite(this, p == 0 ? "p2_Pipe_Plate_1.png" : "p2_Pipe_Plate_2.png", kPlatesAt[p], 5);
    for (int k = 0; k < kScrews; ++k) {
        plateScrews[k] = sprite(this, screwPicture(1), kScrewsAt[k], 6);
        // The shift is taken off after sprite() has placed the screw, so it stays 22 px at
        // whatever scale. At scale 1, screw 0 ends up at x 312.49 - 22 = 290.49.
        plateScrews[k]->setPositionX(plateScrews[k]->positionX() - kScrewShift);
        plateScrews[k]->setScaleX(-plateScrews[k]->scaleX());
        turnCounts[k] = 0;
    }
    grab = Grab::None;

    piecePanel = spriteAt(this, "CommonPanel.png", {window.width * 0.5f, kPanelDownY}, 8);
    // Anchored at its bottom edge, so a y of 0 sets the panel flush with the bottom of the screen
    // and -200 puts that edge 200 px below it.
    piecePanel->setAnchor({0.5f, 0.f});
    for (int i = 0; i < kPanelPieces; ++i) {
        panelPieces[i] = sprite(piecePanel, kPanel[i].picture, kPanel[i].at, 0);
        panelPieces[i]->setScale(kPanel[i].scale);
        if (kPanel[i].mirrored) panelPieces[i]->setScaleX(-kPanel[i].scale);
        // Pieces start invisible. Opacity 255 is what makes one available to a touch, and setPanel
        // gives it to the current batch only.
        panelPieces[i]->setOpacity(0);
    }

    // The picture given here is just a start value; onTouchesBegan sets the right one at each
    // pick-up.
    dragSprite = spriteAt(this, "UI_Menu.png", kParked, 10);

    oilStream =
        spriteAt(this, "p2_Pipe_LiquidAnim_1.png", {kOilAt.x * POSX(), kOilAt.y * POSY() - kOilDrop}, 0);
    oilStream->setAnchor({0.f, 0.5f});
    oilStream->setRotation(30.f);
    oilStream->setOpacity(0);
    std::vector<std::string> frames;
    for (int f = 1; f <= kOilFrames; ++f)
        frames.push_back("p2_Pipe_LiquidAnim_" + std::to_string(f) + ".png");
    // The 15 frames of 0.1 s loop every 1.5 s from the start, unseen at opacity 0, so finale only
    // has to make the stream visible and move it.
    if (kiln::Animation* flow = kiln::Animation::create(frames, 0.1f))
        oilStream->runAction(kiln::RepeatForever::create(kiln::Animate::create(flow)));

    createMenuButton();
    createHintHand();
    setPanel(1);
    PlayVocal(this, "Remove the screws.mp3", 0.f);
}

// Runs two actions side by side on the panel. The first takes it down in 1 s and then swaps the
// visible pieces, so the swap happens below the screen; the second waits out that second, brings
// the panel up and gives the hint at 2 s. The two durations have to stay equal, or the panel would
// rise before it has finished going down. An unknown batch is treated like batch 0.
void Wrenly_Phase2_PipeRepair::setPanel(int batch) {
    const kiln::Size window = kiln::director().windowSize();
    const bool known = batch >= 0 && batch <= 5;
    const Batch offer = known ? kBatches[batch] : kBatches[0];
    piecePanel->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(1.f, {window.width * 0.5f, kPanelDownY}), kiln::Callback::create([this, offer] {
            for (auto& piece : panelPieces)
                piece->setOpacity(0);
            for (int i = offer.first; i >= 0 && i <= offer.last; ++i)
                panelPieces[i]->setOpacity(255);
        })));
    if (!known || batch == 0) return;
    piecePanel->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f), kiln::MoveTo::create(1.f, {window.width * 0.5f, kPanelUpY}),
        kiln::Callback::create([this, offer] { setIndication(offer.hint); })));
}

int Wrenly_Phase2_PipeRepair::firstScrewWithOpacity(int opacity) const {
    for (int k = 0; k < kScrews; ++k)
        if (plateScrews[k]->opacity() == opacity) return k;
    return -1;
}

// Hides the hand first because several cases of showHint draw nothing; without it, a request such
// as 0 would leave the previous hint on the screen.
void Wrenly_Phase2_PipeRepair::setIndication(int n) {
    hideHand();
    showHint(n);
}

void Wrenly_Phase2_PipeRepair::showHint(int n) {
    auto first = [](const auto& list, auto test) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (test(list[i].get())) return static_cast<int>(i);
        return -1;
    };
    auto tagged = [](kiln::Sprite* s) { return s->tag() == kTapNow; };
    auto missing = [](kiln::Sprite* s) { return s->opacity() == 0; };
    auto inPlace = [](kiln::Sprite* s) { return s->opacity() == 255; };
    switch (n) {
    case 1:
    case 7: {
        // When no screw is in place the hint falls back to screw 0. That happens after the last
        // screw comes out, where loosen asks for hint 1 and then replaces it with hint 2 at once.
        const int screw = first(plateScrews, inPlace);
        glideHand(panelPieceAt(n == 1 ? 0 : 9), plateScrews[screw < 0 ? 0 : screw]->position(), 1.f);
        break;
    }
    case 2: {
        // Falls back to plate 0, which loosen relies on: it asks for this hint just before it tags
        // the plates.
        const int plate = first(coverPlates, tagged);
        pulseHand(coverPlates[plate < 0 ? 0 : plate]->position());
        break;
    }
    case 3: {
        const int rod = first(pipeRods, tagged);
        pulseHand(pipeRods[rod < 0 ? 0 : rod]->position());
        break;
    }
    case 4: {
        const int from = panelPieces[1]->opacity() == 255 ? 1 : panelPieces[2]->opacity() == 255 ? 2 : 0;
        const int rod = first(pipeRods, missing);
        if (rod < 0) break; // every rod is in place: nothing to point at, the hand stays hidden
        glideHand(panelPieceAt(from), pipeRods[rod]->position(), 1.f);
        break;
    }
    case 5: {
        int plate = first(coverPlates, missing);
        if (plate < 0) plate = 0;
        glideHand(panelPieceAt(3 + plate), coverPlates[plate]->position(), 1.f);
        break;
    }
    case 6: {
        int from = 0;
        for (int i = 5; i <= 8; ++i)
            if (panelPieces[i]->opacity() == 255) {
                from = i;
                break;
            }
        const int screw = first(plateScrews, missing);
        if (screw < 0) break; // every screw is in place: the hand stays hidden
        glideHand(panelPieceAt(from), plateScrews[screw]->position(), 1.f);
        break;
    }
    case 8:
    case 9: {
        // Starts from where the screwdriver stands now, so the hint follows it as the turns shift
        // it sideways.
        const kiln::Vec2 start = dragSprite->position() + kPoints.turnHintFrom;
        const kiln::Vec2 by = n == 8 ? kPoints.loosenHintBy : kPoints.tightenHintBy;
        glideHandBy(start, by, 1.f);
        break;
    }
    default:
        break; // hidden
    }
}

// The tests run in a fixed order: the placed screwdriver, then a carried sprite still moving, then
// the panel, and last the plates and rods waiting to be tapped. The screwdriver comes first
// because it lies above the parts; a touch on it should not knock off what is underneath.
bool Wrenly_Phase2_PipeRepair::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One piece at a time: a second finger while one carries a piece or holds the screwdriver is
    // refused. Taken, it would leave the carried piece hanging where it is, gone from the panel, and
    // the next touch on it would take it for the screwdriver.
    if (dragIndex != -1 || grab != Grab::None) return false;
    takeTouch(touch);
    dragIndex = -1;
    grab = Grab::None;
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;

    if (idle(dragSprite) && touchIn(dragSprite)) {
        // The placed screwdriver: the next move turns it.
        TapSound();
        setIndication(0);
        // The tag tells the two uses of the screwdriver apart. tighten sets it when the first
        // screw is engaged again; until then a touch on the screwdriver means loosening.
        if (dragSprite->tag() == kTightening)
            grab = Grab::Tightening;
        else
            grab = Grab::Loosening;
        return true;
    }
    // dragSprite is shared, so nothing can be picked up or tapped off while it glides home,
    // settles onto a place or makes a turn.
    if (!idle(dragSprite)) return true;

    const kiln::Vec2 inPanel = piecePanel->toNodeSpace(touch->location());
    for (int i = 0; i < kPanelPieces; ++i) {
        kiln::Sprite* piece = panelPieces[i].get();
        if (piece->opacity() != 255 || !piece->boundingBox().containsPoint(inPanel)) continue;
        TapSound();
        setIndication(0);
        dragIndex = i;
        piece->setOpacity(0);
        dragSprite->setPicture(kPanel[i].carried);
        dragSprite->setPosition(touchPoint);
        // Clears what the last carry left behind, such as the mirrored x scale of a screw. It also
        // makes a plate shown at 0.5 on the panel full size under the finger.
        dragSprite->setScale(1.f);
        if (kPanel[i].mirrored) dragSprite->setScaleX(piece->scaleX());
        return true;
    }

    for (auto& plate : coverPlates) {
        if (plate->tag() != kTapNow || !touchIn(plate.get())) continue;
        tapOff(plate.get());
        setIndication(2);
        bool more = false;
        for (auto& other : coverPlates)
            more = more || other->tag() == kTapNow;
        if (!more) {
            // The rods become tappable only once both plates are off. Tagging them in the same
            // touch leaves stage() no gap in which neither plates nor rods are waiting.
            pipeRods[1]->setTag(kTapNow);
            pipeRods[2]->setTag(kTapNow);
            setIndication(3);
        }
        return true;
    }

    for (auto& rod : pipeRods) {
        if (rod->tag() != kTapNow || !touchIn(rod.get())) continue;
        tapOff(rod.get());
        // Has to follow tapOff, which copies the current texture: set earlier, the intact rod
        // would be seen falling instead of the broken one.
        rod->setPicture(kRod); // the new rod goes here, still invisible
        setIndication(3);
        bool more = false;
        for (auto& other : pipeRods)
            more = more || other->tag() == kTapNow;
        if (!more) {
            setIndication(0);
            // Moves the two empty places 40 px right, once, after both broken rods are gone. The
            // new rods are dropped there, and dropRod slides each back by the same 40 px, so they
            // end where the broken ones were.
            for (int r : {1, 2})
                pipeRods[r]->setPositionX(pipeRods[r]->positionX() + kRodSlide);
            PlayVocal(this, "Fix the new parts.mp3", 1.f);
            setPanel(2);
        }
        return true;
    }
    return true;
}

// Used for both plates and rods. The hidden original keeps its position and gets opacity 0, which
// is what the drop methods later look for when a new part is carried over; removing it would lose
// the place. The falling copy removes itself after 1 s.
void Wrenly_Phase2_PipeRepair::tapOff(kiln::Sprite* part) {
    // A copy of the part falls out of the screen; the part itself stays, invisible, as its place.
    if (kiln::Sprite* copy = kiln::Sprite::createWithTexture(part->texture())) {
        copy->setPosition(part->position());
        addChild(copy, 5);
        copy->runAction(kiln::Sequence::create(kiln::MoveTo::create(1.f, {part->positionX(), kFallBelow}),
                                               kiln::RemoveSelf::create()));
    }
    PlaySFX("matel plate put in plate.mp3");
    part->setTag(kRemoved);
    part->setOpacity(0);
    setParticle(part->position(), 0.f, false);
    AppreciationVocal();
}

// Places are tested on each move, not on release, so a piece snaps in as soon as it comes near
// enough. A screwdriver standing on a screw does not follow the finger: with dragIndex at -1, the
// move only triggers a turn if onTouchesBegan set grab.
void Wrenly_Phase2_PipeRepair::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (dragIndex == -1) {
        if (grab == Grab::Loosening)
            loosen();
        else if (grab == Grab::Tightening)
            tighten();
        return;
    }
    // Hidden while a piece is carried. The methods that accept a piece show it again, and so does
    // onTouchesEnded when the piece is let go elsewhere.
    menuButton->setVisible(false);
    dragSprite->setPosition(touchPoint + kiln::Vec2{0.f, kCarryAbove});
    if (grab == Grab::Loosening) {
        loosen();
    } else if (grab == Grab::Tightening) {
        tighten();
    } else {
        switch (pieceKind(dragIndex)) {
        case Piece::LooseningDriver:
            loosen();
            break;
        case Piece::Rod:
            dropRod();
            break;
        case Piece::Plate:
            dropPlate();
            break;
        case Piece::Screw:
            dropScrew();
            break;
        case Piece::TighteningDriver:
            tighten();
            break;
        }
    }
}

// Tests the box around the screwdriver against the engage points, not against the screws
// themselves, and takes the first match. screw is written only when the result is true.
bool Wrenly_Phase2_PipeRepair::engage(bool tightening, int& screw) {
    const kiln::Rect box = boxAround(dragSprite->position(), kEngageBox);
    for (int k = 0; k < kScrews; ++k) {
        const kiln::Vec2 point = tightening ? tighteningPoint(k) : looseningPoint(k);
        // Only a screw in place engages, however the driver stands: right on a point (where the box
        // holds it too) as much as near it. One that is out, or already tight, has no turn left.
        if (plateScrews[k]->opacity() == 255 && box.containsPoint(point)) {
            screw = k;
            return true;
        }
    }
    return false;
}

// Called both for a screwdriver carried from the panel and for one already on a screw. The first
// engagement only sets it on the point; after that, each touch that moves gives one turn, because
// grab and dragIndex are cleared here and later moves of the same touch do nothing. If no screw
// engages, dragIndex stays set and the screwdriver goes on being carried.
void Wrenly_Phase2_PipeRepair::loosen() {
    dragIndex = kLooseningDriver;
    grab = Grab::None;
    int k = -1;
    if (!engage(false, k)) return;
    kiln::Sprite* screw = plateScrews[k].get();
    menuButton->setVisible(true);
    // Runs 1 to 4 while loosening: 1 is the engagement, and 2, 3 and 4 are the turns, with the
    // screw out after the last. tighten goes on from there with 5 to 8.
    const int count = ++turnCounts[k];
    const int remembered = dragIndex;
    dragIndex = -1;
    // The delay moves nothing; it keeps the sprite busy for half a second so that a quick second
    // touch cannot start another turn during the 0.3 s one.
    dragSprite->runAction(kiln::Delay::create(0.5f));
    if (count == 1) {
        screw->setTag(1);
        dragSprite->setPosition(looseningPoint(k));
        PlaySFX("stove supporter tap.mp3");
        setIndication(8);
        return;
    }
    // The tag doubles as the number of the screw's picture: it goes from 1 to 2, 3 and 4 over the
    // three turns, and the callback draws whatever it has reached.
    screw->setTag(screw->tag() + 1);
    kiln::Animation* turn = kiln::Animation::create(
        {"p2_Pipe_Sckru_Driver_1.png", "p2_Pipe_Sckru_Driver_2.png", "p2_Pipe_Sckru_Driver_3.png"}, 0.1f);
    dragSprite->runAction(kiln::Sequence::create(
        kiln::Callback::create([] { PlaySFX("screw driver.mp3"); }),
        kiln::Spawn::create(kiln::MoveBy::create(0.3f, {-kTurnShift, 0.f}), kiln::Animate::create(turn)),
        kiln::Callback::create([this, k, count, remembered] {
            kiln::Sprite* s = plateScrews[k].get();
            s->setPicture(screwPicture(s->tag()));
            setIndication(8);
            if (count != 4) return;
            // Out it comes.
            s->setOpacity(0);
            dragSprite->setPosition(kParked);
            // Puts the screwdriver back on offer for the next screw. dragIndex is already -1 by
            // now, which is why its value was captured as remembered.
            panelPieces[remembered]->setOpacity(255);
            setIndication(1);
            AppreciationVocal();
            setParticle(s->position(), 0.f, false);
            if (kiln::Sprite* copy = kiln::Sprite::create(screwPicture(4))) {
                copy->setPosition(s->position());
                copy->setScaleX(-copy->scaleX());
                addChild(copy, 5);
                // Gives the falling copy a random spin from a full turn one way to just under a
                // full turn the other.
                const float angle = kiln::randomFractionBelowOne() * 720.f - 360.f;
                copy->runAction(kiln::Sequence::create(
                    kiln::Spawn::create(kiln::MoveTo::create(1.f, {s->positionX(), kFallBelow}),
                                        kiln::RotateBy::create(1.f, angle)),
                    kiln::RemoveSelf::create()));
            }
            if (firstScrewWithOpacity(255) >= 0) return;
            setIndication(2);
            setPanel(0);
            // Overrides the 255 set above now that no screw is left to loosen. The panel hides the
            // piece completely once it is down.
            panelPieces[remembered]->setOpacity(kSpent);
            for (auto& plate : coverPlates)
                plate->setTag(kTapNow);
        })));
}

// Mirrors loosen with the turn counts running on, so it relies on each screw having gone through
// its four counts there. Count 5 engages, and 6, 7 and 8 turn the screw; its tag goes from 4 back
// down to 1, which brings back the picture it had at the start.
void Wrenly_Phase2_PipeRepair::tighten() {
    dragIndex = kTighteningDriver;
    grab = Grab::None;
    int k = -1;
    if (!engage(true, k)) return;
    kiln::Sprite* screw = plateScrews[k].get();
    menuButton->setVisible(true);
    const int count = ++turnCounts[k];
    setIndication(0);
    const int remembered = dragIndex;
    dragIndex = -1;
    dragSprite->runAction(kiln::Delay::create(0.5f));
    if (count == 5) {
        dragSprite->setTag(kTightening);
        screw->setTag(4);
        dragSprite->setPosition(tighteningPoint(k));
        PlaySFX("stove supporter tap.mp3");
        setIndication(9);
        return;
    }
    screw->setTag(screw->tag() - 1);
    kiln::Animation* turn = kiln::Animation::create(
        {"p2_Pipe_Sckru_Driver_3.png", "p2_Pipe_Sckru_Driver_2.png", "p2_Pipe_Sckru_Driver_1.png"}, 0.1f);
    dragSprite->runAction(kiln::Sequence::create(
        kiln::Callback::create([] { PlaySFX("screw driver.mp3"); }),
        kiln::Spawn::create(kiln::MoveBy::create(0.3f, {kTurnShift, 0.f}), kiln::Animate::create(turn)),
        kiln::Callback::create([this, k, count, remembered] {
            kiln::Sprite* s = plateScrews[k].get();
            s->setPicture(screwPicture(s->tag()));
            setIndication(9);
            if (count != 8) return;
            dragSprite->setPosition(kParked);
            AppreciationVocal();
            // Has to come before the search below: a finished screw must no longer count as 255,
            // both so that engage passes over it and so that finale is reached after the last one.
            s->setOpacity(kTight);
            setParticle(s->position(), 0.f, false);
            setIndication(7);
            panelPieces[remembered]->setOpacity(255);
            if (firstScrewWithOpacity(255) < 0) finale();
        })));
}

// Either new rod fits either empty place. The carried sprite glides there in 0.3 s and parks just
// as the hidden rod becomes visible, so the two look like one piece; the rod then slides 40 px
// left into its supports.
void Wrenly_Phase2_PipeRepair::dropRod() {
    const kiln::Rect box = boxAround(dragSprite->position(), kRodBox);
    for (auto& slot : pipeRods) {
        kiln::Sprite* rod = slot.get();
        if (rod->opacity() != 0 || !box.containsPoint(rod->position())) continue;
        menuButton->setVisible(true);
        setIndication(0);
        dragIndex = -1;
        dragSprite->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, rod->position()),
                                                     kiln::Place::create(kParked)));
        rod->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Callback::create([rod] {
                                                  rod->setOpacity(255);
                                                  PlaySFX("matel plate put.mp3");
                                              }),
                                              kiln::MoveBy::create(0.3f, {-kRodSlide, 0.f}),
                                              kiln::Callback::create([this] {
                                                  setIndication(4);
                                                  // Each rod runs this check when its own slide ends,
                                                  // so the plates are offered only when no rod is
                                                  // missing.
                                                  for (auto& r : pipeRods)
                                                      if (r->opacity() == 0) return;
                                                  AppreciationVocal();
                                                  setIndication(0);
                                                  setPanel(3);
                                              })));
        // The rod still stands at the shifted place here, so the effect is aimed at where the
        // slide will end.
        setParticle(rod->position() - kiln::Vec2{kRodSlide, 0.f}, 0.4f, false);
        return;
    }
}

void Wrenly_Phase2_PipeRepair::dropPlate() {
    // Panel pieces 3 and 4 stand for cover plates 0 and 1. Unlike rods and screws, a plate is
    // tested only against its own place, so carrying it over the other one does nothing.
    const int p = dragIndex - 3;
    kiln::Sprite* plate = coverPlates[p].get();
    if (plate->opacity() != 0 ||
        !boxAround(dragSprite->position(), kPartBox).containsPoint(plate->position()))
        return;
    menuButton->setVisible(true);
    setIndication(0);
    dragIndex = -1;
    dragSprite->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(0.3f, plate->position()), kiln::Place::create(kParked)));
    plate->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Callback::create([plate] {
                                                PlaySFX("matel plate put.mp3");
                                                plate->setOpacity(255);
                                            }),
                                            kiln::Callback::create([this] {
                                                setIndication(5);
                                                for (auto& other : coverPlates)
                                                    if (other->opacity() == 0) return;
                                                PlayVocal(this, "Put the screws back.mp3", 1.f);
                                                setIndication(0);
                                                setPanel(4);
                                            })));
    setParticle(plate->position(), 0.4f, false);
}

// Whichever screw is carried goes into whichever empty place the box covers. The screw returns
// with opacity 255, which lets engage accept it again, and with picture 4 as loosening left it,
// matching the tag tighten starts from.
void Wrenly_Phase2_PipeRepair::dropScrew() {
    const kiln::Rect box = boxAround(dragSprite->position(), kPartBox);
    for (auto& slot : plateScrews) {
        kiln::Sprite* screw = slot.get();
        if (screw->opacity() != 0 || !box.containsPoint(screw->position())) continue;
        menuButton->setVisible(true);
        setIndication(0);
        dragIndex = -1;
        dragSprite->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, screw->position()),
                                                     kiln::Place::create(kParked)));
        screw->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f),
                                                kiln::Callback::create([screw] { screw->setOpacity(255); }),
                                                kiln::Callback::create([this] {
                                                    PlaySFX("screw put.mp3");
                                                    setIndication(6);
                                                    if (firstScrewWithOpacity(0) >= 0) return;
                                                    AppreciationVocal();
                                                    setIndication(0);
                                                    setPanel(5);
                                                })));
        setParticle(screw->position(), 0.4f, false);
        return;
    }
}

// Reached from the last tightening callback. The stream rises 150 px in 1 s while turning level
// over 1.5 s, then runs on for 3 s; with the last 1 s wait, the scene is popped about 5.5 s after
// this call.
void Wrenly_Phase2_PipeRepair::finale() {
    setIndication(0);
    setPanel(0);
    PlayVocal(this, "Congratulations you did it.mp3", 0.f);
    const kiln::Size window = kiln::director().windowSize();
    spriteAt(this, "p2_Pipe_BG_1.png", {window.width * 0.5f, window.height * 0.5f}, 6);
    PlaySFX("oil come in pipe.mp3");
    oilStream->setOpacity(255);
    oilStream->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::RotateTo::create(1.5f, 0.f), kiln::MoveBy::create(1.f, {0.f, kOilDrop})),
        kiln::Delay::create(3.f),
        kiln::Callback::create([this] { runAction(after(1.f, [] { kiln::director().pop(); })); })));
}

// A piece that found its place has already cleared dragIndex, so only one let go elsewhere is sent
// back to the panel. It becomes available there again when the glide ends, not before, so it is
// not seen in two places at once.
void Wrenly_Phase2_PipeRepair::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    if (grab != Grab::None) {
        // Touched but not turned: the turn hint comes back.
        setIndication(dragSprite->tag() == kTightening ? 9 : 8);
        grab = Grab::None;
    } else if (dragIndex != -1) {
        const int index = dragIndex;
        dragIndex = -1;
        dragSprite->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, panelPieceAt(index)),
                                                     kiln::Place::create(kParked),
                                                     kiln::Callback::create([this, index] {
                                                         panelPieces[index]->setOpacity(255);
                                                         setIndication(hintForPiece(index));
                                                     })));
        // The line logs where the piece was let go.
        dragNode = dragSprite;
        TagStepScene::onTouchesEnded(touch, event);
        dragNode = nullptr;
        return;
    }
    TagStepScene::onTouchesEnded(touch, event);
}
