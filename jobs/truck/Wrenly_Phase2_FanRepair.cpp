/*
 * Runs a fan repair played by touch: loose pieces are tapped off, new ones are dragged from a
 * panel into the gaps, and the finished fan spins while water drops run along a fixed path until
 * the scene pops. The last knockOff raises the panel, and the last landing in placed calls
 * startFan. dragIndex holds the carried piece (-1 for none), the kGone tag marks pieces knocked
 * off, and placedFlags marks filled slots. The arrays share a zero-based piece index, except that
 * fanParts is one higher because fanParts[0] is the base.
 */
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

constexpr kiln::Vec2 kFanBaseAt{527.13f, 455.25f};
// The broken pieces on the fan base; [2] and [6] are never there (pieces 3 and 7 are whole).
constexpr kiln::Vec2 kBrokenAt[Wrenly_Phase2_FanRepair::kBrokenPieces] = {
    {372.21f, 435.28f}, {452.08f, 291.52f}, {415.14f, 148.75f}, {270.38f, 127.79f}, {137.6f, 195.67f},
    {119.63f, 343.43f}, {238.43f, 452.25f}, {212.47f, 94.84f},  {77.69f, 340.44f},
};
// The replacement pieces on the panel; pieces 3 and 7 lie far below it, out of reach.
constexpr float kPanelRowY = 62.9f;
constexpr float kOutOfReach = 1000.f; // px below the row
// Indexed by piece, not by place in the row. Without the two whole pieces, the row reads from left
// to right as pieces 2, 6, 5, 1, 4 (x 162.74, 309.54, 455.26, 602.52, 748.24), with piece 3's x
// 545.11 unused in reach.
constexpr float kPanelPieceX[Wrenly_Phase2_FanRepair::kFanPieces] = {602.52f, 162.74f, 545.11f, 748.24f,
                                                                     455.26f, 309.54f, 646.94f};
// Indices 2 and 6 are written out again in buildLayout and Start_Vocal, so a change to which
// pieces are whole has to be made in all three places.
constexpr bool kWhole[Wrenly_Phase2_FanRepair::kFanPieces] = {false, false, true, false, false, false, true};

constexpr float kFallHeight = 50.f;
constexpr float kFallBelow = -200.f; // px
constexpr float kDropTurn = 50.f;    // degrees per second

} // namespace

// The water drops' way through the pipes (scene units, not scaled): in from the left off screen,
// right, a diagonal drop, a rising zig-zag between x 368 and 760, and out to the right.
const kiln::Vec2 Wrenly_Phase2_FanRepair::kDropPath[kPathPoints] = {
    {-116.82f, 394.78f}, {-100.98f, 394.30f}, {-85.14f, 393.82f},  {-69.30f, 393.34f},  {-53.46f, 392.86f},
    {-37.63f, 392.38f},  {-21.79f, 391.90f},  {-5.95f, 391.43f},   {9.89f, 390.95f},    {25.73f, 390.47f},
    {41.57f, 389.99f},   {57.41f, 389.51f},   {73.25f, 389.03f},   {89.08f, 388.55f},   {104.92f, 388.07f},
    {120.76f, 387.59f},  {136.60f, 387.11f},  {152.44f, 386.63f},  {168.28f, 386.15f},  {184.12f, 385.68f},
    {199.96f, 385.20f},  {215.79f, 384.72f},  {231.63f, 384.24f},  {247.47f, 383.76f},  {263.31f, 383.28f},
    {279.15f, 382.80f},  {290.96f, 375.01f},  {302.77f, 367.23f},  {314.58f, 359.44f},  {326.39f, 351.65f},
    {338.21f, 343.86f},  {350.02f, 336.08f},  {361.83f, 328.29f},  {373.64f, 320.50f},  {385.45f, 312.72f},
    {397.26f, 304.93f},  {409.07f, 297.14f},  {420.88f, 289.36f},  {432.70f, 281.57f},  {444.51f, 273.78f},
    {456.32f, 265.99f},  {468.13f, 258.21f},  {479.94f, 250.42f},  {491.75f, 242.63f},  {503.56f, 234.85f},
    {515.38f, 227.06f},  {527.19f, 219.27f},  {539.00f, 211.48f},  {550.81f, 203.70f},  {562.62f, 195.91f},
    {575.84f, 201.00f},  {589.06f, 206.09f},  {602.27f, 211.18f},  {615.49f, 216.27f},  {628.71f, 221.37f},
    {641.92f, 226.46f},  {655.14f, 231.55f},  {668.36f, 236.64f},  {646.91f, 240.06f},  {625.45f, 243.49f},
    {604.00f, 246.91f},  {582.55f, 250.33f},  {561.09f, 253.75f},  {539.64f, 257.18f},  {518.18f, 260.60f},
    {496.73f, 264.02f},  {475.28f, 267.45f},  {453.82f, 270.87f},  {432.37f, 274.29f},  {410.92f, 277.71f},
    {389.46f, 281.14f},  {368.01f, 284.56f},  {398.85f, 286.06f},  {429.69f, 287.56f},  {460.53f, 289.05f},
    {491.38f, 290.55f},  {522.22f, 292.05f},  {553.06f, 293.54f},  {583.90f, 295.04f},  {614.74f, 296.54f},
    {645.59f, 298.04f},  {676.43f, 299.53f},  {707.27f, 301.03f},  {738.11f, 302.53f},  {707.83f, 306.52f},
    {677.55f, 310.52f},  {647.27f, 314.51f},  {616.99f, 318.51f},  {586.71f, 322.50f},  {556.43f, 326.50f},
    {526.16f, 330.49f},  {495.88f, 334.48f},  {465.60f, 338.48f},  {435.32f, 342.47f},  {405.04f, 346.47f},
    {374.76f, 350.46f},  {413.35f, 347.10f},  {451.93f, 343.75f},  {490.51f, 340.39f},  {529.10f, 337.04f},
    {567.68f, 333.69f},  {606.27f, 330.33f},  {644.86f, 326.98f},  {683.44f, 323.62f},  {722.03f, 320.27f},
    {760.61f, 316.91f},  {725.02f, 322.57f},  {689.43f, 328.24f},  {653.85f, 333.90f},  {618.26f, 339.56f},
    {582.67f, 345.23f},  {547.08f, 350.89f},  {511.49f, 356.56f},  {475.90f, 362.22f},  {440.32f, 367.88f},
    {404.73f, 373.55f},  {369.14f, 379.21f},  {396.78f, 379.47f},  {424.42f, 379.72f},  {452.06f, 379.98f},
    {479.70f, 380.24f},  {507.34f, 380.49f},  {534.98f, 380.75f},  {562.62f, 381.01f},  {590.27f, 381.26f},
    {617.91f, 381.52f},  {645.55f, 381.78f},  {673.19f, 382.03f},  {700.83f, 382.29f},  {728.47f, 382.55f},
    {756.11f, 382.80f},  {783.75f, 383.06f},  {811.39f, 383.32f},  {839.03f, 383.58f},  {866.67f, 383.83f},
    {894.31f, 384.09f},  {921.95f, 384.35f},  {949.59f, 384.60f},  {977.24f, 384.86f},  {1004.88f, 385.12f},
    {1032.52f, 385.37f}, {1060.16f, 385.63f}, {1087.80f, 385.89f}, {1115.44f, 386.14f}, {1143.08f, 386.40f},
};

kiln::Scene* Wrenly_Phase2_FanRepair::createScene() {
    return makeScene<Wrenly_Phase2_FanRepair>(kClassName);
}

// Scales a slot's layout point to the screen. The index is zero-based like dragIndex, so slot 0
// belongs to fanParts[1].
kiln::Vec2 Wrenly_Phase2_FanRepair::dropTarget(int index) {
    return {kPoints.dropTargets[static_cast<std::size_t>(index)].x * POSX(),
            kPoints.dropTargets[static_cast<std::size_t>(index)].y * POSY()};
}

bool Wrenly_Phase2_FanRepair::init() {
    if (!TagStepScene::init()) return false;
    // A cancelled touch ends as a lifted finger does: a carried piece goes back to the panel.
    letGoOnCancel();
    buildLayout();
    return true;
}

// Nothing is stepped here: movement comes from actions, and the drops come from the scheduled
// waterProgress.
void Wrenly_Phase2_FanRepair::update(float) {}

void Wrenly_Phase2_FanRepair::buildLayout() {
    const kiln::Size window = kiln::director().windowSize();
    const kiln::Vec2 centre{window.width * 0.5f, window.height * 0.5f};
    bgSprite = spriteAt(this, "p2_Fan_BG_1.png", centre, 0);
    bgSprite2 = spriteAt(this, "p2_Fan_BG_2.png", centre, 0);

    fanParts[0] = sprite(this, "p2_Fan_0.png", kFanBaseAt, 0);
    kiln::Sprite* base = fanParts[0].get();
    const kiln::Vec2 middle{base->contentSize().width * 0.5f, base->contentSize().height * 0.5f};
    // The pieces are children of the base, so they turn with it once startFan rotates fanParts[0].
    // A slot to be repaired starts at opacity 0 and is raised to 255 by placed; setIndication
    // reads that same opacity to find the next gap.
    for (int k = 1; k <= kFanPieces; ++k) {
        fanParts[k] = spriteAt(base, numbered("p2_Fan_%d.png", k), middle, 0);
        fanParts[k]->setOpacity(kWhole[k - 1] ? 255 : 0);
    }
    for (int k = 1; k <= kFanPieces; ++k) {
        kiln::Sprite* glow = spriteAt(base, numbered("p2_FanGlow_%d.png", k), middle, 0);
        glow->setVisible(false);
        // The pulse, 0.6 s per cycle, changes opacity alone, while the rest of the code switches
        // the glow through its visibility. Neither disturbs the other.
        glow->runAction(kiln::RepeatForever::create(
            kiln::Sequence::create(kiln::FadeTo::create(0.3f, 255), kiln::FadeTo::create(0.3f, 0))));
        fanGlows[k - 1] = glow;
    }
    for (int i = 0; i < kBrokenPieces; ++i) {
        brokenPieces[i] = sprite(base, numbered("p2_FanBroken_%d.png", i + 1), kBrokenAt[i], 0);
        // These two keep their array places so that a broken piece's index still matches its glow
        // and its slot. The tag makes the tap, hint and counting loops pass over them.
        if (i == 2 || i == 6) {
            brokenPieces[i]->setOpacity(0);
            brokenPieces[i]->setTag(kGone);
        }
    }

    piecePanel = spriteAt(this, "CommonPanel.png", {window.width * 0.5f, kPoints.panelDown}, 5);
    piecePanel->setAnchor({0.5f, 0.f});
    for (int k = 0; k < kFanPieces; ++k) {
        panelPieces[k] =
            sprite(piecePanel, numbered("p2_FanPanel_%d.png", k + 1), {kPanelPieceX[k], kPanelRowY}, 0);
        // setPositionY is given a final value, so POSY() is applied by hand. With POSY() at 1 the
        // piece lies at 62.9 - 1000 = -937.1 in the panel.
        if (kWhole[k]) panelPieces[k]->setPositionY(kPanelRowY * POSY() - kOutOfReach);
        // Whole slots count as filled from the start, so allPlaced waits for the other five
        // pieces.
        placedFlags[k] = kWhole[k];
    }

    // One sprite serves for whichever piece is being carried. Its picture is replaced at each
    // pick-up, and it waits at kParked between uses.
    dragSprite = spriteAt(this, "UI_Menu.png", kParked, 10);
    dropBatch = kiln::SpriteBatch::create("p2_WaterDrop.png", 29);
    if (dropBatch) addChild(dropBatch, 0);
    dropPath.assign(std::begin(kDropPath), std::end(kDropPath));

    createMenuButton();
    createHintHand();
    PlayVocal(this, "Tap on the broken parts.mp3", 0.f);
}

void Wrenly_Phase2_FanRepair::Start_Vocal(float) {
    // A piece tapped off before this moment keeps its glow off: nothing is left there to mark.
    for (int k = 0; k < kFanPieces; ++k)
        if (kWhole[k] || brokenPieces[k]->tag() != kGone) fanGlows[k]->setVisible(true);
    // The glows of the whole pieces show for two seconds, a little over three pulses, and then
    // hide. The others stay lit until knockOff switches them off.
    for (int whole : {2, 6})
        fanGlows[whole]->runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Hide::create()));
    setIndication(1);
}

// Hint 1 pulses the hand on the first piece still attached; hint 2 glides it from a panel piece to
// the fan. Positions pass through world space because the pieces, the panel and the hand do not
// share one parent.
void Wrenly_Phase2_FanRepair::setIndication(int n) {
    hideHand();
    if (n == 1) {
        kiln::Sprite* target = brokenPieces[0].get();
        // If every piece is gone the target stays brokenPieces[0]. knockOff meets this case after
        // the last piece and hides the hand straight afterwards.
        for (auto& piece : brokenPieces)
            if (piece->tag() != kGone) {
                target = piece.get();
                break;
            }
        pulseHand(toNodeSpace(target->parent()->toWorldSpace(target->position())));
    } else if (n == 2) {
        int k = 1;
        // Finds the first slot whose fan part is not yet showing. After the last landing k reaches
        // kFanPieces + 1 and is set back to 1 to stay inside the arrays; startFan then hides the
        // hand.
        while (k <= kFanPieces && fanParts[k]->opacity() == 255)
            ++k;
        if (k > kFanPieces) k = 1;
        kiln::Sprite* from = panelPieces[k - 1].get();
        // The glows all stand at the middle of the base, so the glide ends at the same point for
        // each piece and just its start differs.
        kiln::Sprite* to = fanGlows[k - 1].get();
        glideHand(toNodeSpace(piecePanel->toWorldSpace(from->position())),
                  toNodeSpace(to->parent()->toWorldSpace(to->position())), 1.f);
    }
}

// Starts at 7: nine pieces less the two tagged in buildLayout. A falling piece is already left
// out, since fall tags it as it sets off.
int Wrenly_Phase2_FanRepair::brokenLeft() const {
    int left = 0;
    for (const auto& piece : brokenPieces)
        left += piece->tag() != kGone;
    return left;
}

// Flags are set when a piece snaps, half a second before it lands, so this can be true while the
// last piece is still in flight.
bool Wrenly_Phase2_FanRepair::allPlaced() const {
    for (bool placed : placedFlags)
        if (!placed) return false;
    return true;
}

Wrenly_Phase2_FanRepair::Stage Wrenly_Phase2_FanRepair::stage() const {
    if (brokenLeft() > 0) return Stage::BrokenPieces;
    // Tested before the panel's height because startFan lowers the panel again; in the other order
    // the finished fan would be reported as PanelRising.
    if (allPlaced()) return Stage::Running;
    // The height must equal panelUp exactly and the panel's sequence must be over, so the stage
    // changes after the spoken line and the hint have been started.
    if (piecePanel->positionY() != kPoints.panelUp || !idle(piecePanel)) return Stage::PanelRising;
    return Stage::NewPieces;
}

// A sprite that is merely being carried runs no action and does not block input; its flight into a
// slot or back to the panel does.
bool Wrenly_Phase2_FanRepair::takesInput() const {
    return kiln::input().isEnabled() && gateOpen() && idle(dragSprite);
}

// World position of the first piece still attached, or of the fan's base when none is left.
kiln::Vec2 Wrenly_Phase2_FanRepair::brokenPoint() const {
    for (const auto& piece : brokenPieces)
        if (piece->tag() != kGone && piece->parent())
            return piece->parent()->toWorldSpace(piece->boundingBox().center());
    return fanParts[0]->parent()->toWorldSpace(fanParts[0]->position());
}

// Returns -1 when no piece can be picked up, which includes the moment when the last unplaced one
// is being carried or is flying home, since its panel sprite is hidden.
int Wrenly_Phase2_FanRepair::nextPiece() const {
    for (int i = 0; i < kFanPieces; ++i)
        if (!placedFlags[i] && panelPieces[i]->isVisible()) return i;
    return -1;
}

kiln::Vec2 Wrenly_Phase2_FanRepair::panelPoint(int i) const {
    return piecePanel->toWorldSpace(panelPieces[i]->boundingBox().center());
}

// The reverse of the offset in onTouchesMoved: the carried sprite rides kCarryAbove over the
// finger, so the finger has to be that far below the slot.
kiln::Vec2 Wrenly_Phase2_FanRepair::fingerOnPlace(int i) const {
    return toWorldSpace(dropTarget(i) - kiln::Vec2{0.f, kCarryAbove});
}

bool Wrenly_Phase2_FanRepair::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One piece at a time: a second finger while one carries a piece is refused. Taken, it would
    // leave the carried piece hanging where it is, gone from the panel for good.
    if (dragIndex != -1) return false;
    takeTouch(touch);
    if (!gateOpen()) return true; // taken, and nothing happens
    if (pauseTapped()) return true;

    for (int i = 0; i < kBrokenPieces; ++i) {
        kiln::Sprite* piece = brokenPieces[i].get();
        if (piece->tag() == kGone || !piece->parent()) continue;
        // A bounding box is in the parent's space, so the touch is converted to that space first.
        // Where boxes overlap, the lowest index wins because the loop stops at its first hit.
        if (!piece->boundingBox().containsPoint(piece->parent()->toNodeSpace(touch->location()))) continue;
        knockOff(i);
        break;
    }

    if (!idle(dragSprite)) return true; // a piece is still flying
    for (int i = 0; i < kFanPieces; ++i) {
        kiln::Sprite* piece = panelPieces[i].get();
        if (!piece->isVisible()) continue;
        if (!piece->boundingBox().containsPoint(piecePanel->toNodeSpace(touch->location()))) continue;
        TapSound();
        hideHand();
        dragIndex = i;
        // The panel sprite is hidden, not removed: onTouchesEnded shows it again after a miss, and
        // after a snap it stays hidden so the piece cannot be picked twice.
        piece->setVisible(false);
        dragSprite->setPicture(numbered("p2_FanMove_%d.png", i + 1));
        dragSprite->setPosition(touchPoint);
        if (!placedFlags[i]) fanGlows[i]->setVisible(true);
        break;
    }
    return true;
}

void Wrenly_Phase2_FanRepair::knockOff(int index) {
    // Pieces 7 and 8 have no glow or slot of their own and are mapped to their partner. A tap on 8
    // gives n = 5, puts out glow 5 and drops both 5 and 8, so five taps clear all seven pieces.
    TapSound();
    // The pairs (3, 7) and (5, 8) break off together, whichever of the two is tapped.
    const int n = index == 7 ? 3 : index == 8 ? 5 : index;
    fanGlows[n]->setVisible(false);
    AppreciationVocal();
    setParticle(touchPoint, 0.f, false);
    fall(brokenPieces[n].get());
    if (n == 5) fall(brokenPieces[8].get());
    if (n == 3) fall(brokenPieces[7].get());
    // Has to follow the calls to fall, which set the kGone tags; otherwise the hand could point at
    // the piece just knocked off.
    setIndication(1);
    if (brokenLeft() > 0) return;
    hideHand();
    const kiln::Size window = kiln::director().windowSize();
    // The hint waits in the callback because it reads the panel pieces' world positions, which are
    // not final until the panel has stopped.
    piecePanel->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(1.f, {window.width * 0.5f, kPoints.panelUp}), kiln::Callback::create([this] {
            PlayVocal(this, "Fix the pieces.mp3", 0.f);
            setIndication(2);
        })));
}

// The piece changes parent so that touchPoint, a scene position, can be used directly and the
// piece no longer belongs to the fan.
void Wrenly_Phase2_FanRepair::fall(kiln::Sprite* piece) {
    // Off the fan and into the scene, from the finger down and out of the screen.
    piece->removeFromParent(false);
    addChild(piece, 2);
    piece->setPosition(touchPoint);
    // Gives a turn from -360 up to just below 360 degrees; a fraction of 0.75 gives 180. The turn
    // lasts 2 s and the fall 1.5 s, so it ends out of sight.
    const float angle = kiln::randomFractionBelowOne() * 720.f - 360.f;
    piece->runAction(
        kiln::Spawn::create(kiln::JumpTo::create(1.5f, {touchPoint.x, kFallBelow}, kFallHeight, 1),
                            kiln::RotateBy::create(2.f, angle)));
    // Set at once and not on landing, so that a piece in the air takes no second tap and no longer
    // counts as broken.
    piece->setTag(kGone);
}

void Wrenly_Phase2_FanRepair::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (dragIndex == -1) return;
    menuButton->setVisible(false);
    dragSprite->setPosition(touchPoint + kiln::Vec2{0.f, kCarryAbove});

    const int index = dragIndex;
    const kiln::Vec2 at = dragSprite->position();
    // The snap square is centred on the carried sprite, not on the finger, so a piece snaps when
    // its slot is within half of kSnapSquare on both axes.
    const kiln::Rect square{at.x - kSnapSquare * 0.5f, at.y - kSnapSquare * 0.5f, kSnapSquare, kSnapSquare};
    const kiln::Vec2 target = dropTarget(index);
    if (!square.containsPoint(target) || placedFlags[index]) return;
    menuButton->setVisible(true);
    fanGlows[index]->setVisible(false);
    // Cleared before the flight starts, so that lifting the finger does not send the piece back to
    // the panel and further moves do not drag it. The callback therefore captures its own copy of
    // the index.
    dragIndex = -1;
    placedFlags[index] = true;
    dragSprite->runAction(kiln::Sequence::create(kiln::JumpTo::create(0.5f, target, 50.f, 1),
                                                 kiln::Place::create(kParked),
                                                 kiln::Callback::create([this, index] { placed(index); })));
}

// Runs when the flight ends. The part is made opaque before setIndication(2), which would
// otherwise pick the slot just filled again.
void Wrenly_Phase2_FanRepair::placed(int index) {
    PutSound();
    fanParts[index + 1]->setOpacity(255);
    setIndication(2);
    if (allPlaced()) startFan();
}

void Wrenly_Phase2_FanRepair::startFan() {
    hideHand();
    PlayVocal(this, "Welldone its operating properly.mp3", 0.f);
    menuButton->setOpacity(kGateLocked); // no pausing from here on
    // Half a turn per second. The pieces are children of the base, so this one action turns the
    // whole fan.
    fanParts[0]->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(1.f, -180.f)));
    schedule("waterProgress", [this](float) { waterProgress(); });
    const kiln::Size window = kiln::director().windowSize();
    spriteAt(this, "p2_Fan_BG_3.png", {window.width * 0.5f, window.height * 0.5f}, 6);
    PlaySFX("water come in pipe.mp3");
    piecePanel->runAction(kiln::MoveTo::create(1.f, {window.width * 0.5f, kPoints.panelDown}));
    // The base carries this timer beside its endless rotation. The scene pops one second after
    // kRunSeconds have passed, and the fan is still turning then.
    fanParts[0]->runAction(
        after(kRunSeconds, [this] { runAction(after(1.f, [] { kiln::director().pop(); })); }));
}

void Wrenly_Phase2_FanRepair::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    if (dragIndex != -1) {
        // Dropped off target: back to the panel.
        const int index = dragIndex;
        // Cleared before the piece flies home; the flight keeps onTouchesBegan from starting
        // another drag until it is over.
        dragIndex = -1;
        fanGlows[index]->setVisible(false);
        kiln::Sprite* home = panelPieces[index].get();
        // The panel sprite reappears after the carried one is parked, so the piece is not seen
        // twice, and the hint is renewed from there.
        dragSprite->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.3f, toNodeSpace(piecePanel->toWorldSpace(home->position()))),
            kiln::Place::create(kParked), kiln::Callback::create([this, index] {
                panelPieces[index]->setVisible(true);
                setIndication(2);
            })));
    }
    TagStepScene::onTouchesEnded(touch, event);
}

// Each call sends off one drop with its own random spin direction and pulse speed. The batch
// supplies the texture, while the drop itself is added to the scene.
void Wrenly_Phase2_FanRepair::waterProgress() {
    if (!dropBatch || dropPath.empty()) return;
    std::vector<kiln::Vec2> points(dropPath.begin(), dropPath.end()); // each drop keeps its own

    kiln::Sprite* drop = kiln::Sprite::createWithTexture(dropBatch->texture());
    if (!drop) return;
    addChild(drop, kDropsZ);
    drop->setPosition(points.front().x + 50.f, points.front().y);
    const float turn = (kiln::random32() % 2 == 0) ? kDropTurn : -kDropTurn;
    drop->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(1.f, turn)));
    // Each half of the pulse lasts from 0.1 s to just under 0.3 s, so neighbouring drops do not
    // throb in step.
    const float shrink = 0.1f + 0.2f * kiln::randomFractionBelowOne();
    const float grow = 0.1f + 0.2f * kiln::randomFractionBelowOne();
    drop->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(shrink, 0.95f), kiln::ScaleTo::create(grow, 1.f))));
    const float width = kiln::director().windowSize().width;
    // Five seconds per window width, over a distance of the width plus 200 and both side offsets.
    // A width of 1024 with no offset gives 1224 * 5 / 1024, about 5.98 s.
    const float seconds = (width + 200.f + 2.f * sideOffset) * 5.f / width;
    // Tension 0 gives a smooth curve through the path points. The drop removes itself at the end;
    // without that, finished drops would pile up in the scene while the schedule runs.
    drop->runAction(kiln::Sequence::create(kiln::CardinalSplineTo::create(seconds, std::move(points), 0.f),
                                           kiln::RemoveSelf::create()));
}
