// The burnt plug box (stages 6 to 12): five screws out with the screwdriver (three downward swipes
// each) and into the dish, the cover swiped off, the two inner plugs rewired, the cover dragged back
// and the five screws put back (spare screw into a hole, two swipes in). The popup's pictures lie in
// the scene's own space: this popup is not lifted.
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

constexpr kiln::Rect kCoverSeat{497, 430, 50, 50}; // as written, like every hit rectangle
constexpr float kCarryLift = 70.f;                 // a carried screw sits this far above the finger
constexpr float kDriverLift = 50.f;                // the refitting screwdriver, this far
// The popup's pictures overlap by z: cover at 5, seated screws at 6 above it, frame at 9, dish at
// 10, spare screw at 11, driver at 15 and a carried screw at 20. Changing one of these can put a
// picture behind the thing it should lie on.
constexpr unsigned kScrewZ = 6;
constexpr unsigned kLooseScrewZ = 5;

// The number follows how far the screw is out: 1 is fully in, 2 to 4 are the three steps of
// unscrewing. Callers here pass 1 to 4, and turnScrew passes the turn counter straight in, so the
// counter's range must match the pictures.
std::string screwPicture(int n) {
    return "Ph1_V4_Skru_" + std::to_string(n) + ".png";
}

} // namespace

// Resting place of the dish, or its place to the side when away is true. The design coordinates
// are scaled first and I5_Width is added afterwards unscaled. Other steps set the dish here first
// and then slide it by kDishAway, so the away place is the start of each slide in.
kiln::Vec2 Wrenly_Phase1_View4::dishPlace(bool away) {
    return {(kDishAt.x + (away ? kDishAway : 0.f)) * POSX() + static_cast<float>(I5_Width),
            kDishAt.y * POSY()};
}

void Wrenly_Phase1_View4::Create_PlugPopup() {
    plugPopup = kiln::Layer::create();
    addChild(plugPopup, kPopupZ);
    // Zero scale keeps the popup unseen although its children already exist and are visible.
    plugPopup->setScale(0.f);
    const auto put = [this](const std::string& picture, kiln::Vec2 at, int z, kiln::Vec2 anchor) {
        kiln::Sprite* s = sprite(plugPopup, picture, at, z);
        s->setScale(POSX(), POSY());
        s->setAnchor(anchor);
        return s;
    };
    constexpr kiln::Vec2 centre{0.5f, 0.5f}, bottom{0.5f, 0.f};
    plugPopupBg = put("Ph1_V4_popup_BG.png", {520, 453}, 1, centre);
    plugPopupFrame = put("Ph1_V4_popup_Frame.png", {520, 453}, 9, centre);
    plugCloseButton = put("RingPopup_close.png", kPlugCloseAt, 10, centre);
    plugCloseButton->setOpacity(OpacityLive);
    plugBoxBase = put("Ph1_V4_popup_Box_1.png", kCoverHome, 1, centre);
    plugBoxCover = put("Ph1_V4_popup_Box_2.png", kCoverHome, 5, centre);
    innerPlug1 = put("Ph1_V4_Plugp_Wire_upside_1.png", kInnerPlug1At, 2, centre);
    innerPlug2 = put("Ph1_V4_Plugp_Wire_downside_1.png", kInnerPlug2At, 2, centre);
    for (std::size_t i = 0; i < plugScrews.size(); ++i) {
        plugScrews[i] = put(screwPicture(1), kScrewHome[i], static_cast<int>(kScrewZ), centre);
        // States of a screw: 0 seated, 1 loose in its hole, 2 gone to the dish with the hole
        // empty, 3 put back but not tight, 4 tight again. The searches for the next screw or hole
        // all go by these numbers.
        screwState[i] = 0;
    }
    bottomPanel = put("Ph1_V4_Bottompanel.png", {512, 0}, 2, bottom);
    driverThumb = put("Ph1_V4_Thumb_Skrudriver.png", kDriverThumbAt, 2, bottom);
    driver = put("Ph1_V4_Move_Skrudriver_1.png", {0, 0}, 15, bottom);
    driver->setPosition(kParked);
    screwDish = put("Ph1_V4_dish.png", {0, 0}, 10, centre);
    screwDish->setPosition(dishPlace(true));
    spareScrew = put(screwPicture(4), {0, 0}, 11, centre);
    spareScrew->setPosition(kParked);
    spareScrew->setOpacity(OpacityUsed);
    // Index of the screw being worked on, with -1 for none. It must be checked before it is cast
    // to an index into plugScrews.
    activeScrew = -1;
}

// Returns true when the tap was used. The mark's opacity doubles as its on switch: it drops to
// OpacityUsed at once, so a second tap is refused while the mark waits and fades back in.
bool Wrenly_Phase1_View4::plugBoxTap() {
    if (stage != Stage::PlugBoxBurnt || crackPlugMark->opacity() != OpacityLive || !touchIn(crackPlugMark))
        return false;
    hideHint();
    TapSound();
    crackPlugMark->stopAllActions();
    crackPlugMark->setOpacity(OpacityUsed);
    crackPlugMark->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::FadeIn::create(1.f)));
    stage = Stage::ScrewsOut;
    Show_PlugPopup();
    return true;
}

// Puts the whole box back to its starting state, so a box closed halfway starts again from the
// first screw. Actions are stopped before positions are set, because a slide still running from
// the last round would move the picture away again. driverTurns needs no reset: both flags that
// let it be read are cleared here, and seating the driver sets it anew.
void Wrenly_Phase1_View4::Show_PlugPopup() {
    activeScrew = screwToDish = -1;
    driverSeated = refitPending = false;
    innerPlug1->setPicture("Ph1_V4_Plugp_Wire_upside_1.png");
    innerPlug2->setPicture("Ph1_V4_Plugp_Wire_downside_1.png");
    for (std::size_t i = 0; i < plugScrews.size(); ++i) {
        kiln::Sprite* screw = plugScrews[i];
        screw->stopAllActions();
        screw->setOpacity(OpacityLive);
        screw->setPicture(screwPicture(1));
        screw->setLocalZ(static_cast<int>(kScrewZ));
        screwState[i] = 0;
        screw->setVisible(true);
        screw->setPosition(designPoint(kScrewHome[i]));
    }
    driverThumb->stopAllActions();
    driverThumb->setPosition(designPoint(kDriverThumbAt));
    driverThumb->setOpacity(OpacityLive);
    driverThumb->setVisible(true);
    driver->stopAllActions();
    driver->setVisible(true);
    driver->setPosition(kParked);
    screwDish->stopAllActions();
    screwDish->setVisible(false);
    screwDish->setPosition(dishPlace(true));
    spareScrew->stopAllActions();
    spareScrew->setOpacity(OpacityUsed);
    spareScrew->setPosition(kParked);
    for (kiln::Sprite* plug : {innerPlug1, innerPlug2}) {
        plug->stopAllActions();
        plug->setOpacity(OpacityLive);
    }
    plugBoxCover->stopAllActions();
    plugBoxCover->setOpacity(OpacityLive);
    plugBoxCover->setPosition(designPoint(kCoverHome));
    plugBoxCover->setLocalZ(5);
    plugBoxCover->setVisible(true);

    // The dish waits hidden at its away place until this callback shows it; it slides in when the
    // first screw has come loose.
    openPopup(plugPopup, Popup::PlugBox, [this] {
        screwHint(0);
        screwDish->setVisible(true);
        voice("Remove the screws.mp3");
    });
}

void Wrenly_Phase1_View4::Hide_PlugPopup() {
    screwDish->setVisible(false);
    closePopup(plugPopup, Popup::PlugBox);
}

// The hint from the tray to the first screw in the state, when there is one.
void Wrenly_Phase1_View4::screwHint(int wantedState) {
    for (std::size_t i = 0; i < plugScrews.size(); ++i)
        if (screwState[i] == wantedState) {
            const kiln::Vec2 from = designPoint(kStepPoints.trayHintFrom), to = plugScrews[i]->position();
            if (hintOverlay) hintOverlay->OneWayHintAnimation(0.5f, from.x, from.y, to.x, to.y, -1, 1);
            return;
        }
}

namespace {
void hintBetween(HintAnimation* hint, float delay, kiln::Vec2 from, kiln::Vec2 to, int seconds) {
    if (hint) hint->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, -1, seconds);
}
// From above the seated screwdriver down onto it: the swipe it wants.
void swipeHint(HintAnimation* hint, const kiln::Sprite* driver, float delay) {
    const kiln::Vec2 at = driver->position();
    hintBetween(hint, delay, {at.x, at.y + 50.f}, at, 1);
}
} // namespace

// Finds the screw in the wanted state that the driver's tip has reached, or -1. The tip is the
// lower left corner of the driver's box, and a hit means a circle of kSeatRadius around it meets
// the screw's box. When several qualify, the lowest index wins.
int Wrenly_Phase1_View4::seatedScrew(int wantedState) const {
    const kiln::Rect box = driver->boundingBox();
    const kiln::Vec2 corner{box.minX(), box.minY()};
    for (std::size_t i = 0; i < plugScrews.size(); ++i)
        if (screwState[i] == wantedState &&
            plugScrews[i]->boundingBox().intersectsCircle(corner, kSeatRadius))
            return static_cast<int>(i);
    return -1;
}

void Wrenly_Phase1_View4::pressPlugClose() {
    TapSound();
    kiln::audio().stopEffect(loopSoundId);
    hideHint();
    // No touch until the box is closed and the plug box takes a tap again: the scene's own rules
    // would otherwise run meanwhile with the box's stage.
    DisableTouch();
    // Steps already running on the box's pictures are not stopped by the close, and some end by
    // giving touch back. This flag makes enableBoxTouch ignore them until the last callback below
    // clears it.
    boxClosing = true;
    plugCloseButton->stopAllActions();
    plugCloseButton->setOpacity(OpacityUsed);
    plugCloseButton->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.9f), kiln::ScaleTo::create(0.2f, 1.f),
                               kiln::Callback::create([this] { Hide_PlugPopup(); }),
                               kiln::FadeIn::create(0.5f), kiln::Callback::create([this] {
                                   blinkHint(kStepPoints.plugBoxHint);
                                   // Back to the burnt stage, so that plugBoxTap accepts the mark
                                   // and opens the box anew. With the scaling and the fade this
                                   // comes 0.9 seconds after the press, and touch returns only
                                   // after the stage is right.
                                   stage = Stage::PlugBoxBurnt;
                                   boxClosing = false;
                                   EnableTouch();
                               })));
}

// Decides what a new touch takes hold of; the order of the tests matters. The driver comes first,
// then the close button, then the screw in hand, and after that whatever the stage allows. The
// drag chosen here is carried on by movePlugBox and ended by releasePlugBox.
void Wrenly_Phase1_View4::plugPopupTouch() {
    const auto grab = [this](Drag mode, bool hideMenu) {
        hideHint();
        touchMode = mode;
        swipeStart = touchPoint;
        if (hideMenu) Hide_Setting();
    };
    // refitPending has to be tested before driverSeated, since seating the driver sets
    // driverSeated in both directions; the other way round a refit swipe would unscrew. The limit
    // of 4 closes the driver after the last turn out, which leaves the counter at 5, until seating
    // it again sets 3.
    if (touchIn(driver) && refitPending && driverTurns <= 4) return grab(Drag::TurnIn, true);
    if (touchIn(driver) && driverSeated && driverTurns <= 4) return grab(Drag::TurnOut, false);
    if (touchIn(plugCloseButton) && plugCloseButton->opacity() == OpacityLive) return pressPlugClose();
    // While a screw is in hand during the unscrewing, a touch ends here whether it hits the screw
    // or not. That keeps the driver in the tray until the screw has reached the dish and
    // activeScrew is -1 again, so screws are dealt with one at a time.
    if (activeScrew >= 0 && stage == Stage::ScrewsOut && touchMode == Drag::None) {
        kiln::Sprite* screw = plugScrews[static_cast<std::size_t>(activeScrew)];
        // A screw on its way into the dish is the dish's now: another finger cannot take it back.
        if (activeScrew == screwToDish || !touchIn(screw)) return;
        PickSound();
        touchMode = Drag::LooseScrew;
        Hide_Setting();
        hideHint();
        screw->stopAllActions();
        screw->setLocalZ(20);
        // Kept so that releasePlugBox can send the screw back if it is let go short of the dish.
        savedPosition = screw->position();
        screw->setPosition(touchPoint);
        return;
    }
    // Swaps the driver in the tray for the movable one under the finger. The tray picture's
    // dropped opacity also blocks a second grab until it fades in again.
    const auto takeDriver = [this](Drag mode) {
        PickSound();
        hideHint();
        driverThumb->stopAllActions();
        driverThumb->setOpacity(OpacityUsed);
        driverThumb->setVisible(false);
        driver->stopAllActions();
        driver->setVisible(true);
        driver->setPosition(touchPoint);
        touchMode = mode;
        Hide_Setting();
    };
    if (touchIn(driverThumb) && driverThumb->opacity() == OpacityLive && stage == Stage::ScrewsOut)
        return takeDriver(Drag::DriverOut);
    if (stage == Stage::CoverOn && touchIn(plugBoxCover)) {
        touchMode = Drag::CoverSwipe;
        Hide_Setting();
        // Here savedPosition holds where the finger went down, not where a picture was:
        // movePlugBox measures the length of the swipe from it.
        savedPosition = touchPoint;
        hideHint();
        return;
    }
    for (int n = 1; n <= 2; ++n) {
        kiln::Sprite* plug = n == 1 ? innerPlug1 : innerPlug2;
        if (!touchIn(plug) || stage != (n == 1 ? Stage::UpperPlug : Stage::LowerPlug) ||
            plug->opacity() != OpacityLive)
            continue;
        TapSound();
        hideHint();
        plug->stopAllActions();
        plug->setOpacity(OpacityUsed);
        if (n == 1)
            upperPlugPopup->show();
        else
            lowerPlugPopup->show();
        // The stage changes a second after the wiring popup is shown. Until then the stage still
        // names this plug, and the lowered opacity is what refuses a second tap. The fade of zero
        // length brings the opacity back in one step.
        plug->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.f), kiln::FadeIn::create(0.f), kiln::Callback::create([this, n] {
                stage = n == 1 ? Stage::UpperPlugWiring : Stage::LowerPlugWiring;
                voice("Fix the wires.mp3");
            })));
        return;
    }
    if (stage == Stage::CoverBack && touchIn(plugBoxCover) && plugBoxCover->opacity() == OpacityLive) {
        hideHint();
        TapSound();
        plugBoxCover->stopAllActions();
        plugBoxCover->setOpacity(OpacityUsed);
        plugBoxCover->setPosition(touchPoint);
        touchMode = Drag::CoverBack;
        Hide_Setting();
        return;
    }
    if (touchIn(spareScrew) && stage == Stage::ScrewsBack && spareScrew->opacity() == OpacityLive) {
        PickSound();
        hideHint();
        spareScrew->stopAllActions();
        spareScrew->setOpacity(OpacityUsed);
        spareScrew->setPosition(touchPoint);
        touchMode = Drag::SpareScrew;
        Hide_Setting();
        return;
    }
    // Reached with a screw in hand only when the screws go back in, as the unscrewing stage has
    // returned above. Taking the driver is not enough to start turning: movePlugBox still looks
    // for a screw in state 3.
    if (activeScrew >= 0 && touchIn(driverThumb) && driverThumb->opacity() == OpacityLive)
        takeDriver(Drag::DriverIn);
}

void Wrenly_Phase1_View4::movePlugBox() {
    switch (touchMode) {
    case Drag::DriverOut:
    case Drag::DriverIn: {
        const bool out = touchMode == Drag::DriverOut;
        driver->setPosition(out ? touchPoint : kiln::Vec2{touchPoint.x, touchPoint.y + kDriverLift});
        // Taking out looks for seated screws (0), putting back for a screw just placed in its hole
        // (3). Until the tip meets one the driver simply follows the finger.
        const int i = seatedScrew(out ? 0 : 3);
        if (i < 0) return;
        hideHint();
        // The counter is also the number of the next screw picture. Out runs 2, 3, 4, which makes
        // three swipes; in runs 3, 2, which makes two. turnScrew's end test relies on these
        // starting values.
        driverTurns = out ? 2 : 3;
        touchMode = Drag::None;
        Show_Setting();
        activeScrew = i;
        driverSeated = true;
        driver->stopAllActions();
        const kiln::Vec2 screw = plugScrews[static_cast<std::size_t>(i)]->position();
        // The offset brings the tip onto the screw, as the driver is placed by the middle of its
        // lower edge. Going in it starts 40 design units further right, because the turns in move
        // it left.
        driver->setPosition(screw + designPoint(out ? 83.f : 83.f + 40.f, -8.f));
        swipeHint(hintOverlay, driver, 0.5f);
        return;
    }
    case Drag::TurnOut:
    case Drag::TurnIn:
        // Up is positive, so a downward swipe makes the difference grow. turnScrew clears
        // touchMode, so one touch gives one turn at most and the finger has to be lifted for the
        // next.
        if (swipeStart.y - touchPoint.y > kTurnSwipe) turnScrew(touchMode == Drag::TurnOut);
        return;
    case Drag::LooseScrew: {
        kiln::Sprite* screw = plugScrews[static_cast<std::size_t>(activeScrew)];
        screw->setPosition(touchPoint.x, touchPoint.y + kCarryLift);
        if (!screw->boundingBox().intersectsRect(screwDish->boundingBox())) return;
        touchMode = Drag::None;
        Show_Setting();
        const kiln::Vec2 drop = screwDish->position() + designPoint(-50.f, 50.f);
        sparkleAt(drop);
        AppreciationVocal();
        screw->stopAllActions();
        // Timed to match the dish below: the screw takes 0.1 seconds to drop and waits 0.2, the
        // dish waits 0.3, then both slide away by the same distance in 0.3. Changing one sequence
        // alone pulls the screw off the dish.
        screw->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.1f, drop), kiln::Callback::create([] { PutSound(); }),
            kiln::Delay::create(0.2f), kiln::MoveBy::create(0.3f, {kDishAway, 0})));
        // Marks the screw as taken by the dish. Touch is still on during the slide, and
        // plugPopupTouch uses this to refuse the screw to another finger.
        screwToDish = activeScrew;
        screwDish->stopAllActions();
        screwDish->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {kDishAway, 0}),
            kiln::Callback::create([this, carried = static_cast<std::size_t>(activeScrew)] {
                enableBoxTouch();
                screwState[carried] = 2;
                if (activeScrew == static_cast<int>(carried)) activeScrew = -1;
                screwToDish = -1;
                // One seated screw left is enough to go round again with a hint for it. The steps
                // below run only after the last screw is in the dish.
                for (int s : screwState)
                    if (s == 0) return screwHint(0);
                kiln::log("DOne");
                hintBetween(hintOverlay, 0.5f, designPoint(kStepPoints.coverHint.from),
                            designPoint(kStepPoints.coverHint.to), 1);
                driverThumb->stopAllActions();
                // The tray driver drops out of view by 500 and screwsBackStart raises it by the
                // same amount, so the two moves must stay equal. The cover can be swiped only when
                // this move has ended, since the stage changes in its callback.
                driverThumb->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.2f, {0, -500}),
                                                              kiln::Callback::create([this] {
                                                                  voice("Remove the cap.mp3");
                                                                  stage = Stage::CoverOn;
                                                              })));
                // The hidden screws return to their holes because they now stand for the holes:
                // the spare screw is tested against their boxes later. They keep picture 4, which
                // is also the spare screw's picture, so the swap at refitting does not show.
                for (std::size_t k = 0; k < plugScrews.size(); ++k) {
                    plugScrews[k]->setVisible(false);
                    plugScrews[k]->setPosition(designPoint(kScrewHome[k]));
                }
            })));
        return;
    }
    case Drag::CoverSwipe:
        // Only a swipe to the right counts, and the cover stays still until it is longer than
        // kCoverSwipe.
        if (touchPoint.x - savedPosition.x <= kCoverSwipe) return;
        touchMode = Drag::None;
        Show_Setting();
        DisableTouch();
        sparkle(kStepPoints.coverOffSparkle);
        AppreciationVocal();
        CoverOpenTapSound();
        plugBoxCover->stopAllActions();
        // Touch stays off for 3.5 seconds in all: 0.5 for the cover to leave, 1 before the hint
        // and voice, and 2 more before the upper plug can be tapped.
        plugBoxCover->runAction(kiln::Sequence::create(
            kiln::MoveBy::create(0.5f, {1000, 0}), kiln::Delay::create(1.f), kiln::Callback::create([this] {
                blinkHint(kStepPoints.upperPlugHint);
                voice("Tap on the wires.mp3");
            }),
            kiln::Delay::create(2.f), kiln::Callback::create([this] {
                enableBoxTouch();
                stage = Stage::UpperPlug;
            })));
        return;
    case Drag::CoverBack: {
        plugBoxCover->setPosition(touchPoint);
        const kiln::Vec2 c = plugBoxCover->position();
        // A 50 by 50 square around the cover's centre must meet the seat, so the centre may be up
        // to 50 off the seat's own centre of (522, 455) on either axis. A cover at (480, 455)
        // spans 455 to 505 across, passes the seat's left edge at 497 and snaps home.
        if (!kiln::Rect(c.x - 25.f, c.y - 25.f, 50.f, 50.f).intersectsRect(kCoverSeat)) return;
        touchMode = Drag::None;
        Show_Setting();
        DisableTouch();
        CoverCloseTapSound();
        plugBoxCover->stopAllActions();
        plugBoxCover->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, designPoint(kCoverHome)), CCZorderLocal::create(5u),
            kiln::Callback::create([this] { sparkle(kStepPoints.coverBackSparkle); }),
            kiln::Delay::create(1.f), kiln::Callback::create([this] { screwsBackStart(); })));
        return;
    }
    case Drag::SpareScrew: {
        spareScrew->setPosition(touchPoint.x, touchPoint.y + kCarryLift);
        for (std::size_t i = 0; i < plugScrews.size(); ++i) {
            kiln::Sprite* hole = plugScrews[i];
            // Only an empty hole (2) takes the spare screw; holes already refitted are passed
            // over. The first one in index order wins when the spare screw overlaps two.
            if (screwState[i] != 2 || !hole->boundingBox().intersectsRect(spareScrew->boundingBox()))
                continue;
            hideHint();
            refitPending = true;
            PutSound();
            touchMode = Drag::None;
            Show_Setting();
            spareScrew->stopAllActions();
            // The spare screw vanishes and the hole's own hidden screw is shown in its place. The
            // spare one stays at OpacityUsed, so it cannot be grabbed until nextSpareScrew has
            // faded it in again.
            spareScrew->setVisible(false);
            spareScrew->setPosition(kParked);
            hole->stopAllActions();
            hole->setLocalZ(10);
            hole->setVisible(true);
            activeScrew = static_cast<int>(i);
            screwState[i] = 3;
            hintBetween(hintOverlay, 1.f, designPoint(kStepPoints.refitHintFrom), hole->position(), 2);
            return;
        }
        return;
    }
    default:
        return;
    }
}

// Carries out one finished swipe: changes the screw's picture, spins and shifts the driver, and
// counts. After the last turn it also sends the driver home and starts the next step, the dish on
// the way out or the next spare screw on the way in.
void Wrenly_Phase1_View4::turnScrew(bool out) {
    hideHint();
    touchMode = Drag::None;
    Show_Setting();
    kiln::Sprite* screw = plugScrews[static_cast<std::size_t>(activeScrew)];
    // Copied because driverTurns changes below, while the delayed picture change and the end test
    // need the value from before this turn.
    const int before = driverTurns;
    screw->stopAllActions();
    screw->runAction(after(0.1f, [screw, before] { screw->setPicture(screwPicture(before)); }));
    PlaySFX("screw driver.mp3");
    driver->stopAllActions();
    // The turn with counter 2 moves the driver less than the others: going out it shifts 8, 20 and
    // 20 to the right, going in 20 and then 8 to the left.
    const float step = before == 2 ? 8.f : 20.f;
    driver->runAction(
        kiln::Spawn::create(kiln::Animate::create(kiln::Animation::create(
                                {"Ph1_V4_Move_Skrudriver_1.png", "Ph1_V4_Move_Skrudriver_2.png",
                                 "Ph1_V4_Move_Skrudriver_3.png", "Ph1_V4_Move_Skrudriver_1.png"},
                                0.1f)),
                            kiln::MoveBy::create(0.2f, {out ? step : -step, 0})));
    driverTurns += out ? 1 : -1;

    // Out is done on the turn that starts at 4, in on the turn that starts at 2. Starting from 2
    // and 3, that is the third and the second swipe.
    const bool done = out ? before >= 4 : before <= 2;
    if (!done) {
        swipeHint(hintOverlay, driver, 1.f);
        return;
    }
    // Out: loose, to be carried to the dish. In: tight again.
    sparkleAt(screw->position());
    AppreciationVocal();
    hideHint();
    // Touch stays off while the driver travels home. It comes back when the dish has arrived on
    // the way out, when the next spare screw is ready on the way in, or in plugBoxDone after the
    // last screw.
    DisableTouch();
    const std::size_t i = static_cast<std::size_t>(activeScrew);
    if (out) {
        driverSeated = false;
        screwState[i] = 1;
    } else {
        refitPending = false;
        touchMode = Drag::None;
        Show_Setting();
        screwState[i] = 4;
    }
    // Added without stopping the driver's actions, so the turn above still plays. Its four frames
    // of 0.1 seconds end within the half second of delay, before the driver sets off.
    driver->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::MoveTo::create(0.2f, driverThumb->position()), kiln::Hide::create(),
        kiln::Place::create(kParked), kiln::Callback::create([this, out, i] {
            driverThumb->stopAllActions();
            if (!out) {
                driverThumb->runAction(
                    kiln::Sequence::create(kiln::Show::create(), kiln::FadeIn::create(0.1f),
                                           kiln::Callback::create([this] { nextSpareScrew(); })));
                return;
            }
            driverThumb->runAction(kiln::Sequence::create(
                kiln::Show::create(), kiln::FadeIn::create(0.1f), kiln::Callback::create([this, i] {
                    screwDish->stopAllActions();
                    screwDish->runAction(kiln::Sequence::create(
                        kiln::MoveTo::create(0.2f, dishPlace(false)), kiln::Callback::create([this, i] {
                            hintBetween(hintOverlay, 0.5f, plugScrews[i]->position(), screwDish->position(),
                                        1);
                            enableBoxTouch();
                        })));
                })));
        })));
}

void Wrenly_Phase1_View4::screwsBackStart() {
    stage = Stage::ScrewsBack;
    enableBoxTouch();
    voice("Fix the screw back.mp3");
    screwDish->stopAllActions();
    screwDish->setPosition(dishPlace(true));
    screwDish->runAction(kiln::MoveBy::create(0.3f, {-kDishAway, 0}));
    spareScrew->stopAllActions();
    spareScrew->setOpacity(OpacityLive);
    spareScrew->setVisible(true); // hidden by an earlier round's refit when the box was reopened since
    // The spare screw starts on the dish at its away place and makes the same move in the same
    // time, so it seems to ride in on it. The offset is the one used when a screw is dropped into
    // the dish.
    spareScrew->setPosition(screwDish->position() + designPoint(-50.f, 50.f));
    spareScrew->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, {-kDishAway, 0}),
                                                 kiln::Callback::create([this] { spareScrewHint(); })));
    driverThumb->stopAllActions();
    driverThumb->runAction(kiln::MoveBy::create(0.2f, {0, 500}));
}

void Wrenly_Phase1_View4::spareScrewHint() {
    for (std::size_t i = 0; i < plugScrews.size(); ++i)
        if (screwState[i] == 2) {
            hintBetween(hintOverlay, 0.5f, spareScrew->position(), plugScrews[i]->position(), 1);
            return;
        }
}

// Brings in another spare screw while a hole is still empty (2), otherwise finishes the box. Touch
// is still off from turnScrew when this runs.
void Wrenly_Phase1_View4::nextSpareScrew() {
    bool left = false;
    for (int s : screwState)
        left = left || s == 2;
    if (!left) return plugBoxDone();
    screwDish->stopAllActions();
    screwDish->setPosition(dishPlace(true));
    screwDish->runAction(kiln::MoveBy::create(0.3f, {-kDishAway, 0}));
    spareScrew->stopAllActions();
    spareScrew->setPosition(screwDish->position() + designPoint(-50.f, 50.f));
    // The fade comes last on purpose: the screw is refused until its opacity is live again, so it
    // cannot be taken while it slides in. Touch and the hint return after the slide and a further
    // second.
    spareScrew->runAction(kiln::Sequence::create(kiln::Show::create(),
                                                 kiln::MoveBy::create(0.3f, {-kDishAway, 0}),
                                                 kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                     enableBoxTouch();
                                                     spareScrewHint();
                                                 }),
                                                 kiln::FadeIn::create(0.1f)));
}

void Wrenly_Phase1_View4::plugBoxDone() {
    kiln::log("Done");
    crackPlugMark->stopAllActions();
    crackPlugMark->setVisible(false);
    if (plugFire) {
        plugFire->setVisible(false);
        plugFire->stopSystem();
    }
    driverThumb->stopAllActions();
    driverThumb->runAction(kiln::MoveBy::create(0.2f, {0, -500}));
    screwDish->stopAllActions();
    screwDish->runAction(kiln::Sequence::create(
        kiln::MoveBy::create(0.2f, {kDishAway, 0}), kiln::Delay::create(1.f), kiln::Callback::create([this] {
            // The mark is hidden by now, but its position still tells where the repaired spot is.
            sparkleAt(crackPlugMark->position());
            AppreciationVocal();
            EnableTouch();
            stage = Stage::Vacuum;
        }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { Vaccum_In(); })));
    screwDish->setVisible(false); // its actions still run
    Hide_PlugPopup();
}

void Wrenly_Phase1_View4::releasePlugBox() {
    // The mode is copied first, because touchMode is cleared before the switch and a later
    // callback needs to know which way the driver was used.
    const Drag mode = touchMode;
    touchMode = Drag::None;
    Show_Setting();
    switch (mode) {
    case Drag::DriverOut:
    case Drag::DriverIn:
        driver->stopAllActions();
        // Let go without meeting a screw, the driver flies back in 0.3 seconds, and the tray
        // picture waits the same time before it appears, so the two are not seen side by side.
        driver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, driverThumb->position()),
                                                 kiln::Hide::create(), kiln::Place::create(kParked)));
        driverThumb->stopAllActions();
        driverThumb->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.3f), kiln::Show::create(), kiln::FadeIn::create(0.1f),
            kiln::Callback::create([this, mode] { screwHint(mode == Drag::DriverOut ? 0 : 3); })));
        return;
    case Drag::LooseScrew: {
        // Touch is off while the screw returns to where it was picked up, so it cannot be grabbed
        // in flight. It then drops from z 20 to 5, below the screws still seated, and the hint
        // towards the dish is shown again.
        DisableTouch();
        kiln::Sprite* screw = plugScrews[static_cast<std::size_t>(activeScrew)];
        screw->stopAllActions();
        screw->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, savedPosition), CCZorderLocal::create(kLooseScrewZ),
            kiln::Callback::create([this] {
                for (std::size_t i = 0; i < plugScrews.size(); ++i)
                    if (screwState[i] == 1) {
                        hintBetween(hintOverlay, 1.f, plugScrews[i]->position(), screwDish->position(), 1);
                        break;
                    }
                enableBoxTouch();
            })));
        return;
    }
    case Drag::CoverSwipe:
        hintBetween(hintOverlay, 1.f, designPoint(kStepPoints.coverHint.from),
                    designPoint(kStepPoints.coverHint.to), 1);
        return;
    case Drag::CoverBack:
        // Dropped away from its seat, the cover goes back to its place at the side. The fade
        // restores the opacity lowered by the grab, without which plugPopupTouch would refuse the
        // cover.
        plugBoxCover->stopAllActions();
        plugBoxCover->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.2f, designPoint(kCoverAside)), kiln::FadeIn::create(0.1f),
            kiln::Callback::create([this] {
                hintBetween(hintOverlay, 1.f, designPoint(kStepPoints.coverBackHint.from),
                            designPoint(kStepPoints.coverBackHint.to), 1);
            })));
        return;
    case Drag::SpareScrew:
        spareScrew->stopAllActions();
        spareScrew->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.3f, screwDish->position() + designPoint(-50.f, 50.f)),
            kiln::FadeIn::create(0.1f), kiln::Callback::create([this] { spareScrewHint(); })));
        return;
    default: // a turn that was not swiped far enough
        return;
    }
}

// The box's pending steps give touch back only while the box stays open: a close under way keeps it
// off until the close itself has finished.
void Wrenly_Phase1_View4::enableBoxTouch() {
    if (!boxClosing) EnableTouch();
}
