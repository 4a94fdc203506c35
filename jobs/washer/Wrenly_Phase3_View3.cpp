#include "jobs/washer/Wrenly_Phase3_View3.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kDegreesPerRadian = -57.29578f;
constexpr std::uint32_t kWithoutEnd = 4294967295u;

kiln::Animation* waterFrames(int first, int last, float perFrame) {
    std::vector<std::string> frames;
    for (int i = first; i <= last; ++i)
        frames.push_back("Ph3_Water_Anim_" + std::to_string(i) + ".png");
    return kiln::Animation::create(std::move(frames), perFrame);
}

kiln::Layer* popupLayer(kiln::Node* parent, int z) {
    kiln::Layer* layer = kiln::Layer::create();
    layer->setScale(0.f);
    parent->addChild(layer, z);
    return layer;
}

} // namespace

kiln::Scene* Wrenly_Phase3_View3::createScene() {
    return makeScene<Wrenly_Phase3_View3>("Wrenly_Phase3_View3");
}

Wrenly_Phase3_View3::~Wrenly_Phase3_View3() = default;

bool Wrenly_Phase3_View3::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in 2 s after the first prompt
    return true;
}

void Wrenly_Phase3_View3::createPlayArea() {
    step = Opening;
    background = JobScene::background("Ph3_V3_bg.png");
    createMenuButton();
    createBlackOverlay(OpacityLive);
    createHintOverlay(500);
    createSparkleLayer(500);
    dimSprite = sprite(this, "Complete_PopupBg.png", {512, 384}, 90);
    dimSprite->setOpacity(0);
    fadeOverlay(0.3f, 0);

    Create_Machine();
    Create_Ring_Popup();
    Create_WaterPopup();
    runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                         blinkHint({501, 368});
                                     }),
                                     kiln::Delay::create(0.5f),
                                     kiln::Callback::create([this] { step = PanelOff; })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
    waterFlowStart = waterFrames(8, 46, 0.05f);
    waterFlowLoop = waterFrames(47, 66, 0.1f);
}

void Wrenly_Phase3_View3::Create_Machine() {
    machineLayer = kiln::Layer::create();
    addChild(machineLayer, 1);
    parts = sprite(machineLayer, "Ph3_V3_parts.png", {508, 380}, 1);
    pipe = sprite(machineLayer, "Ph3_V3_pipe.png", {358, 520}, 1);
    water[0] = sprite(machineLayer, "Ph3_V3_water.png", {294, 489}, 1);
    water[1] = sprite(machineLayer, "Ph3_V3_water.png", {320, 415}, 1);
    machine = sprite(machineLayer, "Ph3_V3_machine.png", {504, 424}, 1);
    pulley = sprite(machineLayer, "Ph3_V3_Round.png", {510, 415}, 2);
    pulleyCentre = sprite(machineLayer, "Ph3_V3_round2.png", {506, 427}, 2);
    belt = sprite(machineLayer, "Ph3_V3_Ring_1.png", {528, 383}, 2);
    screw = sprite(machineLayer, "Ph3_V3_skru.png", {637, 253}, 2);
    body = sprite(machineLayer, "Ph3_V3_Body.png", {503, 400}, 3);
    backPanel = sprite(machineLayer, "Ph3_V3_back-part.png", kPanelHome, 4);
    wire = sprite(machineLayer, "Ph3_V3_wire.png", {143, 400}, 5);
}

void Wrenly_Phase3_View3::Create_Ring_Popup() {
    beltPopup = popupLayer(this, 100);
    beltBackground = sprite(beltPopup, "RingPopup_BG.png", {512, 456}, 1);
    beltTray = sprite(beltPopup, "RingPopup_panel.png", {514, 0}, 1);
    beltTray->setAnchor({0.5f, 0.f});
    rollShadow = sprite(beltPopup, "RingPopup_roll-Shadow.png", {352, 458}, 1);
    roll = sprite(beltPopup, "RingPopup_roll.png", {348, 468}, 1);
    brokenBelt = sprite(beltPopup, "RingPopup_Ring_Broken.png", {495, 418}, 1);
    largePulley = sprite(beltPopup, "RingPopup_round.png", {756, 463}, 1);
    closeButton = sprite(beltPopup, "RingPopup_close.png", {845, 690}, 1);
    beltThumb = sprite(beltPopup, "RingPopup_Ring_Thumb.png", kBeltThumbInTray, 1);
    beltThumb->setAnchor({0.5f, 0.f});
    beltThumb->setPosition(designPoint(kBeltThumbInTray) - kiln::Vec2{0, kBeltThumbBelowTray});
    fittedBelt = sprite(beltPopup, "RingPopup_Ring_1.png", {496, 418}, 1);
    fittedBelt->setOpacity(0);
}

void Wrenly_Phase3_View3::Create_WaterPopup() {
    pipePopup = popupLayer(this, 100);
    sprite(pipePopup, "Ph3_WP_bg.png", {512, 384}, 1);
    sprite(pipePopup, "Ph3_WP_pip_shadow.png", {404, 497}, 2);
    sprite(pipePopup, "Ph3_WP_Pipe_Move_6.png", {767, 705}, 3);
    sprite(pipePopup, "Ph3_WP_Pipe_Move_6.png", {38, 446}, 3);
    sprite(pipePopup, "Ph3_WP_washing-machine.png", {908, 384}, 10);
    sprite(pipePopup, "Ph3_WP_pipe_Back.png", {42, 430}, 1);
    sprite(pipePopup, "Ph3_WP_pipe_Cover.png", {43, 431}, 10);
    sprite(pipePopup, "Ph3_WP_panel.png", {512, -2}, 11)->setAnchor({0.5f, 0.f});
    for (int k = 0; k < kPieces; ++k) {
        trayPositions[k] = designPoint(kTrayPositions[k]);
        targets[k] = designPoint(kTargets[k]);
        const std::string n = std::to_string(k + 1);
        pieceThumbs[k] = spriteAt(pipePopup, "Ph3_WP_PIpe_Thumb_" + n + ".png", trayPositions[k], 12);
        pieceThumbs[k]->setAnchor({0.5f, 0.f});
        movingPieces[k] = spriteAt(pipePopup, "Ph3_WP_Pipe_Move_" + n + ".png", kParked, 15);
        movingPieces[k]->setAnchor({0.5f, 0.f});
    }
    wheelShadow = sprite(pipePopup, "Ph3_WP_round-handel_Shadow.png", {580, 595}, 14);
    valveWheel = sprite(pipePopup, "Ph3_WP_round-handel.png", {596, 604}, 14);
    valveWheel->setOpacity(OpacityUsed);
    waterSprite = sprite(pipePopup, "Ph3_Water_Anim_1.png", {440, 495}, 2);
    waterSprite->setVisible(false);
    popupMenuButton = sprite(pipePopup, "UI_Menu.png", {69, 685}, 20);
    if (isIphone5) popupMenuButton->setScaleY(1.2f * POSY());
}

void Wrenly_Phase3_View3::Start_Vocal(float) {
    voice("Remove the back portion to find the problem.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

kiln::Vec2 Wrenly_Phase3_View3::fromPopup(kiln::Vec2 p) const {
    return toNodeSpace(pipePopup->toWorldSpace(p));
}

// ---- Touch dispatch -------------------------------------------------------------------------------

bool Wrenly_Phase3_View3::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pipePopupOpen) {
        popupTouch = pipePopup->toNodeSpace(touch->location());
        beganInPipePopup();
        return true;
    }
    if (beltPopupOpen) {
        beganInBeltPopup();
        return true;
    }
    beganInScene();
    return true;
}

void Wrenly_Phase3_View3::beganInScene() {
    if (pressMenuButton(true)) return;
    if (step == PanelOff && backPanel->opacity() == OpacityLive &&
        backPanel->boundingBox().containsPoint(touchPoint)) {
        takeOffPanel();
        return;
    }
    if (step == OpenBelt && pulleyCentre->opacity() == OpacityLive &&
        pulleyCentre->boundingBox().containsPoint(touchPoint)) {
        TapSound();
        hideHint();
        pulleyCentre->setOpacity(OpacityUsed);
        pulleyCentre->runAction(kiln::Sequence::create(kiln::Delay::create(1.f),
                                                       kiln::Callback::create([this] { step = BrokenBelt; }),
                                                       kiln::FadeTo::create(0.f, 255)));
        scheduleOnce(&Wrenly_Phase3_View3::Show_Ring_Popup, 0.5f);
        return;
    }
    if (step == PanelBack && backPanel->opacity() == OpacityLive &&
        backPanel->boundingBox().containsPoint(touchPoint)) {
        TapSound();
        hideHint();
        dragMode = PanelHeld;
        Hide_Setting();
        backPanel->stopAllActions();
        backPanel->setOpacity(OpacityUsed);
        backPanel->setPosition(machineLayer->toNodeSpace(toWorldSpace(touchPoint)));
        backPanel->setLocalZ(50);
        return;
    }
    if (step != Strokes) return;
    for (kiln::Sprite* leak : water) {
        if (!leak->isVisible() || !leak->boundingBox().containsPoint(touchPoint)) continue;
        TapSound();
        hideHint();
        DisableTouch();
        leak->stopAllActions();
        leak->runAction(kiln::Sequence::create(kiln::Delay::create(1.f),
                                               kiln::Callback::create([this] { Show_WaterPopup(); })));
        return;
    }
}

void Wrenly_Phase3_View3::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pipePopupOpen || dragMode == PieceHeld || dragMode == WheelHeld)
        popupTouch = pipePopup->toNodeSpace(touch->location());
    switch (dragMode) {
    case BeltHeld:
        beltThumb->setPosition(touchPoint);
        if (beltThumb->boundingBox().intersectsCircle(designPoint(kRollContact), kRollContactRadius))
            fitBelt();
        break;
    case RollStroke:
        stroke(touch);
        break;
    case PieceHeld: {
        kiln::Sprite* piece = movingPieces[heldPiece];
        // The piece follows the finger in the popup's own space, where its place is.
        piece->setPosition(popupTouch);
        const kiln::Rect box(piece->position().x, piece->position().y, 50.f, 50.f);
        if (box.intersectsCircle(targets[heldPiece], 2.f)) placePiece(heldPiece);
        break;
    }
    case WheelHeld:
        turnWheel();
        break;
    case PanelHeld:
        backPanel->setPosition(machineLayer->toNodeSpace(toWorldSpace(touchPoint)));
        if (kiln::Rect(505.f * POSX() - 50.f, 362.f * POSY() - 50.f, 100.f, 100.f).containsPoint(touchPoint))
            panelBack();
        break;
    default:
        break;
    }
}

void Wrenly_Phase3_View3::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    const int mode = dragMode;
    if (mode == None) return;
    dragMode = None;
    Show_Setting();
    switch (mode) {
    case BeltHeld:
        beltThumb->stopAllActions();
        beltThumb->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.5f, designPoint(kBeltThumbInTray)),
                                                    kiln::Callback::create([this] {
                                                        glideHint(0.5f, {516, 85}, {409, 424}, 1);
                                                    })));
        break;
    case RollStroke:
        glideHint(0.5f, {478, 456}, {363, 350}, 1);
        break;
    case PieceHeld: {
        const int k = heldPiece;
        movingPieces[k]->stopAllActions();
        movingPieces[k]->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, trayPositions[k]),
                                                          kiln::Hide::create(),
                                                          kiln::Place::create(kParked)));
        pieceThumbs[k]->stopAllActions();
        pieceThumbs[k]->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Show::create(),
                                                         kiln::Callback::create([this] { pieceHint(); })));
        break;
    }
    case WheelHeld:
        valveWheel->stopAllActions();
        valveWheel->setOpacity(OpacityLive);
        break;
    case PanelHeld:
        backPanel->stopAllActions();
        backPanel->setOpacity(OpacityLive);
        backPanel->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kPanelWaiting)),
                                                    kiln::FadeIn::create(0.1f),
                                                    kiln::Callback::create([this] { panelHint(); })));
        break;
    default:
        break;
    }
}

// ---- Back panel and belt ----------------------------------------------------------------------------

void Wrenly_Phase3_View3::takeOffPanel() {
    TapSound();
    hideHint();
    sparkleAt(designPoint(513, 384));
    AppreciationVocal();
    backPanel->setOpacity(OpacityUsed);
    backPanel->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveBy::create(1.5f, {1300, 0}), kiln::FadeOut::create(1.f)),
        kiln::Callback::create([this] {
            step = OpenBelt;
            blinkHint({512, 380});
        })));
}

void Wrenly_Phase3_View3::Show_Ring_Popup(float) {
    PopupOpenSound();
    DisableTouch();
    dimSprite->runAction(kiln::FadeIn::create(1.f));
    brokenBelt->stopAllActions();
    brokenBelt->setOpacity(OpacityLive);
    brokenBelt->setPosition(designPoint(495, 418));
    beltThumb->stopAllActions();
    beltThumb->setPosition(designPoint(kBeltThumbInTray) - kiln::Vec2{0, kBeltThumbBelowTray});
    beltThumb->setVisible(false);
    beltThumb->setOpacity(OpacityLive);
    fittedBelt->stopAllActions();
    fittedBelt->setPosition(designPoint(496, 418));
    fittedBelt->setOpacity(0);
    beltPopupOpen = true;
    beltPopup->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.2f), kiln::EaseBackOut::create(kiln::ScaleTo::create(0.f, 1.f, 1.f)),
        kiln::Callback::create([this] {
            blinkHint({512, 380});
            voice("Remove the broken belt.mp3");
            beltThumb->setVisible(true);
        }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

bool Wrenly_Phase3_View3::beganInBeltPopup() {
    if (step == BrokenBelt && brokenBelt->opacity() == OpacityLive &&
        brokenBelt->boundingBox().containsPoint(touchPoint)) {
        removeBrokenBelt();
        return true;
    }
    if (step == NewBelt && beltThumb->opacity() == OpacityLive &&
        beltThumb->boundingBox().containsPoint(touchPoint)) {
        TapSound();
        hideHint();
        dragMode = BeltHeld;
        Hide_Setting();
        beltThumb->stopAllActions();
        beltThumb->setPosition(touchPoint);
        return true;
    }
    if (step == Strokes && roll->opacity() == OpacityLive && roll->boundingBox().containsPoint(touchPoint)) {
        dragMode = RollStroke;
        gestureStart = touchPoint;
        Hide_Setting();
        hideHint();
        return true;
    }
    if (closeButton->opacity() == OpacityLive && closeButton->boundingBox().containsPoint(touchPoint)) {
        closeBeltPopup();
        return true;
    }
    return false;
}

void Wrenly_Phase3_View3::removeBrokenBelt() {
    TapSound();
    hideHint();
    sparkleAt(designPoint(448, 456));
    AppreciationVocal();
    brokenBelt->setOpacity(OpacityUsed);
    brokenBelt->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveBy::create(1.f, {700, 0}), kiln::FadeOut::create(1.f)),
        kiln::Place::create(kParked)));
    beltThumb->runAction(
        kiln::Sequence::create(kiln::EaseBackOut::create(kiln::MoveBy::create(0.5f, {0, 500})),
                               kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                   glideHint(0.5f, {516, 85}, {409, 424}, 1);
                                   step = NewBelt;
                                   voice("Put the new one.mp3");
                               })));
}

void Wrenly_Phase3_View3::fitBelt() {
    dragMode = None;
    Show_Setting();
    beltThumb->stopAllActions();
    beltThumb->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.5f, designPoint(kRollContact)),
                            kiln::FadeOut::create(0.5f)),
        kiln::Callback::create([this] { sparkleAt(designPoint(568, 471)); }), kiln::Place::create(kParked)));
    AppreciationVocal();
    fittedBelt->runAction(kiln::Sequence::create(kiln::FadeIn::create(0.5f), kiln::Delay::create(1.f),
                                                 kiln::Callback::create([this] {
                                                     glideHint(0.5f, {478, 456}, {363, 350}, 1);
                                                     step = Strokes;
                                                     voice("Spin the wheel to fix it.mp3");
                                                 })));
}

void Wrenly_Phase3_View3::stroke(kiln::Touch* touch) {
    const kiln::Vec2 previous = toNodeSpace(touch->previousLocation());
    // Only a move to the left and down at once turns the roll.
    if (!(touchPoint.x < previous.x && touchPoint.y < previous.y)) return;
    const kiln::Vec2 r = roll->position();
    const float angle = std::atan2(r.y - touchPoint.y, r.x - touchPoint.x) * kDegreesPerRadian - 90.f;
    roll->setRotation(angle);
    rollShadow->setRotation(angle);
    if (!(gestureStart.x - touchPoint.x > 80.f && gestureStart.y - touchPoint.y > 40.f)) return;
    dragMode = None;
    Show_Setting();
    if (rollShadow->opacity() == 255) {
        rollShadow->setOpacity(254);
        glideHint(0.5f, {478, 456}, {363, 350}, 1);
        fittedBelt->setPicture("RingPopup_Ring_2.png");
        PlaySFX("string tight.mp3");
        return;
    }
    if (rollShadow->opacity() == 254) beltFixed();
}

void Wrenly_Phase3_View3::beltFixed() {
    DisableTouch();
    rollShadow->setOpacity(253);
    fittedBelt->setPicture("RingPopup_Ring_3.png");
    PlaySFX("string tight.mp3");
    step = Strokes;
    dragMode = None;
    Show_Setting();
    sparkleAt(designPoint(501, 417));
    AppreciationVocal();
    belt->setPicture("Ph3_V3_Ring_2.png");
    beltPopup->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.5f), kiln::EaseBackIn::create(kiln::ScaleTo::create(0.f, 0.f, 0.f)),
        kiln::Callback::create([this] {
            PopupCloseSound();
            beltPopupOpen = false;
            dimSprite->runAction(kiln::FadeOut::create(0.5f));
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            blinkHint({317, 433});
            sparkleAt(designPoint(543, 392));
            voice("Fix the pipe.mp3");
        }),
        kiln::Delay::create(1.5f), kiln::Callback::create([this] { EnableTouch(); })));
}

void Wrenly_Phase3_View3::closeBeltPopup() {
    DisableTouch();
    TapSound();
    hideHint();
    beltThumb->stopAllActions();
    // A belt step still on its way must not land after the popup has gone.
    fittedBelt->stopAllActions();
    closeButton->stopAllActions();
    closeButton->setOpacity(OpacityUsed);
    closeButton->runAction(kiln::Sequence::create(
        kiln::ScaleTo::create(0.2f, 0.9f), kiln::ScaleTo::create(0.2f, 1.f), kiln::FadeTo::create(0.f, 255)));
    beltThumb->setVisible(false);
    beltPopupOpen = false;
    beltPopup->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::EaseBackOut::create(kiln::ScaleTo::create(0.f, 0.f, 0.f)),
        kiln::Callback::create([this] {
            dimSprite->runAction(kiln::FadeOut::create(0.5f));
            hideHint();
            blinkHint({512, 380});
            step = OpenBelt;
            EnableTouch();
        })));
}

// ---- Water pipe -------------------------------------------------------------------------------------

void Wrenly_Phase3_View3::Show_WaterPopup() {
    DisableTouch();
    PopupOpenSound();
    valveWheel->setOpacity(OpacityUsed);
    step = Strokes;
    pipePopupOpen = true;
    pipePopup->stopAllActions();
    pipePopup->runAction(kiln::Sequence::create(kiln::Delay::create(0.2f),
                                                kiln::ScaleTo::create(0.3f, isIphone5 ? 1.25f : 1.f, 1.f),
                                                kiln::Callback::create([this] {
                                                    voice("Join the pieces.mp3");
                                                    EnableTouch();
                                                    pieceHint();
                                                })));
}

void Wrenly_Phase3_View3::Hide_WaterPopup() {
    dimSprite->runAction(kiln::FadeIn::create(1.f));
    pipePopupOpen = false;
    pipePopup->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.3f, 0.f, 0.f), kiln::Callback::create([this] {
            PopupCloseSound();
            dimSprite->runAction(kiln::FadeOut::create(0.5f));
        })));
}

void Wrenly_Phase3_View3::pieceHint() {
    for (int k = 0; k < kPieces; ++k) {
        kiln::Sprite* thumb = pieceThumbs[k];
        if (!thumb->isVisible() || !idle(thumb)) continue;
        // The popup may be widened: the hand is drawn in this layer's space.
        const kiln::Vec2 from = fromPopup(thumb->position() + kiln::Vec2{0, 50});
        const kiln::Vec2 to = fromPopup(targets[k] + kiln::Vec2{0, 50});
        if (hintOverlay) hintOverlay->OneWayHintAnimation(1.f, from.x, from.y, to.x, to.y, -1, 2);
        return;
    }
}

bool Wrenly_Phase3_View3::allPiecesPlaced() const {
    return std::all_of(piecePlaced.begin(), piecePlaced.end(), [](bool placed) { return placed; });
}

bool Wrenly_Phase3_View3::beganInPipePopup() {
    if (popupMenuButton->boundingBox().containsPoint(popupTouch) && idle(popupMenuButton)) {
        const float sx = popupMenuButton->scaleX(), sy = popupMenuButton->scaleY();
        pressPauseButton(popupMenuButton,
                         kiln::Sequence::create(kiln::ScaleTo::create(0.2f, sx - 0.1f, sy - 0.1f),
                                                kiln::ScaleTo::create(0.2f, sx, sy)),
                         [this] { openPausePopup(); });
        return true;
    }
    if (valveWheel->opacity() == OpacityLive && valveWheel->boundingBox().containsPoint(popupTouch)) {
        valveWheel->stopAllActions();
        valveWheel->setOpacity(OpacityUsed);
        dragMode = WheelHeld;
        gestureStart = touchPoint;
        Hide_Setting();
        hideHint();
        return true;
    }
    if (step != Strokes) return false;
    for (int k = 0; k < kPieces; ++k) {
        kiln::Sprite* thumb = pieceThumbs[k];
        if (!thumb->isVisible() || !thumb->boundingBox().containsPoint(popupTouch)) continue;
        PickSound();
        hideHint();
        heldPiece = k;
        dragMode = PieceHeld;
        Hide_Setting();
        thumb->stopAllActions();
        thumb->setVisible(false);
        movingPieces[k]->stopAllActions();
        movingPieces[k]->setPosition(thumb->position());
        movingPieces[k]->setVisible(true);
        return true;
    }
    return false;
}

void Wrenly_Phase3_View3::placePiece(int k) {
    piecePlaced[k] = true;
    dragMode = None;
    Show_Setting();
    kiln::Sprite* piece = movingPieces[k];
    piece->stopAllActions();
    piece->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, targets[k]), kiln::ScaleTo::create(0.2f, 1.1f, 1.1f)),
        kiln::ScaleTo::create(0.1f, 1.f, 1.f), kiln::Callback::create([this, piece] {
            PutSound();
            sparkleAt(fromPopup(piece->position() + kiln::Vec2{0, 100}));
            AppreciationVocal();
        }),
        CCZorderLocal::create(13)));
    if (!allPiecesPlaced()) {
        pieceHint();
        return;
    }
    DisableTouch();
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         waterSoundId =
                                             kiln::audio().playEffect("water come in pipe.mp3", true);
                                         kiln::Animation* trickle = waterFrames(1, 7, 0.1f);
                                         waterSprite->setVisible(true);
                                         waterSprite->runAction(kiln::Animate::create(trickle));
                                     }),
                                     kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         kiln::audio().stopEffect(waterSoundId);
                                         glideHint(0.5f, {662, 602}, {578, 540}, 1);
                                         EnableTouch();
                                         step = Wheel;
                                         voice("Spin the wheel to fix it.mp3");
                                         valveWheel->stopAllActions();
                                         valveWheel->setOpacity(OpacityLive);
                                     })));
}

void Wrenly_Phase3_View3::turnWheel() {
    const kiln::Vec2 w = valveWheel->position();
    float a = std::atan2(w.y - popupTouch.y, w.x - popupTouch.x) * kDegreesPerRadian;
    if (a >= 180.f)
        a -= 360.f;
    else if (a <= -180.f)
        a += 360.f;
    // Only a finger below the wheel's centre turns it.
    if (a < 0.f) {
        kiln::log("rotateAmount : %f", a);
        valveWheel->setRotation(valveWheel->rotation() + a);
        wheelShadow->setRotation(valveWheel->rotation());
    }
    if (idle(background)) {
        PlaySFX("wheel.mp3");
        background->runAction(kiln::Delay::create(0.2f));
    }
    if (gestureStart.x - touchPoint.x > 20.f) waterFlows();
}

void Wrenly_Phase3_View3::waterFlows() {
    DisableTouch();
    dragMode = None;
    Show_Setting();
    for (kiln::Sprite* s : {valveWheel, wheelShadow}) {
        s->stopAllActions();
        s->runAction(kiln::Repeat::create(kiln::RotateBy::create(1.f, 150.f), kWithoutEnd));
    }
    kiln::audio().stopEffect(waterSoundId);
    waterSoundId = kiln::audio().playEffect("water come in pipe.mp3", true);
    voice("Well done water is flowing perfectly.mp3");
    for (kiln::Sprite* leak : water)
        leak->setVisible(false);
    waterSprite->stopAllActions();
    waterSprite->runAction(kiln::Sequence::create(
        kiln::Animate::create(waterFlowStart.get()),
        kiln::Repeat::create(kiln::Animate::create(waterFlowLoop.get()), kWithoutEnd)));
    runAction(kiln::Sequence::create(
        kiln::Delay::create(3.f), kiln::Callback::create([this] { kiln::audio().stopEffect(waterSoundId); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { sparkleAt(designPoint(495, 450)); }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { Hide_WaterPopup(); }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            step = PanelBack;
            backPanel->stopAllActions();
            backPanel->setOpacity(OpacityLive);
            backPanel->runAction(kiln::Sequence::create(
                kiln::MoveTo::create(1.5f, designPoint(kPanelWaiting)), kiln::Callback::create([this] {
                    panelHint();
                    EnableTouch();
                })));
        })));
}

// ---- The panel back on ------------------------------------------------------------------------------

void Wrenly_Phase3_View3::panelHint() {
    glideHint(0.5f, kPanelWaiting, {512, 384}, 2);
}

void Wrenly_Phase3_View3::panelBack() {
    dragMode = None;
    Show_Setting();
    DisableTouch();
    AppreciationVocal();
    backPanel->stopAllActions();
    backPanel->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.2f, designPoint(kPanelHome)), kiln::Callback::create([this] {
            sparkleAt(designPoint(kPanelHome));
            backPanel->setLocalZ(4);
            step = Finished;
        }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { fadeOverlay(0.3f, 255); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}
