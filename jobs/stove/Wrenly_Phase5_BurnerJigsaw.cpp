/*
 * Runs a puzzle of eight pieces in which touches and action callbacks take turns. Placing a piece
 * sets glueStep and calls setGlue to raise the tube; setting the tube's nozzle on the glue point
 * starts setGlueAtPoint, whose last callback, glueDone, sends the tube down and lights the next
 * piece. Piece 2 skips the glue and piece 8 leads to theEnd. One drag sprite shows both the
 * carried piece and the tube. Opacities and the tube's tag hold much of the state, so changing
 * them for looks also changes what can be picked up.
 */
#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/progress.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr const Wrenly_Phase5_BurnerJigsaw::Points& kStep = Wrenly_Phase5_BurnerJigsaw::kPoints;
using Fill = Wrenly_Phase5_BurnerJigsaw::Fill;
constexpr float kPieceOneShift = 280.f;
constexpr float kTubeBelow = 500.f;
constexpr kiln::Vec2 kGlueDropAnchor{0.527f, 0.885f};
constexpr float kGlueBox = 60.f;
constexpr float kDropBox = 40.f;

// Each seam's count is its number of points: the places past it are left empty.
constexpr bool seamsCounted() {
    for (const Wrenly_Phase5_BurnerJigsaw::Seam& seam : kStep.seams) {
        if (seam.count < 1 || seam.count > Wrenly_Phase5_BurnerJigsaw::kSeamPoints) return false;
        // Catches a count that is too high: a seam of 7 points with count 8 would end on an empty
        // {0, 0} place.
        const kiln::Vec2 last = seam.at[seam.count - 1];
        if (last.x == 0.f && last.y == 0.f) return false;
        // Catches a count that is too low: with count 6 for 7 points, the seventh would turn up
        // here as a leftover.
        for (int i = seam.count; i < Wrenly_Phase5_BurnerJigsaw::kSeamPoints; ++i)
            if (seam.at[i].x != 0.f || seam.at[i].y != 0.f) return false;
    }
    return true;
}
// Checked at compile time, so a wrong count in the table stops the build instead of bending a seam
// towards the origin.
static_assert(seamsCounted());

// Takes a 0-based seam, unlike gluePoint, and copies the counted points without the empty places
// after them.
std::vector<kiln::Vec2> seamPath(int k) {
    const Wrenly_Phase5_BurnerJigsaw::Seam& seam = kStep.seams[k];
    return {seam.at, seam.at + seam.count};
}

// Never ends by itself. Stopping it leaves the scale wherever the pulse was, so callers that care
// set the scale afterwards.
kiln::Action* pulseForever(float low, float seconds) {
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(seconds, low), kiln::ScaleTo::create(seconds, 1.f)));
}

kiln::Rect boxAround(kiln::Vec2 c, float side) {
    return {c.x - side / 2, c.y - side / 2, side, side};
}

} // namespace

// There is no range check: k must be 1 to kGluePoints, and both callers test that first.
kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::gluePoint(int k) {
    return kStep.seams[k - 1].at[0];
}
kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::tubeUp() {
    return designPoint(kStep.tube);
}
kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::tubeDown() {
    return tubeUp() - kiln::Vec2{0.f, kTubeBelow};
}

Wrenly_Phase5_BurnerJigsaw::View Wrenly_Phase5_BurnerJigsaw::view() const {
    // The arrays start out null and each copy is limited to what its list holds, so a scene whose
    // init stopped early yields nulls instead of a read past the end.
    View v{.glueStep = glueStep,
           .pickedPiece = pickedPiece,
           .loosePieces = {},
           .placedPieces = {},
           .trayTube = trayTube,
           .dragSprite = dragSprite,
           .mendedBurner = mendedBurner,
           .glueLines = {}};
    // A scene that got through its init holds kPieces of each.
    std::copy_n(loosePieces.begin(), std::min<std::size_t>(loosePieces.size(), kPieces),
                v.loosePieces.begin());
    std::copy_n(placedPieces.begin(), std::min<std::size_t>(placedPieces.size(), kPieces),
                v.placedPieces.begin());
    std::copy_n(glueLines.begin(), std::min<std::size_t>(glueLines.size(), kPieces), v.glueLines.begin());
    return v;
}

kiln::Scene* Wrenly_Phase5_BurnerJigsaw::createScene() {
    return makeScene<Wrenly_Phase5_BurnerJigsaw>(kClassName);
}

Wrenly_Phase5_BurnerJigsaw::~Wrenly_Phase5_BurnerJigsaw() {
    // Balances the retains in init. An object is retained and listed together there, so walking
    // the lists releases exactly what was kept, even when they are empty.
    for (auto* list : {&slotHighlights, &placedPieces, &loosePieces})
        for (kiln::Sprite* s : *list)
            s->release();
    for (kiln::ProgressBar* bar : glueLines)
        bar->release();
}

bool Wrenly_Phase5_BurnerJigsaw::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p5_BrunerJigSawBG.png", {window.width / 2, window.height / 2});
    for (int n = 1; n <= kPieces; ++n) {
        const PiecePoints& at = kStep.pieces[n - 1];
        kiln::Sprite* slot = sprite(this, numbered("p5_BrunerJigSaw_Effect_%d.png", n), at.slot);
        kiln::Sprite* placed = sprite(this, numbered("p5_BrunerJigSaw_Move_%d.png", n), at.placed, n + 1);
        // Opacity 0 marks an empty slot; placePiece raises it to 255, and onTouchesMoved tests for
        // that.
        placed->setOpacity(0);

        const GlueLine& line = kStep.glueLines[n - 1];
        kiln::Sprite* picture = kiln::Sprite::create(numbered("p5_BrunerJigSaw_GlueUse_%d.png", n));
        // An empty sprite stands in for a picture that fails to load, so the bar still exists and
        // index n - 1 keeps matching line n.
        if (!picture) picture = kiln::Sprite::create();
        kiln::ProgressBar* bar = kiln::ProgressBar::create(picture);
        bar->setKind(kiln::ProgressKind::Bar);
        // The midpoint is the edge where the line begins and the change rate the axis it grows
        // along: {1, 0.5} with {1, 0} starts at the right edge and grows left.
        switch (line.fill) {
        case Fill::BottomToTop:
            bar->setMidpoint({0.5f, 0.f});
            bar->setBarChangeRate({0.f, 1.f});
            break;
        case Fill::RightToLeft:
            bar->setMidpoint({1.f, 0.5f});
            bar->setBarChangeRate({1.f, 0.f});
            break;
        case Fill::TopToBottom:
            bar->setMidpoint({0.5f, 1.f});
            bar->setBarChangeRate({0.f, 1.f});
            break;
        }
        bar->setPercentage(0.f);
        // Line 8 stands off screen, its x not scaled.
        bar->setPosition(n == kPieces ? kiln::Vec2{line.at.x, line.at.y * POSY()} : designPoint(line.at));
        addChild(bar, line.z);

        for (kiln::Sprite* s : {slot, placed})
            s->retain();
        bar->retain();
        slotHighlights.push_back(slot);
        placedPieces.push_back(placed);
        glueLines.push_back(bar);
    }
    mendedBurner = sprite(this, "p5_BrunerJigSaw_Burner.png", kStep.mended, 5);
    mendedBurner->setOpacity(0);
    for (int n = 1; n <= kPieces; ++n) {
        const kiln::Vec2 at = kStep.pieces[n - 1].loose;
        kiln::Sprite* piece = sprite(this, numbered("p5_BrunerJigSaw_Button_%d.png", n), at);
        if (n == 1) {
            piece->setPositionX(at.x * POSX() + kPieceOneShift);
            // Shifted that far the piece would lie mostly beyond the right edge when the layer is not
            // squeezed: it is pulled back until its whole picture is on screen.
            const kiln::Rect box = piece->worldBoundingBox();
            // The overshoot is measured in world units, so it is divided by the layer's scale to
            // become a move in layer units: 60 too far at scale 0.5 means moving back 120. The
            // scale test also keeps out a division by zero.
            if (box.maxX() > window.width && scaleX() > 0.f)
                piece->setPositionX(piece->positionX() - (box.maxX() - window.width) / scaleX());
        }
        // The name stores the picture to show while the piece is dragged, which differs from the
        // button picture it lies there with.
        piece->setName(numbered("p5_BrunerJigSaw_Move_%d.png", n));
        piece->setOpacity(kWaiting);
        piece->retain();
        loosePieces.push_back(piece);
    }
    trayTube = spriteAt(this, "p5_BrunerJigSaw_Glue_1.png", tubeDown(), 10);
    trayTube->runAction(pulseForever(0.95f, 0.3f));
    dragSprite = spriteAt(this, "p5_BrunerJigSaw_Glue_1.png", kParked, 25);
    // A child of the drag sprite, so the drop travels with the nozzle; scale 0 hides it until a
    // seam is being glued.
    glueDrop = sprite(dragSprite, "p5_BrunerJigSaw_Glue_2.png", kStep.glueDrop, 10);
    glueDrop->setAnchor(kGlueDropAnchor);
    glueDrop->setScale(0.f);
    createMenuButton(100);
    createHintHand();

    // Needs the slot and piece lists complete, as it walks both of them.
    setPartBlink(1);
    PlayVocal(this, "Join the broken pieces.mp3", 0.5f);
    return true;
}

void Wrenly_Phase5_BurnerJigsaw::update(float) {}

void Wrenly_Phase5_BurnerJigsaw::Start_Vocal(float) {
    PlaySFX("\t");
}

// Makes piece n the current one. An n outside 1 to 8 just stops the blinking and pulsing.
void Wrenly_Phase5_BurnerJigsaw::setPartBlink(int n) {
    for (kiln::Sprite* slot : slotHighlights) {
        slot->stopAllActions();
        slot->setScale(1.f);
    }
    if (n >= 1 && n <= kPieces)
        slotHighlights[n - 1]->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::TintTo::create(0.3f, 255, 0, 0), kiln::TintTo::create(0.3f, 255, 255, 255))));
    for (kiln::Sprite* piece : loosePieces)
        piece->stopAllActions();
    if (n >= 1 && n <= kPieces) {
        // This opacity is what makes the piece pickable: onTouchesBegan ignores pieces with any
        // other value.
        loosePieces[n - 1]->setOpacity(kCurrent);
        loosePieces[n - 1]->runAction(pulseForever(0.95f, 0.3f));
    }
}

void Wrenly_Phase5_BurnerJigsaw::setIndication(int n) {
    hideHand();
    if (n == 0) return;
    for (int line = 0; line < kPieces; ++line) {
        if (glueLines[line]->percentage() > 0.f) continue;
        // Only the first six lines have a glue point of their own.
        if (line < kGluePoints) pulseHand(gluePoint(line + 1));
        return;
    }
}

void Wrenly_Phase5_BurnerJigsaw::setGlue() {
    trayTube->setOpacity(254);
    if (trayTube->positionY() < 0.f)
        trayTube->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.5f, tubeUp()), kiln::FadeTo::create(0.5f, 255)));
    else if (trayTube->positionY() > 0.f)
        trayTube->runAction(kiln::MoveTo::create(0.5f, tubeDown()));
}

bool Wrenly_Phase5_BurnerJigsaw::holdsPart() const {
    return (trayTube && trayTube->tag() == kTubeDragged) || pickedPiece != -1;
}

bool Wrenly_Phase5_BurnerJigsaw::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pickedPiece != -1) {
        // An earlier touch still holds a piece (a second finger came down, or the first touch was
        // cancelled): the piece goes back where it lay, still the current one, instead of being
        // forgotten with its picture hidden, which would leave the puzzle without a piece to place.
        loosePieces[pickedPiece]->setOpacity(kCurrent);
        dragSprite->setPosition(kParked);
        dragSprite->setAnchor({0.5f, 0.5f});
    }
    // Cleared before the gate is tested, so that a refused touch leaves no piece held either.
    pickedPiece = -1;
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    if (trayTube->opacity() == 255 && touchIn(trayTube)) {
        TapSound();
        trayTube->setOpacity(0);
        trayTube->setTag(kTubeDragged);
        // Used again at the end of setGlueAtPoint, where the drag sprite glides back to this spot.
        returnPoint = trayTube->position();
        dragSprite->takePictureOf(trayTube);
        dragSprite->setPosition(returnPoint);
        setIndication(1);
        return true;
    }
    // While the tube runs along a seam the drag sprite is busy, and picking up a piece would
    // change its picture and position mid-run.
    if (dragSprite->runningActionCount() > 0) return false;
    for (int i = 0; i < kPieces; ++i) {
        kiln::Sprite* piece = loosePieces[i];
        if (piece->opacity() != kCurrent || !touchIn(piece)) continue;
        TapSound();
        pickedPiece = i;
        piece->setOpacity(0);
        returnPoint = piece->position();
        dragSprite->setPicture(piece->name());
        dragSprite->setPosition(returnPoint);
        // The piece hangs from its top middle. With the 50 added in onTouchesMoved, a piece 100
        // high has its centre exactly under the finger.
        dragSprite->setAnchor({0.5f, 1.f});
        break;
    }
    return true;
}

void Wrenly_Phase5_BurnerJigsaw::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (trayTube->tag() == kTubeDragged) {
        menuButton->setVisible(false);
        dragSprite->setPosition(touchPoint + kiln::Vec2{0.f, 50.f});
        // glueStep 2 gives point 1 and glueStep 7 gives point 6; with no seam waiting the result
        // is -1 and the check below leaves.
        const int point = glueStep - 1;
        if (point < 1 || point > kGluePoints) return;
        // The nozzle must come within 30 of the glue point on both axes. For point 1 at {814.5,
        // 391.99} the finger is dead on at {970.5, 445.99}: plus 50 in y, then less 156 and 104.
        if (boxAround(gluePoint(point), kGlueBox).containsPoint(dragSprite->position() + kNozzle)) {
            menuButton->setVisible(true);
            setIndication(0);
            // Set to idle before the finger lifts; otherwise onTouchesEnded would park the drag
            // sprite while it runs along the seam.
            trayTube->setTag(kTubeIdle);
            setGlueAtPoint(glueStep - 2);
        }
    } else if (pickedPiece != -1) {
        menuButton->setVisible(false);
        dragSprite->setPosition(touchPoint + kiln::Vec2{0.f, 50.f});
        // Undoes the top anchor, so that the piece's centre is what gets compared with the slot.
        const kiln::Vec2 middle =
            dragSprite->position() - kiln::Vec2{0.f, dragSprite->contentSize().height / 2};
        kiln::Sprite* placed = placedPieces[pickedPiece];
        if (placed->opacity() != 255 && boxAround(middle, kDropBox).containsPoint(placed->position()))
            placePiece(pickedPiece);
    }
}

void Wrenly_Phase5_BurnerJigsaw::placePiece(int index) {
    kiln::Sprite* placed = placedPieces[index];
    menuButton->setVisible(true);
    placed->setOpacity(255);
    dragSprite->setPosition(kParked);
    setParticle(placed->position(), 0.f, false);
    slotHighlights[index]->stopAllActions();
    PutSound();
    if (!pieceVoicePlayed) {
        pieceVoicePlayed = true;
        PlayVocal(this, "Apply the glue to stick it.mp3", 0.f);
    } else {
        AppreciationVocal();
    }
    const int piece = index + 1;
    if (piece == 2) {
        setPartBlink(3);
    } else if (piece == kPieces) {
        theEnd();
    } else {
        // Piece 1 maps to step 2 and pieces 3 to 7 to their own number. Piece 2 has no seam, so no
        // two pieces share a step.
        glueStep = piece == 1 ? kFirstSeam : piece;
        setGlue();
    }
    // Cleared while the finger is still down, so onTouchesEnded doesn't put the placed piece back
    // among the loose ones.
    pickedPiece = -1;
}

void Wrenly_Phase5_BurnerJigsaw::setGlueAtPoint(int k) {
    if (k < 0 || k >= kGluePoints) return;
    const std::vector<kiln::Vec2> path = seamPath(k);
    const int n = static_cast<int>(path.size());
    // Integer division: 13 points take 2 s, and 7 or 8 points take 1 s. A seam of fewer than 5
    // points would get 0 s.
    const float T = static_cast<float>(n / 5); // whole seconds, the remainder dropped
    // The opposite of kNozzle. Added to each path point, it puts the sprite's centre where the
    // nozzle touches the seam.
    const kiln::Vec2 lift{156.f, 104.f};       // the nozzle on the path
    dragSprite->setPosition(path.front() + lift);
    const int line = glueStep - 1; // 1-based
    if (k == kGluePoints - 1) {    // the last seam runs along two lines, one after the other
        const float first = 5.f * T / n;
        glueLines[5]->runAction(kiln::ProgressTo::create(first, 100.f));
        glueLines[6]->runAction(
            kiln::Sequence::create(kiln::Delay::create(first), kiln::ProgressTo::create(8.f * T / n, 100.f)));
    } else if (line >= 1 && line <= kPieces) {
        glueLines[line - 1]->runAction(kiln::ProgressTo::create(T, 100.f));
    }
    // Stops an earlier loop before its id is overwritten, after which it could no longer be
    // stopped from here.
    kiln::audio().stopEffect(glueSoundId);
    glueSoundId = kiln::audio().playEffect("glue.mp3", true, 1.f, 0.f, 1.f);
    glueDrop->setScale(1.f);
    glueDrop->runAction(pulseForever(0.9f, 0.2f));

    std::vector<kiln::Vec2> seam;
    for (const kiln::Vec2& p : path)
        seam.push_back(p + lift);
    dragSprite->runAction(kiln::Sequence::create(
        kiln::CardinalSplineTo::create(T, std::move(seam), 0.f), kiln::Callback::create([this] {
            kiln::audio().stopEffect(glueSoundId);
            glueDrop->stopAllActions();
            glueDrop->setScale(0.f);
        }),
        kiln::MoveTo::create(0.3f, returnPoint), kiln::Place::create(kParked),
        kiln::Callback::create([this] { glueDone(); })));
}

void Wrenly_Phase5_BurnerJigsaw::glueDone() {
    // The tray tube is still hidden at the spot the drag sprite has just returned to. setGlue
    // makes it visible there and, since its y is above 0, sends it down.
    setGlue();
    const int sparkleLine = glueStep == kFirstSeam ? 1 : glueStep;
    if (sparkleLine >= 1 && sparkleLine <= kPieces)
        setParticle(glueLines[sparkleLine - 1]->position(), 0.f, false);
    // Step 2 belongs to piece 1, so piece 2 is next; from step 3 on the next piece is the step
    // plus one, up to piece 8 after step 7.
    setPartBlink(glueStep == kFirstSeam ? 2 : glueStep + 1);
    if (!glueVoicePlayed) {
        glueVoicePlayed = true;
        PlayVocal(this, "Repeat the same process.mp3", 0.f);
    } else {
        AppreciationVocal();
    }
}

void Wrenly_Phase5_BurnerJigsaw::theEnd() {
    for (int i = 0; i < kPieces; ++i) {
        placedPieces[i]->runAction(kiln::FadeTo::create(1.f, 0));
        glueLines[i]->runAction(kiln::FadeTo::create(1.f, 0));
        slotHighlights[i]->runAction(kiln::FadeTo::create(1.f, 0));
    }
    // The burner fades in during the same second in which the parts fade out, then stays up for
    // the 1.5 s wait before the scene is popped.
    mendedBurner->runAction(
        kiln::Sequence::create(kiln::FadeTo::create(1.f, 255), after(1.5f, [] { kiln::director().pop(); })));
}

void Wrenly_Phase5_BurnerJigsaw::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    setIndication(0);
    // A piece placed in mid-drag leaves the top anchor set. It goes back to the centre here
    // because kNozzle is measured from the centre once the tube is shown.
    dragSprite->setAnchor({0.5f, 0.5f});
    // The tube was let go away from its glue point. The tray tube itself never moved, so showing
    // it at 255 makes it ready to be taken again.
    if (trayTube->tag() == kTubeDragged) {
        trayTube->setTag(kTubeIdle);
        dragSprite->setPosition(kParked);
        trayTube->setOpacity(255);
    } else if (pickedPiece != -1) {
        loosePieces[pickedPiece]->setOpacity(kCurrent);
        pickedPiece = -1;
        dragSprite->setPosition(kParked);
    }
    TagStepScene::onTouchesEnded(touch, event);
}
