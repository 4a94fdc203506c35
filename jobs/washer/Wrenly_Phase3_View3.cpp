/*
 * Takes the player through the back of the machine: panel off, belt, leaking pipe, panel on again,
 * then the scene pops. step_ decides which part of the room answers a tap, while dragMode_ decides
 * who receives the moves and the release of a held item. The belt and pipe popups take over
 * touches while they are open and do their own work, and the pipe popup reads the finger from
 * popupTouch_. The back panel is handled here, and one sprite serves for both its removal and its
 * return.
 */
#include "jobs/washer/Wrenly_Phase3_View3.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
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
    letGoOnCancel();
    DisableTouch(); // Start_Vocal lets touches in 2 s after the first prompt
    return true;
}

void Wrenly_Phase3_View3::createPlayArea() {
    step_ = Opening;
    background_ = JobScene::background("Ph3_V3_bg.png");
    createMenuButton();
    createBlackOverlay(OpacityLive);
    createHintOverlay(500);
    createSparkleLayer(500);
    dimSprite_ = sprite(this, "Complete_PopupBg.png", {512, 384}, 90);
    dimSprite_->setOpacity(0);
    fadeOverlay(0.3f, 0);

    Create_Machine();
    Create_Ring_Popup();
    Create_WaterPopup();
    // The hint blinks after 0.5 s and the panel answers from 1 s on. Until then step_ is Opening,
    // which matches no branch in beganInScene.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { blinkHint(kPoints.panel); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { step_ = PanelOff; })));
    // Narrowing the scene to 0.8 narrows its children too, so the background is widened by 1.25 to
    // cancel it (0.8 x 1.25 = 1) and still fill the width.
    if (isIphone5) {
        setScaleX(0.8f);
        background_->setScaleX(1.25f);
    }
    pipePopup_->loadWaterFlow();
}

// The z values stack the machine as it is taken apart: pulley, belt and screw at 2 lie under the
// body at 3, the back panel at 4 covers them, and the wire at 5 crosses over the panel.
// panelBack() restores the panel's 4 after a drag.
void Wrenly_Phase3_View3::Create_Machine() {
    machineLayer_ = kiln::Layer::create();
    addChild(machineLayer_, 1);
    parts_ = sprite(machineLayer_, "Ph3_V3_parts.png", {508, 380}, 1);
    pipe_ = sprite(machineLayer_, "Ph3_V3_pipe.png", {358, 520}, 1);
    water_[0] = sprite(machineLayer_, "Ph3_V3_water.png", {294, 489}, 1);
    water_[1] = sprite(machineLayer_, "Ph3_V3_water.png", {320, 415}, 1);
    machine_ = sprite(machineLayer_, "Ph3_V3_machine.png", {504, 424}, 1);
    pulley_ = sprite(machineLayer_, "Ph3_V3_Round.png", {510, 415}, 2);
    pulleyCentre_ = sprite(machineLayer_, "Ph3_V3_round2.png", {506, 427}, 2);
    belt_ = sprite(machineLayer_, "Ph3_V3_Ring_1.png", {528, 383}, 2);
    screw_ = sprite(machineLayer_, "Ph3_V3_skru.png", {637, 253}, 2);
    body_ = sprite(machineLayer_, "Ph3_V3_Body.png", {503, 400}, 3);
    backPanel_ = sprite(machineLayer_, "Ph3_V3_back-part.png", kPanelHome, 4);
    wire_ = sprite(machineLayer_, "Ph3_V3_wire.png", {143, 400}, 5);
}

void Wrenly_Phase3_View3::Create_Ring_Popup() {
    beltPopup_ = WasherBeltPopup::create(this);
}

void Wrenly_Phase3_View3::Create_WaterPopup() {
    pipePopup_ = WasherPipePopup::create(this);
}

void Wrenly_Phase3_View3::Start_Vocal(float) {
    voice("Remove the back portion to find the problem.mp3");
    runAction(after(2.f, [this] { EnableTouch(); }));
}

// ---- Touch dispatch -------------------------------------------------------------------------------

bool Wrenly_Phase3_View3::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One drag at a time: a second finger while a pipe piece is held would take another and
    // leave the first unplaced for good. It is refused and hears nothing more.
    if (dragMode_ != None) return false;
    takeTouch(touch);
    // An open popup takes the touch whole, so neither the menu button nor the parts behind it can
    // react.
    if (pipePopupOpen_) {
        popupTouch_ = pipePopup_->toNodeSpace(touch->location());
        pipePopup_->touchBegan();
        return true;
    }
    if (beltPopupOpen_) {
        beltPopup_->touchBegan();
        return true;
    }
    beganInScene();
    return true;
}

void Wrenly_Phase3_View3::beganInScene() {
    if (pressMenuButton(true)) return;
    // The opacity doubles as a latch: step_ stays PanelOff until the panel has slid away, so the
    // change to OpacityUsed is what refuses a second tap meanwhile.
    if (step_ == PanelOff && backPanel_->opacity() == OpacityLive && touchIn(backPanel_)) {
        takeOffPanel();
        return;
    }
    if (step_ == OpenBelt && pulleyCentre_->opacity() == OpacityLive && touchIn(pulleyCentre_)) {
        TapSound();
        hideHint();
        pulleyCentre_->setOpacity(OpacityUsed);
        // The popup opens at 0.5 s, behind which the step moves on at 1 s. The step changes before
        // the opacity is restored; the other way round, the centre could be tapped again under
        // OpenBelt.
        pulleyCentre_->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.f), kiln::Callback::create([this] { step_ = BrokenBelt; }),
            kiln::FadeTo::create(0.f, 255)));
        scheduleOnce(&Wrenly_Phase3_View3::Show_Ring_Popup, 0.5f);
        return;
    }
    if (step_ == PanelBack && backPanel_->opacity() == OpacityLive && touchIn(backPanel_)) {
        TapSound();
        hideHint();
        dragMode_ = PanelHeld;
        Hide_Setting();
        // The panel may be caught while it slides back to its waiting place. Stopping the slide
        // keeps it from pulling against the finger and drops the hint due at its end.
        backPanel_->stopAllActions();
        backPanel_->setOpacity(OpacityUsed);
        // Going through world space allows for the scene's own x scale and any offset of the
        // machine layer. The z of 50 then lifts the panel over the wire.
        backPanel_->setPosition(machineLayer_->toNodeSpace(toWorldSpace(touchPoint)));
        backPanel_->setLocalZ(50);
        return;
    }
    if (step_ != Strokes) return;
    for (kiln::Sprite* leak : water_) {
        if (!leak->isVisible() || !touchIn(leak)) continue;
        TapSound();
        hideHint();
        // Either visible leak opens the same popup. Touches are shut for the 1 s wait so that the
        // second leak can't start another opening.
        DisableTouch();
        leak->stopAllActions();
        leak->runAction(after(1.f, [this] { Show_WaterPopup(); }));
        return;
    }
}

void Wrenly_Phase3_View3::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pipePopupOpen_ || dragMode_ == PieceHeld || dragMode_ == WheelHeld)
        popupTouch_ = pipePopup_->toNodeSpace(touch->location());
    switch (dragMode_) {
    case BeltHeld:
        beltPopup_->moveBelt();
        break;
    case RollStroke:
        beltPopup_->stroke(touch);
        break;
    case PieceHeld:
        pipePopup_->movePiece();
        break;
    case WheelHeld:
        pipePopup_->turnWheel();
        break;
    case PanelHeld:
        backPanel_->setPosition(machineLayer_->toNodeSpace(toWorldSpace(touchPoint)));
        // The panel snaps home during the move, without waiting for the release, once the finger
        // is within 50 of home on both axes. With a scaled home x of 500, that is from 450 up to
        // 550. The margin itself is not scaled.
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
    // The mode is copied and cleared before the handlers run, so the next touch is no longer
    // refused. After a snap in panelBack() it is already None, and the release ends here.
    const Drag mode = dragMode_;
    if (mode == None) return;
    dragMode_ = None;
    Show_Setting();
    switch (mode) {
    case BeltHeld:
        beltPopup_->dropBelt();
        break;
    case RollStroke:
        beltPopup_->endStroke();
        break;
    case PieceHeld:
        pipePopup_->dropPiece();
        break;
    case WheelHeld:
        pipePopup_->letGoWheel();
        break;
    // Let go short of home, the panel returns to its waiting place. step_ stays PanelBack and the
    // opacity is live at once, so the player can try again as often as needed.
    case PanelHeld:
        backPanel_->stopAllActions();
        backPanel_->setOpacity(OpacityLive);
        backPanel_->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kPanelWaiting)),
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
    backPanel_->setOpacity(OpacityUsed);
    // The slide outlasts the fade, so the belt step opens after 1.5 s. The panel is left off to
    // the right, fully faded, for panelComesBack() to fetch.
    backPanel_->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveBy::create(1.5f, {1300, 0}), kiln::FadeOut::create(1.f)),
        kiln::Callback::create([this] {
            step_ = OpenBelt;
            blinkHint(kPoints.pulley);
        })));
}

void Wrenly_Phase3_View3::Show_Ring_Popup(float) {
    beltPopup_->show();
}

void Wrenly_Phase3_View3::beltHint() {
    glideHint(0.5f, kPoints.newBelt.from, kPoints.newBelt.to, 1);
}

void Wrenly_Phase3_View3::strokeHint() {
    glideHint(0.5f, kPoints.stroke.from, kPoints.stroke.to, 1);
}

// ---- Water pipe -------------------------------------------------------------------------------------

void Wrenly_Phase3_View3::Show_WaterPopup() {
    pipePopup_->show();
}

void Wrenly_Phase3_View3::Hide_WaterPopup() {
    pipePopup_->hide();
}

void Wrenly_Phase3_View3::pieceHint() {
    pipePopup_->pieceHint();
}

bool Wrenly_Phase3_View3::allPiecesPlaced() const {
    return pipePopup_->allPiecesPlaced();
}

// ---- The panel back on ------------------------------------------------------------------------------

void Wrenly_Phase3_View3::panelComesBack() {
    step_ = PanelBack;
    backPanel_->stopAllActions();
    // The panel had faded to nothing. Live opacity makes it visible again and is also what
    // beganInScene() requires before it can be picked up.
    backPanel_->setOpacity(OpacityLive);
    backPanel_->runAction(kiln::Sequence::create(kiln::MoveTo::create(1.5f, designPoint(kPanelWaiting)),
                                                 kiln::Callback::create([this] {
                                                     panelHint();
                                                     EnableTouch();
                                                 })));
}

void Wrenly_Phase3_View3::panelHint() {
    glideHint(0.5f, kPoints.panelBack.from, kPoints.panelBack.to, 2);
}

void Wrenly_Phase3_View3::panelBack() {
    // Clearing the drag first keeps the coming release from sending the panel back to its waiting
    // place.
    dragMode_ = None;
    Show_Setting();
    DisableTouch();
    AppreciationVocal();
    backPanel_->stopAllActions();
    // The last 0.5 s wait is longer than the 0.3 s fade, so the screen is black before the scene
    // pops, about 2.7 s after the snap.
    backPanel_->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.2f, designPoint(kPanelHome)), kiln::Callback::create([this] {
            sparkleAt(designPoint(kPanelHome));
            backPanel_->setLocalZ(4);
            step_ = Finished;
        }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { fadeOverlay(0.3f, 255); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}
