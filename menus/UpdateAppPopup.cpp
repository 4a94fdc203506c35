/*
 * Offers an update in a panel that slides up over a dimmed screen, and closes itself after "Yes"
 * or "No". Create_PlayArea builds the pieces in their starting state, and PauseMethod then sets
 * them moving, so the two must run in that order. A tap on a button disables touch and starts a
 * delayed action on that button, which opens the store page for "Yes" and then removes the popup.
 * Unlike the rating popup, no answer is stored: the choice travels inside the action.
 */
#include "menus/UpdateAppPopup.hpp"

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

constexpr const char* kPanel = "Update_Popup.png";
constexpr const char* kYesPicture = "Update_BtnYes.png";
constexpr const char* kNoPicture = "Update_BtnNo.png";

} // namespace

UpdateAppPopup* UpdateAppPopup::create() {
    return kiln::makeAuto<UpdateAppPopup>();
}

kiln::Scene* UpdateAppPopup::createScene() {
    return sceneHolding<UpdateAppPopup>(kClassName);
}

bool UpdateAppPopup::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();

    dimBackground = dimScreen(this);
    scheduleOnce(&UpdateAppPopup::Start_Vocal, 1.f);
    Create_PlayArea();
    // Starts actions on the panel, buttons and labels that Create_PlayArea has just assigned;
    // called earlier, it would meet null pointers.
    PauseMethod();

    keyListener = listenForBackKey(this, &UpdateAppPopup::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this, true);
    // Input is switched on once the panel and both buttons exist, because onTouchesBegan uses them
    // unchecked.
    kiln::input().setEnabled(true);
    return true;
}

void UpdateAppPopup::Create_PlayArea() {
    const kiln::Size window = kiln::director().windowSize();
    // Starts low so that PauseMethod can slide it up: in a window 768 high the centre begins at
    // 768 - 1000 = -232 and ends at 768 / 2 + 50 = 434.
    panel = createSprite(this, kPanel, window.width / 2, window.height - 1000);
    titleLabel = popupLabel(panel, "UPDATE", 45, kPoints.title, {174, 32, 6});

    yesButton = createSprite(panel, kYesPicture, kPoints.yes);
    yesButton->setScale(0.f);
    // The label is placed from the button's own size, 4 points above its middle: a button of 180
    // by 80 puts it at (90, 44). As a child it also pops in with the button.
    const kiln::Size yes = yesButton->contentSize();
    popupLabel(yesButton, "Yes", 35, {yes.width / 2, yes.height / 2 + 4}, {198, 64, 4}, {}, false,
               kiln::HAlign::Left, kiln::VAlign::Top, 1);

    noButton = createSprite(panel, kNoPicture, kPoints.no);
    noButton->setScale(0.f);
    const kiln::Size no = noButton->contentSize();
    popupLabel(noButton, "No", 35, {no.width / 2, no.height / 2 + 4}, {0, 67, 144}, {}, false,
               kiln::HAlign::Left, kiln::VAlign::Top, 1);

    messageLabel = popupLabel(panel, "Please Download New Version Available From Play Store.", 38,
                              kPoints.message, {145, 56, 27}, {400, 130}, true);
    // Hidden until its pop-in. The title is not scaled down, so it is already showing while the
    // panel starts to rise.
    if (messageLabel) messageLabel->setScale(0.f);
}

void UpdateAppPopup::PauseMethod() {
    const kiln::Size window = kiln::director().windowSize();
    // The panel moves from 0.1 s to 1.1 s. The back easing pulls slightly away from the target at
    // first and overshoots it before settling.
    panel->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.1f),
        kiln::EaseBackInOut::create(kiln::MoveTo::create(1.f, {window.width / 2, window.height / 2 + 50}))));
    // Every piece 0.3 s after the slide starts.
    if (titleLabel) titleLabel->runAction(popIn(0.3f, 1.5f));
    // The delays count from this call, so the pieces appear 0.2 s into the slide. Three steps of
    // 0.27 s finish at 1.11 s, just as the panel comes to rest.
    if (messageLabel) messageLabel->runAction(popIn(0.3f, 1.5f));
    yesButton->runAction(popIn(0.3f, 2.f));
    noButton->runAction(popIn(0.3f, 2.f));
}

bool UpdateAppPopup::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    touchPoint = toNodeSpace(touch->location());
    // The buttons are the panel's children, so the touch is converted to its space; the test then
    // holds even while the panel is sliding.
    const kiln::Vec2 inPanel = panel->toNodeSpace(touch->location());
    const bool yes = yesButton->boundingBox().containsPoint(inPanel);
    kiln::Sprite* button = yes                                              ? yesButton
                           : noButton->boundingBox().containsPoint(inPanel) ? noButton
                                                                            : nullptr;
    if (!button) return true;

    TapSound();
    Touch_Disable();
    // A Touch_Enable still pending from before is dropped first, so the 0.5 s is counted from this
    // tap.
    unschedule(&UpdateAppPopup::Touch_Enable);
    scheduleOnce(&UpdateAppPopup::Touch_Enable, 0.5f);
    TapEffect(button);
    // The lambda takes yes by value, since the local is gone when it fires 0.4 s later.
    button->runAction(after(0.4f, [this, yes] {
        if (yes) openStorePage();
        // Has to come before removeFromParent, after which the popup and its members may no longer
        // exist.
        touchListener->setSwallowTouches(false);
        removeFromParent();
    }));
    return true;
}

void UpdateAppPopup::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

// The answer is taken on touch down; lifting the finger only records where it was.
void UpdateAppPopup::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
}

void UpdateAppPopup::update(float) {}

void UpdateAppPopup::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

// Not the sound of the buttons: onTouchesBegan plays that through TapSound.
void UpdateAppPopup::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

void UpdateAppPopup::Start_Vocal(float) {
    PlaySFX("");
}

void UpdateAppPopup::Entry_Sound() {
    PlaySFX("");
}
