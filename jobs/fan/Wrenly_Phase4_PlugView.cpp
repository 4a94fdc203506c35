/*
 * Steps the player through the wall board with one state value, held as the switch sprite's tag,
 * which the touch handlers check before they act. A press in touchBegan either works the switch or
 * marks the plate as held. While it is held, onTouchesMoved turns the knob by the finger's angle,
 * and reaching either end calls regulatorDown or regulatorUp, which move the tag on. One hint hand
 * serves the steps, so its old actions are stopped before it gets a new task. createPlayArea must
 * have run before step(), view() or a touch, since they dereference its sprites.
 */
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>

namespace {

// The step points (design units), in the order of the steps. On narrow layouts the switch's points
// move right by I5_Width and the dial's by 0.3 x I5_Width.
struct Points {
    kiln::Vec2 switchHand;   // the switch, shown after 3 s
    kiln::Vec2 dialRight;    // the turn-down hint starts here, the turn-up hint ends here
    kiln::Vec2 dialLeft;     // and the other way round
    kiln::Vec2 switchOnHand; // the switch again, once the regulator is up
};
constexpr Points kStep{
    .switchHand = {831, 451},
    .dialRight = {658, 368},
    .dialLeft = {535, 363},
    .switchOnHand = {855, 298},
};

// x in design units with 0.3 x I5_Width, summed in double precision and rounded to float.
float nearCentreX(double x) {
    return static_cast<float>(x * POSX() + 0.3 * I5_Width);
}

// Forever: placed at `from`, one jump of height 70 to `to` in 1 s.
kiln::Action* turnHint(kiln::Vec2 from, kiln::Vec2 to) {
    // JumpTo leaves the hand at `to`, so each round needs the Place first; without it the second
    // round would hop on the spot.
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::Place::create(from), kiln::JumpTo::create(1.f, to, 70.f, 1)));
}

} // namespace

kiln::Vec2 Wrenly_Phase4_PlugView::dialRight() {
    return {nearCentreX(kStep.dialRight.x), kStep.dialRight.y * POSY()};
}
kiln::Vec2 Wrenly_Phase4_PlugView::dialLeft() {
    return {nearCentreX(kStep.dialLeft.x), kStep.dialLeft.y * POSY()};
}

// The tag is the only record of progress; a tag set on this sprite for another purpose would
// change the step.
Wrenly_Phase4_PlugView::SwitchStep Wrenly_Phase4_PlugView::step() const {
    return static_cast<SwitchStep>(switchSprite->tag());
}

void Wrenly_Phase4_PlugView::setStep(SwitchStep s) {
    switchSprite->setTag(static_cast<int>(s));
}

Wrenly_Phase4_PlugView::View Wrenly_Phase4_PlugView::view() const {
    // hintQueued is true while the hand sits at kParked with an action running, as during the 2 s
    // delay regulatorDown gives it. With the plate held the hand is parked too, but its actions
    // are stopped, so the flag is false.
    return {step(),    hintHand->isVisible(), hintHand->position() == kParked && !idle(hintHand),
            hintHand,  switchSprite,          plateSprite,
            knobSprite};
}

kiln::Scene* Wrenly_Phase4_PlugView::createScene() {
    return makeScene<Wrenly_Phase4_PlugView>(kClassName);
}

bool Wrenly_Phase4_PlugView::init() {
    if (!JobScene::init()) return false;
    letGoOnCancel();
    narrowLayout(nullptr); // the background widens itself in createPlayArea
    return true;
}

// No work per frame: touches and actions drive the scene.
void Wrenly_Phase4_PlugView::update(float) {}

void Wrenly_Phase4_PlugView::createPlayArea() {
    createSparkleLayer(100000);
    bgSprite = background("Ph4_FanPlug_bg.png");
    if (isIphone5) bgSprite->setScaleX(1.3f);
    switchSprite = spriteAt(this, "Ph4_FanPlug_on.png", {852 * POSX() + I5_Width, 372 * POSY()});
    setStep(On);
    plateSprite = spriteAt(this, "Ph4_FanPlug_1.png", {nearCentreX(625), 357 * POSY()});
    knobSprite = spriteAt(this, "Ph4_FanPlug_2.png", {nearCentreX(623), 353 * POSY()});
    knobSprite->setRotation(kFullSpeed);

    hintHand = createHintHand(this, {0, 0}, 0);
    hintHand->setPosition(kStep.switchHand.x * POSX() + I5_Width, kStep.switchHand.y * POSY());
    hintHand->setVisible(false);
    hintHand->runAction(pulse());
    // Runs beside the pulse on the same hand. touchBegan accepts the switch only while the hand is
    // visible, so the first 3 s take no switch-off, and this action has finished by the time
    // switchOff stops them all.
    hintHand->runAction(kiln::Sequence::create(kiln::Delay::create(3.f), kiln::Show::create()));
    lastRotation = 0.f;
    createPauseButton();
}

void Wrenly_Phase4_PlugView::Start_Vocal(float) {
    prompt("Switch it off.mp3");
}

bool Wrenly_Phase4_PlugView::partHeld() const {
    return fan::held(plateSprite);
}

bool Wrenly_Phase4_PlugView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return partHeld(); }, [this, touch] { return touchBegan(touch); });
}

bool Wrenly_Phase4_PlugView::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    if (handlePauseButton()) return true;
    const SwitchStep reached = step();
    const bool onSwitch = touchIn(switchSprite);
    if (reached == On && hintHand->isVisible() && onSwitch) {
        switchOff();
        return true;
    }
    // The plate is the touch target, not the knob, and can be taken only while there is something
    // to turn: down after SwitchedOff, up after TurnedDown.
    if ((reached == SwitchedOff || reached == TurnedDown) && touchIn(plateSprite)) {
        fan::mark(plateSprite, fan::Carry::Held);
        TapSound();
        stopActionByTag(kPromptTag); // the player is on it already
        hintHand->stopAllActions();
        hintHand->setPosition(kParked);
    }
    if (reached == TurnedUp && onSwitch) switchOn();
    return true;
}

void Wrenly_Phase4_PlugView::switchOff() {
    TapSound();
    AppreciationVocal();
    sparkleAt(touchPoint);
    queuePrompt("Operate the regulator.mp3");
    setStep(SwitchedOff);
    switchSprite->setPicture("Ph4_FanPlug_off.png");
    hintHand->setPosition(kParked);
    hintHand->stopAllActions();
    // The turn-down hint runs right to left, the way the finger must go from 180 to 0.
    hintHand->runAction(turnHint(dialRight(), dialLeft()));
}

void Wrenly_Phase4_PlugView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    const SwitchStep reached = step();
    if (!fan::held(plateSprite) || (reached != SwitchedOff && reached != TurnedDown)) return;

    const kiln::Vec2 knob = knobSprite->position();
    const float rotation = knobSprite->rotation();
    // The finger must be above the knob's centre, which keeps the angle below between 0 and 180,
    // and more than kDeadZone away, where small moves would swing the angle widely.
    const bool counts = touchPoint.y > knob.y && knob.distance(touchPoint) > kDeadZone && rotation >= 0.f &&
                        rotation <= kFullSpeed;
    if (counts) {
        // The click limiter is the background's own action, so it freezes with the scene.
        if (idle(bgSprite)) {
            PlaySFX("fan regulator.mp3");
            bgSprite->runAction(kiln::Sequence::create(kiln::Delay::create(kClickEvery)));
        }
        // Left of the knob gives about 0, straight above 90 and right about 180. For a finger 100
        // straight above, atan2(-100, 0) is -90 degrees, and the minus sign makes it 90.
        const float angle = -57.29578f * std::atan2(knob.y - touchPoint.y, knob.x - touchPoint.x);
        // Refuses jumps across the dial: from 180 an angle of 140 is taken (40 away), but 120 is
        // not (60 away) and the knob stays put.
        if (std::fabs(lastRotation - angle) < kLargestStep) knobSprite->setRotation(angle);

        const float now = knobSprite->rotation();
        if (reached == TurnedDown && now >= 170.f && now <= 180.f)
            regulatorUp();
        else if (reached == SwitchedOff && now >= 0.f && now <= 10.f)
            regulatorDown();
    }
    // Taken from the knob, not the finger, so a refused jump does not become the base for the next
    // comparison.
    lastRotation = knobSprite->rotation();
}

void Wrenly_Phase4_PlugView::regulatorDown() {
    AppreciationVocal();
    sparkleAt(touchPoint);
    // Snaps to the exact end, since the step already counts from 10 downwards. regulatorUp does
    // the same from 170 upwards.
    knobSprite->setRotation(0.f);
    setStep(TurnedDown);
    hintHand->stopAllActions();
    hintHand->runAction(kiln::Sequence::create(kiln::Delay::create(2.f), turnHint(dialLeft(), dialRight())));
    // The scene is pushed at once. The prompt follows 1.5 s later in this scene's own action time,
    // so it is heard after the return.
    runAction(kiln::Sequence::create(
        kiln::Callback::create([] { pushStep(Wrenly_Phase4_CellingZoomView::createScene(), true); }),
        kiln::Delay::create(1.5f), kiln::Callback::create([] { prompt("Check the regulator.mp3"); })));
}

void Wrenly_Phase4_PlugView::regulatorUp() {
    knobSprite->setRotation(kFullSpeed);
    setStep(TurnedUp);
    hintHand->stopAllActions();
    hintHand->setPosition(kStep.switchOnHand.x * POSX() + I5_Width, kStep.switchOnHand.y * POSY());
    AppreciationVocal();
    sparkleAt(touchPoint);
    hintHand->runAction(pulse());
    queuePrompt("Switch it on.mp3");
}

void Wrenly_Phase4_PlugView::switchOn() {
    stopActionByTag(kPromptTag);
    AppreciationVocal();
    TapSound();
    sparkleAt(touchPoint);
    // With SwitchedOn set, no branch of touchBegan matches the switch again, so the scene is
    // popped once.
    setStep(SwitchedOn);
    switchSprite->setPicture("Ph4_FanPlug_on.png");
    runAction(after(0.5f, [] { popStep(); }));
}

void Wrenly_Phase4_PlugView::queuePrompt(const char* file) {
    stopActionByTag(kPromptTag);
    // The text is copied into the callback, which runs later than this call. Stopping the old tag
    // first leaves at most one prompt waiting.
    std::string name = file;
    kiln::Action* wait = after(kPromptAfterPraise, [name] { PlaySFX(name); });
    wait->setTag(kPromptTag);
    runAction(wait);
}

void Wrenly_Phase4_PlugView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    fan::mark(plateSprite, fan::Carry::AtRest);
}
