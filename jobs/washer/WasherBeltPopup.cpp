/*
 * Runs the washer's belt repair in a popup: a tap throws the broken belt out, a drag brings the
 * new one from the tray to the roll, and two diagonal strokes tighten it. The popup owns no step
 * or drag state of its own; it reads and writes step_, dragMode_ and touchPoint on the scene that
 * hosts it, and switches that scene's touches off and on around its animations. Sprite opacities
 * serve as state too, marking what can be tapped and counting the strokes. Each step opens from a
 * callback at the end of the previous step's animation, so stopping a sprite's actions also
 * cancels the step it would have opened.
 */
#include "jobs/washer/WasherBeltPopup.hpp"

#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>

namespace {

using Back = Wrenly_Phase3_View3;
// Negative, so that an angle growing counterclockwise from atan2 becomes a falling rotation.
constexpr float kDegreesPerRadian = -57.29578f;

} // namespace

// The scene must not be null: it becomes the popup's parent and is kept as a plain pointer. The
// popup starts at scale 0 and stays unseen until show().
WasherBeltPopup* WasherBeltPopup::create(Back* scene) {
    auto* popup = kiln::makeAuto<WasherBeltPopup>();
    if (!popup) return nullptr;
    popup->scene_ = scene;
    popup->setScale(0.f);
    scene->addChild(popup, 100);
    popup->beltBackground_ = JobScene::sprite(popup, "RingPopup_BG.png", {512, 456}, 1);
    popup->beltTray_ = JobScene::sprite(popup, "RingPopup_panel.png", {514, 0}, 1);
    popup->beltTray_->setAnchor({0.5f, 0.f});
    popup->rollShadow_ = JobScene::sprite(popup, "RingPopup_roll-Shadow.png", {352, 458}, 1);
    popup->roll_ = JobScene::sprite(popup, "RingPopup_roll.png", {348, 468}, 1);
    popup->brokenBelt_ = JobScene::sprite(popup, "RingPopup_Ring_Broken.png", Back::kBrokenBeltAt, 1);
    popup->largePulley_ = JobScene::sprite(popup, "RingPopup_round.png", {756, 463}, 1);
    popup->closeButton_ = JobScene::sprite(popup, "RingPopup_close.png", {845, 690}, 1);
    popup->beltThumb_ = JobScene::sprite(popup, "RingPopup_Ring_Thumb.png", Back::kBeltThumbInTray, 1);
    popup->beltThumb_->setAnchor({0.5f, 0.f});
    // The new belt starts below its resting place, measured from its bottom edge; the rise of 500
    // in removeBrokenBelt() begins here.
    popup->beltThumb_->setPosition(designPoint(Back::kBeltThumbInTray) -
                                   kiln::Vec2{0, Back::kBeltThumbBelowTray});
    popup->fittedBelt_ = JobScene::sprite(popup, "RingPopup_Ring_1.png", Back::kFittedBeltAt, 1);
    popup->fittedBelt_->setOpacity(0);
    return popup;
}

// Puts the belts back to their starting state, since an earlier visit may have been closed
// halfway. It leaves step_ alone, and the broken belt takes a tap only while step_ is BrokenBelt.
// Touches come back 2.2 s after the call (0.2 + 2), once the hint and the voice have started.
void WasherBeltPopup::show() {
    Back& b = *scene_;
    PopupOpenSound();
    b.DisableTouch();
    b.dimSprite_->runAction(kiln::FadeIn::create(1.f));
    brokenBelt_->stopAllActions();
    brokenBelt_->setOpacity(Back::OpacityLive);
    brokenBelt_->setPosition(designPoint(Back::kBrokenBeltAt));
    beltThumb_->stopAllActions();
    beltThumb_->setPosition(designPoint(Back::kBeltThumbInTray) - kiln::Vec2{0, Back::kBeltThumbBelowTray});
    beltThumb_->setVisible(false);
    beltThumb_->setOpacity(Back::OpacityLive);
    fittedBelt_->stopAllActions();
    fittedBelt_->setPosition(designPoint(Back::kFittedBeltAt));
    fittedBelt_->setOpacity(0);
    b.beltPopupOpen_ = true;
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.2f), kiln::EaseBackOut::create(kiln::ScaleTo::create(0.f, 1.f, 1.f)),
        kiln::Callback::create([this] {
            scene_->blinkHint(Back::kPoints.pulley);
            scene_->voice("Remove the broken belt.mp3");
            beltThumb_->setVisible(true);
        }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { scene_->EnableTouch(); })));
}

// Returns true when the popup used the touch. A piece answers only in its own step and at live
// opacity, while the close button is tested last and works in any step.
bool WasherBeltPopup::touchBegan() {
    Back& b = *scene_;
    const kiln::Vec2 at = b.touchPoint;
    if (b.step_ == Back::BrokenBelt && brokenBelt_->opacity() == Back::OpacityLive &&
        b.touchIn(brokenBelt_)) {
        removeBrokenBelt();
        return true;
    }
    if (b.step_ == Back::NewBelt && beltThumb_->opacity() == Back::OpacityLive && b.touchIn(beltThumb_)) {
        TapSound();
        b.hideHint();
        b.dragMode_ = Back::BeltHeld;
        b.Hide_Setting();
        // Catches a belt still sliding back after dropBelt(), which would otherwise pull against
        // the finger and bring the hint back.
        beltThumb_->stopAllActions();
        beltThumb_->setPosition(at);
        return true;
    }
    if (b.step_ == Back::Strokes && roll_->opacity() == Back::OpacityLive && b.touchIn(roll_)) {
        b.dragMode_ = Back::RollStroke;
        b.gestureStart_ = at;
        b.Hide_Setting();
        b.hideHint();
        return true;
    }
    if (closeButton_->opacity() == Back::OpacityLive && b.touchIn(closeButton_)) {
        close();
        return true;
    }
    return false;
}

void WasherBeltPopup::removeBrokenBelt() {
    Back& b = *scene_;
    TapSound();
    b.hideHint();
    b.sparkleAt(designPoint(Back::kPoints.brokenBeltSparkle));
    AppreciationVocal();
    // step_ stays BrokenBelt for another 1.5 s, so the opacity is what refuses a second tap; that
    // tap would raise the new belt by 500 again.
    brokenBelt_->setOpacity(Back::OpacityUsed);
    brokenBelt_->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveBy::create(1.f, {700, 0}), kiln::FadeOut::create(1.f)),
        kiln::Place::create(JobScene::kParked)));
    // The step changes after 0.5 s of rise and 1 s of rest, so the belt cannot be grabbed while it
    // is still coming up.
    beltThumb_->runAction(
        kiln::Sequence::create(kiln::EaseBackOut::create(kiln::MoveBy::create(0.5f, {0, 500})),
                               kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                   scene_->beltHint();
                                   scene_->step_ = Back::NewBelt;
                                   scene_->voice("Put the new one.mp3");
                               })));
}

// The belt's whole bounding box is tested against the contact circle, so it snaps on as soon as an
// edge reaches the roll, without waiting for the finger to lift.
void WasherBeltPopup::moveBelt() {
    beltThumb_->setPosition(scene_->touchPoint);
    if (beltThumb_->boundingBox().intersectsCircle(designPoint(Back::kRollContact), Back::kRollContactRadius))
        fitBelt();
}

// Ends the drag while the finger may still be down, then cross-fades the dragged belt into the
// fitted one. Strokes are accepted 1.5 s later (0.5 + 1).
void WasherBeltPopup::fitBelt() {
    Back& b = *scene_;
    b.dragMode_ = Back::None;
    b.Show_Setting();
    beltThumb_->stopAllActions();
    beltThumb_->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.5f, designPoint(Back::kRollContact)),
                            kiln::FadeOut::create(0.5f)),
        kiln::Callback::create([this] { scene_->sparkleAt(designPoint(Back::kPoints.beltOnSparkle)); }),
        kiln::Place::create(JobScene::kParked)));
    AppreciationVocal();
    fittedBelt_->runAction(kiln::Sequence::create(kiln::FadeIn::create(0.5f), kiln::Delay::create(1.f),
                                                  kiln::Callback::create([this] {
                                                      scene_->strokeHint();
                                                      scene_->step_ = Back::Strokes;
                                                      scene_->voice("Spin the wheel to fix it.mp3");
                                                  })));
}

void WasherBeltPopup::stroke(kiln::Touch* touch) {
    Back& b = *scene_;
    const kiln::Vec2 at = b.touchPoint;
    const kiln::Vec2 previous = b.toNodeSpace(touch->previousLocation());
    // Only a move to the left and down at once turns the roll.
    if (!(at.x < previous.x && at.y < previous.y)) return;
    const kiln::Vec2 r = roll_->position();
    // Turns the roll to face the finger: a touch straight above its centre gives 90 - 90 = 0, one
    // straight to the left gives 0 - 90 = -90.
    const float angle = std::atan2(r.y - at.y, r.x - at.x) * kDegreesPerRadian - 90.f;
    roll_->setRotation(angle);
    rollShadow_->setRotation(angle);
    // A stroke counts by its distance from where the touch began, on both axes. Begun at (420,
    // 520), it must get left of 340 and below 480.
    if (!(b.gestureStart_.x - at.x > 80.f && b.gestureStart_.y - at.y > 40.f)) return;
    // Ending the drag here makes the second stroke need a new touch; one long pull cannot count
    // twice.
    b.dragMode_ = Back::None;
    b.Show_Setting();
    // The shadow's opacity is the stroke counter, as a difference of one is invisible: 255 means
    // none yet, 254 one, 253 done. Fading this sprite would break the count.
    if (rollShadow_->opacity() == 255) {
        rollShadow_->setOpacity(254);
        b.strokeHint();
        fittedBelt_->setPicture("RingPopup_Ring_2.png");
        PlaySFX("string tight.mp3");
        return;
    }
    if (rollShadow_->opacity() == 254) beltFixed();
}

// Reached on the second stroke. Touches stay off for 4 s (1.5 + 1 + 1.5) while the popup shrinks
// away and the scene's next hint and voice line play.
void WasherBeltPopup::beltFixed() {
    Back& b = *scene_;
    b.DisableTouch();
    rollShadow_->setOpacity(253);
    fittedBelt_->setPicture("RingPopup_Ring_3.png");
    PlaySFX("string tight.mp3");
    b.step_ = Back::Strokes;
    b.dragMode_ = Back::None;
    b.Show_Setting();
    b.sparkleAt(designPoint(Back::kPoints.beltFixedSparkle));
    AppreciationVocal();
    // Changes the belt in the scene behind the popup, so the repair already shows when the popup
    // goes.
    b.belt_->setPicture("Ph3_V3_Ring_2.png");
    // The sequence goes on running on the popup after it has shrunk to nothing, so the popup must
    // stay in the scene until touches are back on.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(1.5f), kiln::EaseBackIn::create(kiln::ScaleTo::create(0.f, 0.f, 0.f)),
        kiln::Callback::create([this] {
            PopupCloseSound();
            scene_->beltPopupOpen_ = false;
            scene_->dimSprite_->runAction(kiln::FadeOut::create(0.5f));
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            scene_->blinkHint(Back::kPoints.leak);
            scene_->sparkleAt(designPoint(Back::kPoints.leakSparkle));
            scene_->voice("Fix the pipe.mp3");
        }),
        kiln::Delay::create(1.5f), kiln::Callback::create([this] { scene_->EnableTouch(); })));
}

// Leaves the repair unfinished and sends the scene back to OpenBelt, with the pulley hint blinking
// to invite another try.
void WasherBeltPopup::close() {
    Back& b = *scene_;
    b.DisableTouch();
    TapSound();
    b.hideHint();
    // Cancels the pending move to NewBelt as well. If the broken belt was tapped 0.5 s before
    // closing, OpenBelt is set at 1 s and NewBelt would overwrite it at 1.5 s.
    beltThumb_->stopAllActions();
    // A belt step still on its way must not land after the popup has gone.
    fittedBelt_->stopAllActions();
    closeButton_->stopAllActions();
    closeButton_->setOpacity(Back::OpacityUsed);
    // The button's bounce takes 0.4 s and restores its opacity before the popup vanishes at 0.5 s,
    // leaving it ready for the next opening.
    closeButton_->runAction(kiln::Sequence::create(
        kiln::ScaleTo::create(0.2f, 0.9f), kiln::ScaleTo::create(0.2f, 1.f), kiln::FadeTo::create(0.f, 255)));
    beltThumb_->setVisible(false);
    b.beltPopupOpen_ = false;
    runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                     kiln::EaseBackOut::create(kiln::ScaleTo::create(0.f, 0.f, 0.f)),
                                     kiln::Callback::create([this] {
                                         Back& s = *scene_;
                                         s.dimSprite_->runAction(kiln::FadeOut::create(0.5f));
                                         s.hideHint();
                                         s.blinkHint(Back::kPoints.pulley);
                                         s.step_ = Back::OpenBelt;
                                         s.EnableTouch();
                                     })));
}

// For a belt let go before it touched the roll. step_ stays NewBelt, so it can be picked up again,
// even during the 0.5 s slide back.
void WasherBeltPopup::dropBelt() {
    beltThumb_->stopAllActions();
    beltThumb_->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(0.5f, designPoint(Back::kBeltThumbInTray)),
                               kiln::Callback::create([this] { scene_->beltHint(); })));
}

// For a stroke let go too early: the roll keeps its angle, but the distance is lost because the
// next touch sets a new gestureStart_.
void WasherBeltPopup::endStroke() {
    scene_->strokeHint();
}
