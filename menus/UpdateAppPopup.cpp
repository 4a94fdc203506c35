#include "menus/UpdateAppPopup.hpp"

#include "bridge/demoClass.hpp"
#include "menus/PopupText.hpp"
#include "shell/Config.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

namespace {

constexpr const char* kDim = "PopUp_Bg.png";
constexpr const char* kPanel = "Update_Popup.png";
constexpr const char* kYesPicture = "Update_BtnYes.png";
constexpr const char* kNoPicture = "Update_BtnNo.png";

// In the panel's own points.
constexpr kiln::Vec2 kTitleAt{233, 343};
constexpr kiln::Vec2 kYesAt{342, 65};
constexpr kiln::Vec2 kNoAt{129, 65};
constexpr kiln::Vec2 kMessageAt{253, 193};

// After 0.3 s: at once to `from`, then 0.9, 1.1 and 1 (0.27 s each).
kiln::Action* popIn(float from) {
    return kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::ScaleTo::create(0.f, from),
                                  kiln::ScaleTo::create(0.27f, 0.9f), kiln::ScaleTo::create(0.27f, 1.1f),
                                  kiln::ScaleTo::create(0.27f, 1.f));
}

void openStorePage() {
    if (auto* app = kiln::Application::instance())
        app->openURL(GameStoreURL());
    else
        kiln::log("no application to open the store page");
}

} // namespace

UpdateAppPopup* UpdateAppPopup::create() {
    return kiln::makeAuto<UpdateAppPopup>();
}

kiln::Scene* UpdateAppPopup::createScene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName("UpdateAppPopup");
    if (UpdateAppPopup* layer = create()) scene->addChild(layer);
    return scene;
}

bool UpdateAppPopup::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();

    const kiln::Size window = kiln::director().windowSize();
    const kiln::Vec2 centre{window.width / 2, window.height / 2};
    dimBackground = createSprite(this, kDim, centre);
    createSprite(this, kDim, centre);
    scheduleOnce(&UpdateAppPopup::Start_Vocal, 1.f);
    Create_PlayArea();
    PauseMethod();

    keyListener = kiln::KeyListener::create();
    keyListener->onKeyReleased = [this](kiln::KeyCode code, kiln::KeyEvent* event) {
        onKeyReleased(code, event);
    };
    keyListener->setEnabled(false);
    kiln::input().addListener(keyListener, this);
    scheduleOnce(&UpdateAppPopup::EnabledKeyBack, 1.f);
    touchListener = kiln::TouchListener::create();
    touchListener->onBegan = [this](kiln::Touch* t, kiln::TouchEvent* e) { return onTouchesBegan(t, e); };
    touchListener->onMoved = [this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesMoved(t, e); };
    touchListener->onEnded = [this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesEnded(t, e); };
    touchListener->setSwallowTouches(true);
    kiln::input().addListener(touchListener, this);
    kiln::input().setEnabled(true);
    return true;
}

void UpdateAppPopup::Create_PlayArea() {
    const kiln::Size window = kiln::director().windowSize();
    panel = createSprite(this, kPanel, window.width / 2, window.height - 1000);
    titleLabel = popupLabel(panel, "UPDATE", 45, kTitleAt, {174, 32, 6});

    yesButton = createSprite(panel, kYesPicture, kYesAt);
    yesButton->setScale(0.f);
    const kiln::Size yes = yesButton->contentSize();
    popupLabel(yesButton, "Yes", 35, {yes.width / 2, yes.height / 2 + 4}, {198, 64, 4}, {}, false,
               kiln::HAlign::Left, kiln::VAlign::Top, 1);

    noButton = createSprite(panel, kNoPicture, kNoAt);
    noButton->setScale(0.f);
    const kiln::Size no = noButton->contentSize();
    popupLabel(noButton, "No", 35, {no.width / 2, no.height / 2 + 4}, {0, 67, 144}, {}, false,
               kiln::HAlign::Left, kiln::VAlign::Top, 1);

    messageLabel = popupLabel(panel, "Please Download New Version Available From Play Store.", 38, kMessageAt,
                              {145, 56, 27}, {400, 130}, true);
    if (messageLabel) messageLabel->setScale(0.f);
}

void UpdateAppPopup::PauseMethod() {
    const kiln::Size window = kiln::director().windowSize();
    panel->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.1f),
        kiln::EaseBackInOut::create(kiln::MoveTo::create(1.f, {window.width / 2, window.height / 2 + 50}))));
    if (titleLabel) titleLabel->runAction(popIn(1.5f));
    if (messageLabel) messageLabel->runAction(popIn(1.5f));
    yesButton->runAction(popIn(2.f));
    noButton->runAction(popIn(2.f));
}

bool UpdateAppPopup::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    touchPoint = toNodeSpace(touch->location());
    const kiln::Vec2 inPanel = panel->toNodeSpace(touch->location());
    const bool yes = yesButton->boundingBox().containsPoint(inPanel);
    kiln::Sprite* button = yes                                              ? yesButton
                           : noButton->boundingBox().containsPoint(inPanel) ? noButton
                                                                            : nullptr;
    if (!button) return true;

    TapSound();
    Touch_Disable();
    unschedule(&UpdateAppPopup::Touch_Enable);
    scheduleOnce(&UpdateAppPopup::Touch_Enable, 0.5f);
    TapEffect(button);
    button->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f), kiln::Callback::create([this, yes] {
                                                 if (yes) openStorePage();
                                                 touchListener->setSwallowTouches(false);
                                                 removeFromParent();
                                             })));
    return true;
}

void UpdateAppPopup::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void UpdateAppPopup::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
}

void UpdateAppPopup::update(float) {}

void UpdateAppPopup::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

void UpdateAppPopup::EnabledKeyBack(float) {
    if (keyListener) keyListener->setEnabled(true);
}

void UpdateAppPopup::DisableKeyBack() {
    if (keyListener) keyListener->setEnabled(false);
}

void UpdateAppPopup::Touch_Enable(float) {
    if (touchListener) touchListener->setEnabled(true);
}

void UpdateAppPopup::Touch_Disable() {
    if (touchListener) touchListener->setEnabled(false);
}

void UpdateAppPopup::Touch_Method(float delay) {
    Touch_Disable();
    unschedule(&UpdateAppPopup::Touch_Enable);
    scheduleOnce(&UpdateAppPopup::Touch_Enable, delay);
}

void UpdateAppPopup::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

void UpdateAppPopup::Start_Vocal(float) {
    PlaySFX("");
}

void UpdateAppPopup::Entry_Sound() {
    PlaySFX("");
}
