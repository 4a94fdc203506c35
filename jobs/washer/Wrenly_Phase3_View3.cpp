#include "jobs/washer/Wrenly_Phase3_View3.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

kiln::Scene* Wrenly_Phase3_View3::createScene() {
    return makeScene<Wrenly_Phase3_View3>(kClassName);
}

Wrenly_Phase3_View3::~Wrenly_Phase3_View3() = default;

bool Wrenly_Phase3_View3::init() {
    if (!JobScene::init()) return false;
    endDragOnCancel(this);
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
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { blinkHint(kPoints.panel); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { step = PanelOff; })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
    pipePopup->loadWaterFlow();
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
    beltPopup = WasherBeltPopup::create(this);
}

void Wrenly_Phase3_View3::Create_WaterPopup() {
    pipePopup = WasherPipePopup::create(this);
}

void Wrenly_Phase3_View3::Start_Vocal(float) {
    voice("Remove the back portion to find the problem.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

// ---- Touch dispatch -------------------------------------------------------------------------------

bool Wrenly_Phase3_View3::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One drag at a time: a second finger while a pipe piece is held would take another and
    // leave the first unplaced for good. It is refused and hears nothing more.
    if (dragMode != None) return false;
    takeTouch(touch);
    if (pipePopupOpen) {
        popupTouch = pipePopup->toNodeSpace(touch->location());
        pipePopup->touchBegan();
        return true;
    }
    if (beltPopupOpen) {
        beltPopup->touchBegan();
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
        beltPopup->moveBelt();
        break;
    case RollStroke:
        beltPopup->stroke(touch);
        break;
    case PieceHeld:
        pipePopup->movePiece();
        break;
    case WheelHeld:
        pipePopup->turnWheel();
        break;
    case PanelHeld:
        backPanel->setPosition(machineLayer->toNodeSpace(toWorldSpace(touchPoint)));
        if (kiln::Rect(kPanelHome.x * POSX() - 50.f, kPanelHome.y * POSY() - 50.f, 100.f, 100.f)
                .containsPoint(touchPoint))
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
        beltPopup->dropBelt();
        break;
    case RollStroke:
        beltPopup->endStroke();
        break;
    case PieceHeld:
        pipePopup->dropPiece();
        break;
    case WheelHeld:
        pipePopup->letGoWheel();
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
    sparkleAt(designPoint(kPoints.panelOffSparkle));
    AppreciationVocal();
    backPanel->setOpacity(OpacityUsed);
    backPanel->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveBy::create(1.5f, {1300, 0}), kiln::FadeOut::create(1.f)),
        kiln::Callback::create([this] {
            step = OpenBelt;
            blinkHint(kPoints.pulley);
        })));
}

void Wrenly_Phase3_View3::Show_Ring_Popup(float) {
    beltPopup->show();
}

void Wrenly_Phase3_View3::beltHint() {
    glideHint(0.5f, kPoints.newBelt.from, kPoints.newBelt.to, 1);
}

void Wrenly_Phase3_View3::strokeHint() {
    glideHint(0.5f, kPoints.stroke.from, kPoints.stroke.to, 1);
}

// ---- Water pipe -------------------------------------------------------------------------------------

void Wrenly_Phase3_View3::Show_WaterPopup() {
    pipePopup->show();
}

void Wrenly_Phase3_View3::Hide_WaterPopup() {
    pipePopup->hide();
}

void Wrenly_Phase3_View3::pieceHint() {
    pipePopup->pieceHint();
}

bool Wrenly_Phase3_View3::allPiecesPlaced() const {
    return pipePopup->allPiecesPlaced();
}

// ---- The panel back on ------------------------------------------------------------------------------

void Wrenly_Phase3_View3::panelComesBack() {
    step = PanelBack;
    backPanel->stopAllActions();
    backPanel->setOpacity(OpacityLive);
    backPanel->runAction(kiln::Sequence::create(kiln::MoveTo::create(1.5f, designPoint(kPanelWaiting)),
                                                kiln::Callback::create([this] {
                                                    panelHint();
                                                    EnableTouch();
                                                })));
}

void Wrenly_Phase3_View3::panelHint() {
    glideHint(0.5f, kPoints.panelBack.from, kPoints.panelBack.to, 2);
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
