/*
 * Runs the plug box from the tap that opens it to the last screw tightened again. markTap opens
 * the box; touchBegan then picks a drag by the scene's stage and by what lies under the finger,
 * drag follows it until its goal is met, and release takes the piece back when it is not. The
 * scene holds stage, touchMode and touchPoint; this class holds the screws' states, the active
 * screw and the driver's flags. Many steps go on through chained actions whose last callback sets
 * the next stage or gives touch back, so stopping such a chain midway leaves the box waiting.
 */
#include "jobs/fridge/FridgePlugBoxPopup.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

using Frame = Wrenly_Phase1_View4;

constexpr kiln::Rect kCoverSeat{497, 430, 50, 50}; // unscaled, like every hit rectangle
constexpr float kCarryLift = 70.f;                 // a carried screw sits this far above the finger
constexpr float kDriverLift = 50.f;                // the refitting screwdriver, this far
// Screws rest at 6 to be drawn over the cover at 5. A carried screw is raised to 20, above the
// frame at 9, the dish at 10 and the driver at 15, and one let go outside the dish comes down to
// 5.
constexpr unsigned kScrewZ = 6;
constexpr unsigned kLooseScrewZ = 5;

// Pictures 1 to 4 are used: 1 for a screw not yet turned, then 2, 3 and 4 in step with the turns
// out, and 3 and 2 on the way in. The spare screw takes 4, the last picture a removed screw had.
std::string screwPicture(int n) {
    return "Ph1_V4_Skru_" + std::to_string(n) + ".png";
}

} // namespace

FridgePlugBoxPopup::FridgePlugBoxPopup(Wrenly_Phase1_View4* scene) : scene_(scene) {
    plugPopup_ = scene_->addPopupLayer(Frame::kPopupZ, false);
    const auto put = [this](const std::string& picture, kiln::Vec2 at, int z, kiln::Vec2 anchor) {
        kiln::Sprite* s = Frame::popupPicture(plugPopup_, picture, at, z);
        s->setAnchor(anchor);
        return s;
    };
    constexpr kiln::Vec2 centre{0.5f, 0.5f}, bottom{0.5f, 0.f};
    plugPopupBg_ = put("Ph1_V4_popup_BG.png", {520, 453}, 1, centre);
    plugPopupFrame_ = put("Ph1_V4_popup_Frame.png", {520, 453}, 9, centre);
    plugCloseButton_ = put("RingPopup_close.png", Frame::kPlugCloseAt, 10, centre);
    plugCloseButton_->setOpacity(Frame::OpacityLive);
    plugBoxBase_ = put("Ph1_V4_popup_Box_1.png", Frame::kCoverHome, 1, centre);
    plugBoxCover_ = put("Ph1_V4_popup_Box_2.png", Frame::kCoverHome, 5, centre);
    innerPlug1_ = put("Ph1_V4_Plugp_Wire_upside_1.png", Frame::kInnerPlug1At, 2, centre);
    innerPlug2_ = put("Ph1_V4_Plugp_Wire_downside_1.png", Frame::kInnerPlug2At, 2, centre);
    for (std::size_t i = 0; i < plugScrews_.size(); ++i) {
        plugScrews_[i] = put(screwPicture(1), Frame::kScrewHome[i], static_cast<int>(kScrewZ), centre);
        // A screw's state runs 0 in its hole, 1 turned loose, 2 in the dish with its hole empty, 3
        // set back in the hole, 4 tight again. The hints, the seating of the driver and the refit
        // look for their screw by these numbers.
        screwState_[i] = 0;
    }
    bottomPanel_ = put("Ph1_V4_Bottompanel.png", {512, 0}, 2, bottom);
    driverThumb_ = put("Ph1_V4_Thumb_Skrudriver.png", Frame::kDriverThumbAt, 2, bottom);
    driver_ = put("Ph1_V4_Move_Skrudriver_1.png", {0, 0}, 15, bottom);
    driver_->setPosition(Frame::kParked);
    screwDish_ = put("Ph1_V4_dish.png", {0, 0}, 10, centre);
    screwDish_->setPosition(Frame::dishPlace(true));
    spareScrew_ = put(screwPicture(4), {0, 0}, 11, centre);
    spareScrew_->setPosition(Frame::kParked);
    spareScrew_->setOpacity(Frame::OpacityUsed);
    activeScrew_ = -1;
}

// True means the tap was taken and the box is opening. Setting the mark to OpacityUsed keeps a
// second tap out; it waits 1 s and fades back in over another, so the box can be opened again
// after an early close.
bool FridgePlugBoxPopup::markTap() {
    if (scene_->stage != Frame::Stage::PlugBoxBurnt ||
        scene_->crackPlugMark->opacity() != Frame::OpacityLive || !scene_->touchIn(scene_->crackPlugMark))
        return false;
    scene_->hideHint();
    TapSound();
    scene_->crackPlugMark->stopAllActions();
    scene_->crackPlugMark->setOpacity(Frame::OpacityUsed);
    scene_->crackPlugMark->runAction(
        kiln::Sequence::create(kiln::Delay::create(1.f), kiln::FadeIn::create(1.f)));
    scene_->stage = Frame::Stage::ScrewsOut;
    show();
    return true;
}

// An opening starts the job afresh: nothing done in a box closed early is kept here. The parts
// have their actions stopped before their values are set, or a leftover move or fade would carry
// on over the new ones. The driver's thumb and the cover must be put back because later steps
// slide them away.
void FridgePlugBoxPopup::show() {
    activeScrew_ = screwToDish_ = -1;
    driverSeated_ = refitPending_ = false;
    innerPlug1_->setPicture("Ph1_V4_Plugp_Wire_upside_1.png");
    innerPlug2_->setPicture("Ph1_V4_Plugp_Wire_downside_1.png");
    for (std::size_t i = 0; i < plugScrews_.size(); ++i) {
        kiln::Sprite* screw = plugScrews_[i];
        screw->stopAllActions();
        screw->setOpacity(Frame::OpacityLive);
        screw->setPicture(screwPicture(1));
        screw->setLocalZ(static_cast<int>(kScrewZ));
        screwState_[i] = 0;
        screw->setVisible(true);
        screw->setPosition(designPoint(Frame::kScrewHome[i]));
    }
    driverThumb_->stopAllActions();
    driverThumb_->setPosition(designPoint(Frame::kDriverThumbAt));
    driverThumb_->setOpacity(Frame::OpacityLive);
    driverThumb_->setVisible(true);
    driver_->stopAllActions();
    driver_->setVisible(true);
    driver_->setPosition(Frame::kParked);
    screwDish_->stopAllActions();
    screwDish_->setVisible(false);
    screwDish_->setPosition(Frame::dishPlace(true));
    spareScrew_->stopAllActions();
    spareScrew_->setOpacity(Frame::OpacityUsed);
    spareScrew_->setPosition(Frame::kParked);
    for (kiln::Sprite* plug : {innerPlug1_, innerPlug2_}) {
        plug->stopAllActions();
        plug->setOpacity(Frame::OpacityLive);
    }
    plugBoxCover_->stopAllActions();
    plugBoxCover_->setOpacity(Frame::OpacityLive);
    plugBoxCover_->setPosition(designPoint(Frame::kCoverHome));
    plugBoxCover_->setLocalZ(5);
    plugBoxCover_->setVisible(true);

    scene_->openPopup(plugPopup_, Frame::Popup::PlugBox, [this] {
        screwHint(0);
        screwDish_->setVisible(true);
        scene_->voice("Remove the screws.mp3");
    });
}

void FridgePlugBoxPopup::hide() {
    screwDish_->setVisible(false);
    scene_->closePopup(plugPopup_, Frame::Popup::PlugBox);
}

// The hint from the tray to the first screw in the state, when there is one.
void FridgePlugBoxPopup::screwHint(int wantedState) {
    for (std::size_t i = 0; i < plugScrews_.size(); ++i)
        if (screwState_[i] == wantedState) {
            const kiln::Vec2 from = designPoint(Frame::kPoints.trayHintFrom), to = plugScrews_[i]->position();
            if (scene_->hintOverlay)
                scene_->hintOverlay->OneWayHintAnimation(0.5f, from.x, from.y, to.x, to.y, -1, 1);
            return;
        }
}

namespace {
void hintBetween(HintAnimation* hint, float delay, kiln::Vec2 from, kiln::Vec2 to, int seconds) {
    if (hint) hint->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, -1, seconds);
}
// From above the seated screwdriver down onto it: the swipe it wants.
void swipeHint(HintAnimation* hint, const kiln::Sprite* driver_, float delay) {
    const kiln::Vec2 at = driver_->position();
    hintBetween(hint, delay, {at.x, at.y + 50.f}, at, 1);
}
} // namespace

// The lower left corner of the driver's box stands for its tip, and a circle of kSeatRadius round
// it must meet the box of a screw in the wanted state. Loosening asks for state 0, tightening for
// state 3. The first match wins, and -1 means none.
int FridgePlugBoxPopup::seatedScrew(int wantedState) const {
    const kiln::Rect box = driver_->boundingBox();
    const kiln::Vec2 corner{box.minX(), box.minY()};
    for (std::size_t i = 0; i < plugScrews_.size(); ++i)
        if (screwState_[i] == wantedState &&
            plugScrews_[i]->boundingBox().intersectsCircle(corner, Frame::kSeatRadius))
            return static_cast<int>(i);
    return -1;
}

void FridgePlugBoxPopup::pressPlugClose() {
    TapSound();
    kiln::audio().stopEffect(scene_->loopSoundId);
    scene_->hideHint();
    // No touch until the box is closed and the plug box takes a tap again: the scene's own rules
    // would otherwise run meanwhile with the box's stage.
    scene_->DisableTouch();
    boxClosing_ = true;
    plugCloseButton_->stopAllActions();
    plugCloseButton_->setOpacity(Frame::OpacityUsed);
    // The chain takes 0.9 s: 0.4 for the press, then the closing, then 0.5 for the fade. The stage
    // is put back to PlugBoxBurnt, which markTap asks for, before touch returns.
    plugCloseButton_->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.9f), kiln::ScaleTo::create(0.2f, 1.f),
                               kiln::Callback::create([this] { hide(); }), kiln::FadeIn::create(0.5f),
                               kiln::Callback::create([this] {
                                   scene_->blinkHint(Frame::kPoints.plugBoxHint);
                                   scene_->stage = Frame::Stage::PlugBoxBurnt;
                                   boxClosing_ = false;
                                   scene_->EnableTouch();
                               })));
}

void FridgePlugBoxPopup::touchBegan() {
    const auto grab = [this](Frame::Drag mode, bool hideMenu) {
        scene_->hideHint();
        scene_->touchMode = mode;
        swipeStart_ = scene_->touchPoint;
        if (hideMenu) scene_->Hide_Setting();
    };
    // During a refit driverSeated_ is true as well once the driver sits, so the turn inwards has
    // to be tested first, or the screw would be turned out again. The third turn out leaves
    // driverTurns_ at 5, which ends the turning.
    if (scene_->touchIn(driver_) && refitPending_ && driverTurns_ <= 4)
        return grab(Frame::Drag::TurnIn, true);
    if (scene_->touchIn(driver_) && driverSeated_ && driverTurns_ <= 4)
        return grab(Frame::Drag::TurnOut, false);
    if (scene_->touchIn(plugCloseButton_) && plugCloseButton_->opacity() == Frame::OpacityLive)
        return pressPlugClose();
    // One screw at a time: while a screw is active in this stage and no drag is on, the touch ends
    // in this block whether or not it hit the screw. The driver cannot be fetched for the next one
    // until the dish has this screw and activeScrew_ is -1.
    if (activeScrew_ >= 0 && scene_->stage == Frame::Stage::ScrewsOut &&
        scene_->touchMode == Frame::Drag::None) {
        kiln::Sprite* screw = plugScrews_[static_cast<std::size_t>(activeScrew_)];
        // A screw on its way into the dish is the dish's now: another finger cannot take it back.
        if (activeScrew_ == screwToDish_ || !scene_->touchIn(screw)) return;
        PickSound();
        scene_->touchMode = Frame::Drag::LooseScrew;
        scene_->Hide_Setting();
        scene_->hideHint();
        screw->stopAllActions();
        screw->setLocalZ(20);
        // savedPosition_ has two uses: here it is the place release returns the screw to, and for
        // the cover swipe it is the point where the finger came down.
        savedPosition_ = screw->position();
        screw->setPosition(scene_->touchPoint);
        return;
    }
    const auto takeDriver = [this](Frame::Drag mode) {
        PickSound();
        scene_->hideHint();
        // The thumb in the tray and the driver in the hand are two sprites for one tool, so one is
        // hidden as the other appears. Letting go swaps them back.
        driverThumb_->stopAllActions();
        driverThumb_->setOpacity(Frame::OpacityUsed);
        driverThumb_->setVisible(false);
        driver_->stopAllActions();
        driver_->setVisible(true);
        driver_->setPosition(scene_->touchPoint);
        scene_->touchMode = mode;
        scene_->Hide_Setting();
    };
    if (scene_->touchIn(driverThumb_) && driverThumb_->opacity() == Frame::OpacityLive &&
        scene_->stage == Frame::Stage::ScrewsOut)
        return takeDriver(Frame::Drag::DriverOut);
    if (scene_->stage == Frame::Stage::CoverOn && scene_->touchIn(plugBoxCover_)) {
        scene_->touchMode = Frame::Drag::CoverSwipe;
        scene_->Hide_Setting();
        savedPosition_ = scene_->touchPoint;
        scene_->hideHint();
        return;
    }
    // Both inner plugs go through the same steps, each at its own stage. The popup is shown at
    // once, but the stage becomes the wiring one only after 1 s, and the popup acts on touches in
    // that stage alone, so no wire can be taken before then.
    for (int n = 1; n <= 2; ++n) {
        kiln::Sprite* plug = n == 1 ? innerPlug1_ : innerPlug2_;
        if (!scene_->touchIn(plug) ||
            scene_->stage != (n == 1 ? Frame::Stage::UpperPlug : Frame::Stage::LowerPlug) ||
            plug->opacity() != Frame::OpacityLive)
            continue;
        TapSound();
        scene_->hideHint();
        plug->stopAllActions();
        plug->setOpacity(Frame::OpacityUsed);
        if (n == 1)
            scene_->upperPlugPopup->show();
        else
            scene_->lowerPlugPopup->show();
        plug->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.f), kiln::FadeIn::create(0.f), kiln::Callback::create([this, n] {
                scene_->stage = n == 1 ? Frame::Stage::UpperPlugWiring : Frame::Stage::LowerPlugWiring;
                scene_->voice("Fix the wires.mp3");
            })));
        return;
    }
    if (scene_->stage == Frame::Stage::CoverBack && scene_->touchIn(plugBoxCover_) &&
        plugBoxCover_->opacity() == Frame::OpacityLive) {
        scene_->hideHint();
        TapSound();
        plugBoxCover_->stopAllActions();
        plugBoxCover_->setOpacity(Frame::OpacityUsed);
        plugBoxCover_->setPosition(scene_->touchPoint);
        scene_->touchMode = Frame::Drag::CoverBack;
        scene_->Hide_Setting();
        return;
    }
    if (scene_->touchIn(spareScrew_) && scene_->stage == Frame::Stage::ScrewsBack &&
        spareScrew_->opacity() == Frame::OpacityLive) {
        PickSound();
        scene_->hideHint();
        spareScrew_->stopAllActions();
        spareScrew_->setOpacity(Frame::OpacityUsed);
        spareScrew_->setPosition(scene_->touchPoint);
        scene_->touchMode = Frame::Drag::SpareScrew;
        scene_->Hide_Setting();
        return;
    }
    // This is the driver for refitting: a spare screw set in a hole has given activeScrew_ an
    // index. In stage ScrewsOut a touch on the live thumb has already returned in an earlier
    // branch.
    if (activeScrew_ >= 0 && scene_->touchIn(driverThumb_) && driverThumb_->opacity() == Frame::OpacityLive)
        takeDriver(Frame::Drag::DriverIn);
}

void FridgePlugBoxPopup::drag() {
    switch (scene_->touchMode) {
    case Frame::Drag::DriverOut:
    case Frame::Drag::DriverIn: {
        const bool out = scene_->touchMode == Frame::Drag::DriverOut;
        driver_->setPosition(out ? scene_->touchPoint
                                 : kiln::Vec2{scene_->touchPoint.x, scene_->touchPoint.y + kDriverLift});
        // Seating ends the drag while the finger is still down: touchMode goes to None and later
        // moves do nothing. Turning then needs a new touch on the driver.
        const int i = seatedScrew(out ? 0 : 3);
        if (i < 0) return;
        scene_->hideHint();
        // driverTurns_ is also the number of the picture the next turn shows. Loosening starts at
        // 2 and runs 2, 3, 4, which is three swipes; tightening starts at 3 and runs 3, 2, which
        // is two.
        driverTurns_ = out ? 2 : 3;
        scene_->touchMode = Frame::Drag::None;
        scene_->Show_Setting();
        activeScrew_ = i;
        driverSeated_ = true;
        driver_->stopAllActions();
        const kiln::Vec2 screw = plugScrews_[static_cast<std::size_t>(i)]->position();
        driver_->setPosition(screw + designPoint(out ? 83.f : 83.f + 40.f, -8.f));
        swipeHint(scene_->hintOverlay, driver_, 0.5f);
        return;
    }
    case Frame::Drag::TurnOut:
    case Frame::Drag::TurnIn:
        // Y grows upwards, so a downward swipe makes this difference positive; loosening and
        // tightening want the same swipe down. turnScrew clears touchMode, so one touch gives at
        // most one turn.
        if (swipeStart_.y - scene_->touchPoint.y > Frame::kTurnSwipe)
            turnScrew(scene_->touchMode == Frame::Drag::TurnOut);
        return;
    case Frame::Drag::LooseScrew: {
        kiln::Sprite* screw = plugScrews_[static_cast<std::size_t>(activeScrew_)];
        screw->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kCarryLift);
        if (!screw->boundingBox().intersectsRect(screwDish_->boundingBox())) return;
        scene_->touchMode = Frame::Drag::None;
        scene_->Show_Setting();
        const kiln::Vec2 drop = screwDish_->position() + designPoint(-50.f, 50.f);
        scene_->sparkleAt(drop);
        AppreciationVocal();
        screw->stopAllActions();
        // The screw takes 0.1 + 0.2 s before it slides and the dish waits 0.3 s, then both move by
        // kDishAway in 0.3 s, so the screw seems to lie in the dish. The dish's callback, at 0.6
        // s, does the bookkeeping.
        screw->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.1f, drop), kiln::Callback::create([] { PutSound(); }),
            kiln::Delay::create(0.2f), kiln::MoveBy::create(0.3f, {Frame::kDishAway, 0})));
        // Touch is not turned off for those 0.6 s, and activeScrew_ still names this screw.
        // screwToDish_ marks it so that touchBegan refuses it.
        screwToDish_ = activeScrew_;
        screwDish_->stopAllActions();
        screwDish_->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {Frame::kDishAway, 0}),
            kiln::Callback::create([this, carried = static_cast<std::size_t>(activeScrew_)] {
                enableBoxTouch();
                screwState_[carried] = 2;
                if (activeScrew_ == static_cast<int>(carried)) activeScrew_ = -1;
                screwToDish_ = -1;
                for (int s : screwState_)
                    if (s == 0) return screwHint(0);
                kiln::log("DOne");
                hintBetween(scene_->hintOverlay, 0.5f, designPoint(Frame::kPoints.coverHint.from),
                            designPoint(Frame::kPoints.coverHint.to), 1);
                driverThumb_->stopAllActions();
                driverThumb_->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.2f, {0, -500}),
                                                               kiln::Callback::create([this] {
                                                                   scene_->voice("Remove the cap.mp3");
                                                                   scene_->stage = Frame::Stage::CoverOn;
                                                               })));
                // The hidden screws go home to serve as the holes: in the refit the spare screw is
                // tested against their boxes, and the one it hits is shown again in place. They
                // must be at kScrewHome before that starts.
                for (std::size_t k = 0; k < plugScrews_.size(); ++k) {
                    plugScrews_[k]->setVisible(false);
                    plugScrews_[k]->setPosition(designPoint(Frame::kScrewHome[k]));
                }
            })));
        return;
    }
    case Frame::Drag::CoverSwipe:
        // The cover does not follow the finger. What counts is the distance to the right since the
        // touch, and past kCoverSwipe the cover flies off by itself. Touch is then off for 3.5 s:
        // 0.5 sliding, 1 until the hint and the voice, and 2 more until stage UpperPlug.
        if (scene_->touchPoint.x - savedPosition_.x <= Frame::kCoverSwipe) return;
        scene_->touchMode = Frame::Drag::None;
        scene_->Show_Setting();
        scene_->DisableTouch();
        scene_->sparkle(Frame::kPoints.coverOffSparkle);
        AppreciationVocal();
        CoverOpenTapSound();
        plugBoxCover_->stopAllActions();
        plugBoxCover_->runAction(kiln::Sequence::create(
            kiln::MoveBy::create(0.5f, {1000, 0}), kiln::Delay::create(1.f), kiln::Callback::create([this] {
                scene_->blinkHint(Frame::kPoints.upperPlugHint);
                scene_->voice("Tap on the wires.mp3");
            }),
            kiln::Delay::create(2.f), kiln::Callback::create([this] {
                enableBoxTouch();
                scene_->stage = Frame::Stage::UpperPlug;
            })));
        return;
    case Frame::Drag::CoverBack: {
        plugBoxCover_->setPosition(scene_->touchPoint);
        const kiln::Vec2 c = plugBoxCover_->position();
        // A 50 by 50 box round the cover's centre must meet kCoverSeat, which spans 497 to 547
        // across and 430 to 480 up. A centre at (480, 410) gives 455 to 505 by 385 to 435 and
        // snaps home; one at (460, 410) reaches only 485 across and does not.
        if (!kiln::Rect(c.x - 25.f, c.y - 25.f, 50.f, 50.f).intersectsRect(kCoverSeat)) return;
        scene_->touchMode = Frame::Drag::None;
        scene_->Show_Setting();
        scene_->DisableTouch();
        CoverCloseTapSound();
        plugBoxCover_->stopAllActions();
        plugBoxCover_->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, designPoint(Frame::kCoverHome)), CCZorderLocal::create(5u),
            kiln::Callback::create([this] { scene_->sparkle(Frame::kPoints.coverBackSparkle); }),
            kiln::Delay::create(1.f), kiln::Callback::create([this] { screwsBackStart(); })));
        return;
    }
    case Frame::Drag::SpareScrew: {
        spareScrew_->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kCarryLift);
        for (std::size_t i = 0; i < plugScrews_.size(); ++i) {
            kiln::Sprite* hole = plugScrews_[i];
            if (screwState_[i] != 2 || !hole->boundingBox().intersectsRect(spareScrew_->boundingBox()))
                continue;
            scene_->hideHint();
            refitPending_ = true;
            PutSound();
            scene_->touchMode = Frame::Drag::None;
            scene_->Show_Setting();
            spareScrew_->stopAllActions();
            spareScrew_->setVisible(false);
            spareScrew_->setPosition(Frame::kParked);
            hole->stopAllActions();
            hole->setLocalZ(10);
            hole->setVisible(true);
            activeScrew_ = static_cast<int>(i);
            screwState_[i] = 3;
            hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kPoints.refitHintFrom), hole->position(),
                        2);
            return;
        }
        return;
    }
    default:
        return;
    }
}

void FridgePlugBoxPopup::turnScrew(bool out) {
    scene_->hideHint();
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    kiln::Sprite* screw = plugScrews_[static_cast<std::size_t>(activeScrew_)];
    const int before = driverTurns_;
    screw->stopAllActions();
    screw->runAction(after(0.1f, [screw, before] { screw->setPicture(screwPicture(before)); }));
    PlaySFX("screw driver.mp3");
    driver_->stopAllActions();
    // The driver moves along with the turns: out by 8, 20 and 20, which makes 48 to the right, and
    // in by 20 and then 8 to the left.
    const float step = before == 2 ? 8.f : 20.f;
    driver_->runAction(
        kiln::Spawn::create(kiln::Animate::create(kiln::Animation::create(
                                {"Ph1_V4_Move_Skrudriver_1.png", "Ph1_V4_Move_Skrudriver_2.png",
                                 "Ph1_V4_Move_Skrudriver_3.png", "Ph1_V4_Move_Skrudriver_1.png"},
                                0.1f)),
                            kiln::MoveBy::create(0.2f, {out ? step : -step, 0})));
    driverTurns_ += out ? 1 : -1;

    // A turn is the last one when it began at 4 going out or at 2 going in. An earlier turn leaves
    // touch on and repeats the swipe hint; the last one turns touch off until the driver is back
    // and the next step is ready.
    const bool done = out ? before >= 4 : before <= 2;
    if (!done) {
        swipeHint(scene_->hintOverlay, driver_, 1.f);
        return;
    }
    // Out: loose, to be carried to the dish. In: tight again.
    scene_->sparkleAt(screw->position());
    AppreciationVocal();
    scene_->hideHint();
    scene_->DisableTouch();
    const std::size_t i = static_cast<std::size_t>(activeScrew_);
    if (out) {
        driverSeated_ = false;
        screwState_[i] = 1;
    } else {
        refitPending_ = false;
        scene_->touchMode = Frame::Drag::None;
        scene_->Show_Setting();
        screwState_[i] = 4;
    }
    // The 0.5 s wait lets the turn's four frames of 0.1 s play out. Then the driver goes back in
    // 0.2 s, the thumb fades in over 0.1 s and, after loosening, the dish slides in for 0.2 s, so
    // touch is back 1 s after the swipe.
    driver_->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::MoveTo::create(0.2f, driverThumb_->position()), kiln::Hide::create(),
        kiln::Place::create(Frame::kParked), kiln::Callback::create([this, out, i] {
            driverThumb_->stopAllActions();
            if (!out) {
                driverThumb_->runAction(
                    kiln::Sequence::create(kiln::Show::create(), kiln::FadeIn::create(0.1f),
                                           kiln::Callback::create([this] { nextSpareScrew(); })));
                return;
            }
            driverThumb_->runAction(kiln::Sequence::create(
                kiln::Show::create(), kiln::FadeIn::create(0.1f), kiln::Callback::create([this, i] {
                    screwDish_->stopAllActions();
                    screwDish_->runAction(kiln::Sequence::create(
                        kiln::MoveTo::create(0.2f, Frame::dishPlace(false)),
                        kiln::Callback::create([this, i] {
                            hintBetween(scene_->hintOverlay, 0.5f, plugScrews_[i]->position(),
                                        screwDish_->position(), 1);
                            enableBoxTouch();
                        })));
                })));
        })));
}

// Reached from the cover's snap with touch off, so it has to give touch back. The dish and the
// spare screw start at the side and slide in by the same amount, while the driver's thumb comes up
// by the 500 it went down when the last screw was out.
void FridgePlugBoxPopup::screwsBackStart() {
    scene_->stage = Frame::Stage::ScrewsBack;
    enableBoxTouch();
    scene_->voice("Fix the screw back.mp3");
    screwDish_->stopAllActions();
    screwDish_->setPosition(Frame::dishPlace(true));
    screwDish_->runAction(kiln::MoveBy::create(0.3f, {-Frame::kDishAway, 0}));
    spareScrew_->stopAllActions();
    spareScrew_->setOpacity(Frame::OpacityLive);
    spareScrew_->setVisible(true); // hidden by an earlier round's refit when the box was reopened since
    spareScrew_->setPosition(screwDish_->position() + designPoint(-50.f, 50.f));
    spareScrew_->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, {-Frame::kDishAway, 0}),
                                                  kiln::Callback::create([this] { spareScrewHint(); })));
    driverThumb_->stopAllActions();
    driverThumb_->runAction(kiln::MoveBy::create(0.2f, {0, 500}));
}

void FridgePlugBoxPopup::spareScrewHint() {
    for (std::size_t i = 0; i < plugScrews_.size(); ++i)
        if (screwState_[i] == 2) {
            hintBetween(scene_->hintOverlay, 0.5f, spareScrew_->position(), plugScrews_[i]->position(), 1);
            return;
        }
}

// Follows each screw made tight. State 2 means a screw is still in the dish, and with none left
// the box is finished. Otherwise touch returns after 1.3 s, 0.3 for the slide and 1 of waiting.
void FridgePlugBoxPopup::nextSpareScrew() {
    bool left = false;
    for (int s : screwState_)
        left = left || s == 2;
    if (!left) return plugBoxDone();
    screwDish_->stopAllActions();
    screwDish_->setPosition(Frame::dishPlace(true));
    screwDish_->runAction(kiln::MoveBy::create(0.3f, {-Frame::kDishAway, 0}));
    spareScrew_->stopAllActions();
    spareScrew_->setPosition(screwDish_->position() + designPoint(-50.f, 50.f));
    spareScrew_->runAction(kiln::Sequence::create(kiln::Show::create(),
                                                  kiln::MoveBy::create(0.3f, {-Frame::kDishAway, 0}),
                                                  kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                      enableBoxTouch();
                                                      spareScrewHint();
                                                  }),
                                                  kiln::FadeIn::create(0.1f)));
}

void FridgePlugBoxPopup::plugBoxDone() {
    kiln::log("Done");
    scene_->crackPlugMark->stopAllActions();
    scene_->crackPlugMark->setVisible(false);
    if (scene_->plugFire) {
        scene_->plugFire->setVisible(false);
        scene_->plugFire->stopSystem();
    }
    driverThumb_->stopAllActions();
    driverThumb_->runAction(kiln::MoveBy::create(0.2f, {0, -500}));
    screwDish_->stopAllActions();
    // Touch has been off since the last turn and comes back in this chain at 1.2 s, together with
    // stage Vacuum; the cleaning starts at 1.7 s. All of it hangs on the dish's actions, so
    // nothing may stop them once the box is closed.
    screwDish_->runAction(kiln::Sequence::create(
        kiln::MoveBy::create(0.2f, {Frame::kDishAway, 0}), kiln::Delay::create(1.f),
        kiln::Callback::create([this] {
            scene_->sparkleAt(scene_->crackPlugMark->position());
            AppreciationVocal();
            scene_->EnableTouch();
            scene_->stage = Frame::Stage::Vacuum;
        }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { scene_->cleaning->Vaccum_In(); })));
    screwDish_->setVisible(false); // its actions still run
    hide();
}

void FridgePlugBoxPopup::release() {
    // The mode is read before it is cleared: the switch needs it, while the scene must already see
    // no drag as the piece travels back.
    const Frame::Drag mode = scene_->touchMode;
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    switch (mode) {
    case Frame::Drag::DriverOut:
    case Frame::Drag::DriverIn:
        driver_->stopAllActions();
        // The driver needs 0.3 s to reach the tray and the thumb shows after the same 0.3 s, so
        // one takes the other's place without a gap. The hint then asks again for a screw in the
        // state this drag was after.
        driver_->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, driverThumb_->position()),
                                                  kiln::Hide::create(), kiln::Place::create(Frame::kParked)));
        driverThumb_->stopAllActions();
        driverThumb_->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.3f), kiln::Show::create(), kiln::FadeIn::create(0.1f),
            kiln::Callback::create([this, mode] { screwHint(mode == Frame::Drag::DriverOut ? 0 : 3); })));
        return;
    case Frame::Drag::LooseScrew: {
        // Touch is off for the 0.2 s way back. A screw caught in flight would save a place in
        // mid-air as savedPosition_ and later return there.
        scene_->DisableTouch();
        kiln::Sprite* screw = plugScrews_[static_cast<std::size_t>(activeScrew_)];
        screw->stopAllActions();
        screw->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, savedPosition_), CCZorderLocal::create(kLooseScrewZ),
            kiln::Callback::create([this] {
                for (std::size_t i = 0; i < plugScrews_.size(); ++i)
                    if (screwState_[i] == 1) {
                        hintBetween(scene_->hintOverlay, 1.f, plugScrews_[i]->position(),
                                    screwDish_->position(), 1);
                        break;
                    }
                enableBoxTouch();
            })));
        return;
    }
    case Frame::Drag::CoverSwipe:
        hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kPoints.coverHint.from),
                    designPoint(Frame::kPoints.coverHint.to), 1);
        return;
    case Frame::Drag::CoverBack:
        plugBoxCover_->stopAllActions();
        plugBoxCover_->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, designPoint(Frame::kCoverAside)), kiln::FadeIn::create(0.1f),
            kiln::Callback::create([this] {
                hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kPoints.coverBackHint.from),
                            designPoint(Frame::kPoints.coverBackHint.to), 1);
            })));
        return;
    case Frame::Drag::SpareScrew:
        spareScrew_->stopAllActions();
        spareScrew_->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.3f, screwDish_->position() + designPoint(-50.f, 50.f)),
            kiln::FadeIn::create(0.1f), kiln::Callback::create([this] { spareScrewHint(); })));
        return;
    default: // a turn that was not swiped far enough
        return;
    }
}

// The box's pending steps give touch back only while the box stays open: a close under way keeps it
// off until the close itself has finished.
void FridgePlugBoxPopup::enableBoxTouch() {
    if (!boxClosing_) scene_->EnableTouch();
}
