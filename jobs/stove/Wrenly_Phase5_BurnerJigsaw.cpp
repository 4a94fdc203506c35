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

struct PieceLayout {
    kiln::Vec2 slot;   // the slot highlight
    kiln::Vec2 placed; // the piece in its slot
    kiln::Vec2 loose;  // where it lies at the start
};
// Piece 1's loose x is 800.68 scaled plus 280 units (see init).
constexpr PieceLayout kPieceAt[] = {
    {{642.94f, 527.13f}, {642.59f, 526.13f}, {800.68f, 607.9f}},
    {{446.27f, 519.15f}, {445.28f, 516.15f}, {126.79f, 636.95f}},
    {{637.95f, 445.27f}, {636.95f, 443.27f}, {98.83f, 468.23f}},
    {{361.41f, 474.22f}, {361.41f, 470.23f}, {270.56f, 100.84f}},
    {{340.45f, 264.56f}, {338.45f, 262.57f}, {928.48f, 303.5f}},
    {{691.87f, 291.52f}, {690.87f, 290.53f}, {897.54f, 482.21f}},
    {{630.97f, 226.63f}, {629.97f, 225.63f}, {106.83f, 260.58f}},
    {{442.28f, 217.64f}, {441.29f, 214.64f}, {811.68f, 124.81f}},
};
constexpr float kPieceOneShift = 280.f;

enum class Fill { BottomToTop, RightToLeft, TopToBottom };
struct GlueLineLayout {
    kiln::Vec2 at;
    int z;
    Fill fill;
};
// Line 8's x is 100000 unscaled: it stays off screen and is never filled.
constexpr GlueLineLayout kGlueLineAt[] = {
    {{642.95f, 515.15f}, 2, Fill::BottomToTop}, {{399.35f, 474.23f}, 3, Fill::BottomToTop},
    {{362.41f, 360.4f}, 5, Fill::RightToLeft},  {{636.96f, 377.38f}, 5, Fill::RightToLeft},
    {{666.9f, 288.52f}, 7, Fill::BottomToTop},  {{550.1f, 286.53f}, 8, Fill::BottomToTop},
    {{387.36f, 253.58f}, 8, Fill::TopToBottom}, {{100000.f, 217.64f}, 9, Fill::BottomToTop},
};

// The seams, in layer units as they stand; the first point of path k is glue point k.
const std::vector<std::vector<kiln::Vec2>> kGluePaths = {
    {{814.5f, 391.99f},
     {762.59f, 386.f},
     {729.64f, 417.94f},
     {703.69f, 438.91f},
     {678.73f, 463.87f},
     {649.77f, 492.82f},
     {621.82f, 512.79f},
     {587.88f, 518.78f},
     {557.93f, 537.75f},
     {534.96f, 570.69f},
     {511.f, 604.64f},
     {486.04f, 630.59f},
     {472.07f, 665.54f}},
    {{510.f, 367.03f},
     {466.08f, 389.99f},
     {430.14f, 410.96f},
     {394.2f, 432.92f},
     {360.25f, 460.87f},
     {340.28f, 501.81f},
     {319.32f, 536.75f},
     {299.35f, 577.68f}},
    {{510.f, 365.03f},
     {472.07f, 364.03f},
     {426.14f, 364.03f},
     {381.22f, 362.04f},
     {342.28f, 365.03f},
     {292.36f, 359.04f},
     {251.43f, 361.04f},
     {204.51f, 372.02f}},
    {{757.6f, 381.01f},
     {715.67f, 386.f},
     {679.73f, 390.99f},
     {645.78f, 392.99f},
     {606.85f, 392.99f},
     {569.91f, 385.f},
     {526.98f, 362.04f}},
    {{754.6f, 199.3f},
     {736.63f, 235.25f},
     {714.67f, 266.19f},
     {692.7f, 296.14f},
     {661.75f, 328.09f},
     {629.81f, 346.06f},
     {583.88f, 375.02f}},
    {{584.88f, 215.28f},
     {565.91f, 256.21f},
     {547.94f, 286.16f},
     {526.98f, 322.1f},
     {513.f, 359.04f},
     {474.06f, 357.04f},
     {455.09f, 327.09f},
     {437.12f, 295.15f},
     {416.16f, 260.2f},
     {390.2f, 229.25f},
     {365.24f, 201.3f},
     {335.29f, 173.35f},
     {304.34f, 152.38f}},
};

constexpr kiln::Vec2 kMendedAt{510.f, 368.03f};
constexpr kiln::Vec2 kTubeAt{830.73f, 151.91f};
constexpr float kTubeBelow = 500.f;
constexpr kiln::Vec2 kGlueDropAt{4.09f, 4.33f};
constexpr kiln::Vec2 kGlueDropAnchor{0.527f, 0.885f};
constexpr float kGlueBox = 60.f;
constexpr float kDropBox = 40.f;

kiln::Action* pulseForever(float low, float seconds) {
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(seconds, low), kiln::ScaleTo::create(seconds, 1.f)));
}

kiln::Rect boxAround(kiln::Vec2 c, float side) {
    return {c.x - side / 2, c.y - side / 2, side, side};
}

} // namespace

kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::gluePoint(int k) {
    return kGluePaths[k - 1].front();
}
kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::tubeUp() {
    return designPoint(kTubeAt);
}
kiln::Vec2 Wrenly_Phase5_BurnerJigsaw::tubeDown() {
    return tubeUp() - kiln::Vec2{0.f, kTubeBelow};
}

Wrenly_Phase5_BurnerJigsaw::View Wrenly_Phase5_BurnerJigsaw::view() const {
    View v{stage, gateOpen(), pickedPiece, {}, {}, trayTube, dragSprite, mendedBurner, {}};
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
        const PieceLayout& at = kPieceAt[n - 1];
        kiln::Sprite* slot = sprite(this, numbered("p5_BrunerJigSaw_Effect_%d.png", n), at.slot);
        kiln::Sprite* placed = sprite(this, numbered("p5_BrunerJigSaw_Move_%d.png", n), at.placed, n + 1);
        placed->setOpacity(0);

        const GlueLineLayout& line = kGlueLineAt[n - 1];
        kiln::Sprite* picture = kiln::Sprite::create(numbered("p5_BrunerJigSaw_GlueUse_%d.png", n));
        if (!picture) picture = kiln::Sprite::create();
        kiln::ProgressBar* bar = kiln::ProgressBar::create(picture);
        bar->setKind(kiln::ProgressKind::Bar);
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
    mendedBurner = sprite(this, "p5_BrunerJigSaw_Burner.png", kMendedAt, 5);
    mendedBurner->setOpacity(0);
    for (int n = 1; n <= kPieces; ++n) {
        const kiln::Vec2 at = kPieceAt[n - 1].loose;
        kiln::Sprite* piece = sprite(this, numbered("p5_BrunerJigSaw_Button_%d.png", n), at);
        if (n == 1) {
            piece->setPositionX(at.x * POSX() + kPieceOneShift);
            // Shifted that far the piece would lie mostly beyond the right edge when the layer is not
            // squeezed: it is pulled back until its whole picture is on screen.
            const kiln::Rect box = piece->worldBoundingBox();
            if (box.maxX() > window.width && scaleX() > 0.f)
                piece->setPositionX(piece->positionX() - (box.maxX() - window.width) / scaleX());
        }
        piece->setName(numbered("p5_BrunerJigSaw_Move_%d.png", n));
        piece->setOpacity(kWaiting);
        piece->retain();
        loosePieces.push_back(piece);
    }
    trayTube = spriteAt(this, "p5_BrunerJigSaw_Glue_1.png", tubeDown(), 10);
    trayTube->runAction(pulseForever(0.95f, 0.3f));
    dragSprite = spriteAt(this, "p5_BrunerJigSaw_Glue_1.png", kParked, 25);
    glueDrop = sprite(dragSprite, "p5_BrunerJigSaw_Glue_2.png", kGlueDropAt, 10);
    glueDrop->setAnchor(kGlueDropAnchor);
    glueDrop->setScale(0.f);
    createMenuButton(100);
    createHintHand();

    setPartBlink(1);
    PlayVocal(this, "Join the broken pieces.mp3", 0.5f);
    return true;
}

void Wrenly_Phase5_BurnerJigsaw::update(float) {}

void Wrenly_Phase5_BurnerJigsaw::Start_Vocal(float) {
    PlaySFX("\t");
}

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
    pickedPiece = -1;
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    if (trayTube->opacity() == 255 && touchIn(trayTube)) {
        TapSound();
        trayTube->setOpacity(0);
        trayTube->setTag(kTubeDragged);
        returnPoint = trayTube->position();
        dragSprite->takePictureOf(trayTube);
        dragSprite->setPosition(returnPoint);
        setIndication(1);
        return true;
    }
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
        const int point = stage - 1;
        if (point < 1 || point > kGluePoints) return;
        if (boxAround(gluePoint(point), kGlueBox).containsPoint(dragSprite->position() + kNozzle)) {
            menuButton->setVisible(true);
            setIndication(0);
            trayTube->setTag(kTubeIdle);
            setGlueAtPoint(stage - 2);
        }
    } else if (pickedPiece != -1) {
        menuButton->setVisible(false);
        dragSprite->setPosition(touchPoint + kiln::Vec2{0.f, 50.f});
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
        stage = piece == 1 ? 2 : piece;
        setGlue();
    }
    pickedPiece = -1;
}

void Wrenly_Phase5_BurnerJigsaw::setGlueAtPoint(int k) {
    if (k < 0 || k >= static_cast<int>(kGluePaths.size())) return;
    const std::vector<kiln::Vec2>& path = kGluePaths[k];
    const int n = static_cast<int>(path.size());
    const float T = static_cast<float>(n / 5); // whole seconds, the remainder dropped
    const kiln::Vec2 lift{156.f, 104.f};       // the nozzle on the path
    dragSprite->setPosition(path.front() + lift);
    const int line = stage - 1; // 1-based
    if (k == 5) {
        const float first = 5.f * T / n;
        glueLines[5]->runAction(kiln::ProgressTo::create(first, 100.f));
        glueLines[6]->runAction(
            kiln::Sequence::create(kiln::Delay::create(first), kiln::ProgressTo::create(8.f * T / n, 100.f)));
    } else if (line >= 1 && line <= kPieces) {
        glueLines[line - 1]->runAction(kiln::ProgressTo::create(T, 100.f));
    }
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
    setGlue();
    const int sparkleLine = stage == 2 ? 1 : stage;
    if (sparkleLine >= 1 && sparkleLine <= kPieces)
        setParticle(glueLines[sparkleLine - 1]->position(), 0.f, false);
    setPartBlink(stage == 2 ? 2 : stage + 1);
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
    mendedBurner->runAction(
        kiln::Sequence::create(kiln::FadeTo::create(1.f, 255), after(1.5f, [] { kiln::director().pop(); })));
}

void Wrenly_Phase5_BurnerJigsaw::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    setIndication(0);
    dragSprite->setAnchor({0.5f, 0.5f});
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
