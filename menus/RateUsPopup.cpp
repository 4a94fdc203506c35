/*
 * Asks for a rating in a panel that drops over a dimmed screen, and closes itself after either
 * answer. init makes the dim and then the panel, whose pieces each wait out their own delay before
 * popping in. A tap is matched against the buttons in the panel's space; the choice is kept in
 * answer, and a delayed action on the panel reads it, opens the store page if needed and removes
 * the popup. An action running on dimBackground marks the popup as busy.
 */
#include "menus/RateUsPopup.hpp"

#include "bridge/demoClass.hpp"
#include "menus/PopupHelpers.hpp"
#include "menus/PopupText.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

namespace {

// The button pictures have the same file names as the update popup's; the words "Later" and "5
// Star" come from labels laid over them.
constexpr const char* kFrame = "RateUs_Popup.png";
constexpr const char* kLaterPicture = "Update_BtnNo.png";
constexpr const char* kRatePicture = "Update_BtnYes.png";
constexpr const char* kLandingSound = "level popup up in.mp3";

// The panel starts this far above its resting place at (0, 0). All the pieces are its children, so
// they ride down with it.
constexpr float kPanelStartY = 800;

} // namespace

RateUsPopup* RateUsPopup::create() {
    return kiln::makeAuto<RateUsPopup>();
}

kiln::Scene* RateUsPopup::createScene() {
    return sceneHolding<RateUsPopup>(kClassName);
}

bool RateUsPopup::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();

    // 1.
    keyListener = listenForBackKey(this, &RateUsPopup::EnableKeyBack, 1.f);
    touchListener = listenForTouches(this, true);

    // 2.
    dimBackground = dimScreen(this);
    scheduleOnce(&RateUsPopup::Start_Vocal, 1.f);
    // The touch handler uses dimBackground, panel and both buttons without a null check, so all of
    // them must be built before the first touch arrives.
    Create_PlayArea();
    return true;
}

void RateUsPopup::Create_PlayArea() {
    const kiln::Size window = kiln::director().windowSize();

    // 1. The panel drops in, lands, and squashes.
    panel = kiln::Layer::create();
    addChild(panel, 1);
    panel->setPositionY(kPanelStartY);
    // The starting scale is read first so that the squash ends exactly where it began: from 1 the
    // panel goes to (1.1, 0.9), (0.9, 1.1) and back to (1, 1). The drop ends at 0.5 s, the second
    // move to the same point holds it until 0.9 s, and after the 1 s delay the squash runs from
    // 1.9 to 2.5 s.
    const float sx = panel->scaleX(), sy = panel->scaleY();
    panel->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.1f), kiln::MoveTo::create(0.4f, {0, 0}), kiln::MoveTo::create(0.4f, {0, 0}),
        kiln::Delay::create(1.f), kiln::ScaleTo::create(0.2f, sx + 0.1f, sy - 0.1f),
        kiln::ScaleTo::create(0.2f, sx - 0.1f, sy + 0.1f), kiln::ScaleTo::create(0.2f, sx, sy)));
    // 2. Heard as the panel lands.
    panel->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.4f), CCSoundAction::create(kLandingSound, 0.52f, 0)));

    // 3.
    frame = createSprite(panel, kFrame, window.width / 2, window.height / 2 + 40);
    laterButton = createSprite(panel, kLaterPicture, kPoints.later);
    // Scale 0 hides the button until its pop-in and also leaves its bounding box without area, so
    // there is nothing to tap before then.
    laterButton->setScale(0.f);
    rateButton = createSprite(panel, kRatePicture, kPoints.rate);
    rateButton->setScale(0.f);
    titleLabel = popupLabel(panel, "Like The Game?", 25, kPoints.title, {174, 32, 6}, {280, 125}, true);
    textLabel = popupLabel(panel, "Then Please Rate Us & Give Your Precious Review!", 35, kPoints.text,
                           {145, 56, 27}, {550, 100});
    laterLabel = popupLabel(laterButton, "Later", 30, kPoints.buttonLabel, {0, 67, 144}, {120, 65}, true,
                            kiln::HAlign::Center, kiln::VAlign::Center);
    rateLabel = popupLabel(rateButton, "5 Star", 30, kPoints.buttonLabel, {198, 64, 4}, {120, 65}, true,
                           kiln::HAlign::Center, kiln::VAlign::Center);

    // 4. The title at 1 s, the text at 1.2 s, "Later" at 1.5 s and "5 Star" at 1.7 s.
    if (titleLabel) titleLabel->runAction(popIn(1.f, 1.5f));
    // popupLabel gives null when not even its empty substitute can be made, hence the checks on
    // the labels.
    if (textLabel) textLabel->runAction(popIn(1.2f, 1.5f));
    laterButton->runAction(popIn(1.5f, 2.f));
    // The last piece to settle: 1.7 s plus three steps of 0.27 s is about 2.5 s.
    rateButton->runAction(popIn(1.7f, 2.f));
}

bool RateUsPopup::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    touchPoint = toNodeSpace(touch->location());
    // Busy for 3 s after an answer.
    if (dimBackground->runningActionCount() > 0) return true;
    // The buttons live in the panel, which moves.
    const kiln::Vec2 inPanel = panel->toNodeSpace(touch->location());
    kiln::Sprite* button = nullptr;
    Answer chosen = Answer::None;
    if (laterButton->boundingBox().containsPoint(inPanel)) {
        chosen = Answer::Later;
        button = laterButton;
    } else if (rateButton->boundingBox().containsPoint(inPanel)) {
        chosen = Answer::Rate;
        button = rateButton;
    }
    // A tap beside both buttons ends here, before the sound and the busy timer, so the popup still
    // accepts an answer.
    if (!button) return true;

    TapSound();
    // The delay does nothing but count as a running action. It lasts 3 s while the popup goes
    // after 0.3 s, so a second tap cannot change the answer or start another close.
    dimBackground->runAction(kiln::Delay::create(kAnswerGate));
    answer = chosen;
    TapEffect(button);
    panel->runAction(after(0.3f, [this] {
        // The answer is read when the action fires, not when it is created, which is why it is
        // stored beforehand.
        if (answer == Answer::Rate) openStorePage();
        // Must stay last: removal may release the popup, and the lambda works through this.
        removeFromParent();
    }));
    return true;
}

void RateUsPopup::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void RateUsPopup::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
}

void RateUsPopup::update(float) {}

void RateUsPopup::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

void RateUsPopup::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

// init schedules this for 1 s after opening, so the float parameter has to stay although the body
// is empty.
void RateUsPopup::Start_Vocal(float) {}

void RateUsPopup::Entry_Sound() {}
