#include "menus/ExitPopup.hpp"

#include "bridge/demoClass.hpp"
#include "menus/LevelScreen.hpp"
#include "shell/Config.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/MoreAppBTNCommon.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr kiln::Color3 kWhite{255, 255, 255};
constexpr kiln::Color4 kBlack{0, 0, 0, 255};

kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

bool idle(const kiln::Node* node) {
    return node && node->runningActionCount() == 0;
}

// A button picture with its outlined label, centred 10 points above the middle.
kiln::Sprite* makeButton(kiln::Node* panel, kiln::Vec2 at, const std::string& text, float fontSize) {
    kiln::Sprite* button = createSprite(panel, "Exit_PopupBtn.png", design(at));
    button->setGlobalZ(ExitPopup::kGlobalZ);
    const kiln::Size size = button->contentSize();
    kiln::Label* label = createLabel(button, text, ExitPopup::kFont, fontSize, size.width / 2,
                                     size.height / 2 + 10, kWhite, 1);
    if (label) {
        label->enableOutline(kBlack, 2);
        label->setGlobalZ(ExitPopup::kGlobalZ);
    }
    return button;
}

} // namespace

kiln::Scene* ExitPopup::createScene() {
    return sceneHolding<ExitPopup>(kClassName);
}

ExitPopup* ExitPopup::create() {
    return kiln::makeAuto<ExitPopup>();
}

ExitPopup::~ExitPopup() {
    // The global only ever names the overlay of a popup that is still there.
    if (moreApps_ && MoreBTNExit == moreApps_) MoreBTNExit = nullptr;
}

bool ExitPopup::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    demoClass::Show_Small_Ad();

    const kiln::Size window = kiln::director().windowSize();
    const bool tall = window.height > window.width;

    dimBackground =
        createSprite(this, "PopUp_Bg.png", window.width / 2, window.height / 2 + (tall ? 40.f : 0.f));
    dimBackground->setGlobalZ(kGlobalZ);

    panel = kiln::Layer::create();
    if (!panel) return false;
    if (tall) {
        panel->setPosition(-600, -270);
        panel->setScale(1.2f);
    } else {
        panel->setPosition(0, -20);
    }
    addChild(panel);

    frame = createSprite(panel, "Exit_Popup.png", design(kPoints.frame));
    frame->setGlobalZ(kGlobalZ);
    yesButton = makeButton(panel, kPoints.yes, "Yes", 40);
    noButton = makeButton(panel, kPoints.no, "No", 40);
    moreAdsButton = makeButton(panel, kPoints.moreAds, "Free More Ads", 18);
    if (auto* label = dynamic_cast<kiln::Label*>(moreAdsButton->getChildByTag(1))) {
        label->setDimensions({60, 100});
        label->setHAlign(kiln::HAlign::Center);
    }
    moreAdsButton->setPosition(kParked); // out of sight: no touch reaches it

    question = createLabel(panel, kQuestion, kFont, 30, kPoints.question.x * POSX(),
                           kPoints.question.y * POSY(), kWhite, 1);
    if (question) {
        question->setDimensions({400, 200});
        question->setHAlign(kiln::HAlign::Center);
        question->setGlobalZ(kGlobalZ);
    }

    keyListener = listenForBackKey(this, &ExitPopup::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this, true); // nothing below the popup hears a touch
    if (!touchListener) return false;
    kiln::input().setEnabled(true);
    return true;
}

// ---- Freeze -------------------------------------------------------------------------------------

kiln::Node* ExitPopup::freezeRoot() const {
    kiln::Node* node = parent();
    if (!node) return nullptr;
    while (node->parent() && !dynamic_cast<kiln::Scene*>(node))
        node = node->parent();
    return node;
}

void ExitPopup::freeze(kiln::Node* node) {
    if (node == this) return; // the popup and its subtree keep running
    if (!node->isPaused()) {
        node->pause();
        frozen_.emplace_back(node);
    }
    // A copy: pausing changes no child list, but the walk must not depend on that.
    const std::vector<kiln::Node*> children = node->children();
    for (kiln::Node* child : children)
        freeze(child);
}

bool ExitPopup::wasPaused(const kiln::Node* node) const {
    return std::any_of(frozen_.begin(), frozen_.end(), [node](const auto& n) { return n.get() == node; });
}

void ExitPopup::PauseMethod() {
    if (pauseDone_) {
        kiln::log("ExitPopup: already paused; the second pause is ignored");
        return;
    }
    pauseDone_ = true;
    kiln::audio().pauseAllEffects();
    if (kiln::Node* root = freezeRoot()) {
        freeze(root);
    } else {
        kiln::log("ExitPopup: no host to freeze");
    }

    moreApps_ = MoreAppBTNCommon::create();
    if (moreApps_) {
        panel->addChild(moreApps_, kMoreAppsZ);
        moreApps_->imgMoreAppBTN->setPosition(kPoints.moreAppsButton);
        moreApps_->imgMoreAppBTN->setGlobalZ(kGlobalZ);
        MoreBTNExit = moreApps_;
    }
    scheduleUpdate();
}

void ExitPopup::ResumeMethod() {
    std::vector<kiln::Retained<kiln::Node>> nodes;
    nodes.swap(frozen_);
    for (const auto& node : nodes)
        node->resume();
}

void ExitPopup::pauseRecursive(kiln::Node* node, bool pause) {
    if (!node) return;
    if (pause)
        node->pauseRecursive();
    else
        node->resumeRecursive();
}

void ExitPopup::cleanup() {
    // The record retains the host's scene, which holds the popup: a popup that goes with its scene
    // (replaced while open) must let go, or neither would ever be freed.
    frozen_.clear();
    Layer::cleanup();
}

// ---- Layout -------------------------------------------------------------------------------------

void ExitPopup::update(float) {
    yesButton->setPosition(design(kPoints.yes));
    const bool moreAppsShown = moreApps_ && moreApps_->imgMoreAppBTN && moreApps_->imgMoreAppBTN->isVisible();
    if (!moreAppsShown) {
        noButton->setPosition(kPoints.no.x * POSX() + kNoShiftWithoutMoreApps, kPoints.no.y * POSY());
        return;
    }
    // The row now reads Yes, No, more apps.
    noButton->setPosition(design(kPoints.no));
    unscheduleUpdate();
}

// ---- Touches ------------------------------------------------------------------------------------

bool ExitPopup::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch || answered_) return true; // taken and swallowed: the scene below hears nothing
    touchPoint = toNodeSpace(touch->location());
    auto hit = [touch](kiln::Sprite* button) {
        if (!button || !button->parent() || !idle(button)) return false;
        return button->boundingBox().containsPoint(button->parent()->toNodeSpace(touch->location()));
    };
    if (hit(yesButton)) {
        answered_ = true;
        kiln::audio().resumeAllEffects();
        answer(yesButton, &ExitPopup::YesRoad);
    } else if (hit(noButton)) {
        answered_ = true;
        kiln::audio().resumeAllEffects();
        answer(noButton, &ExitPopup::NoRoad);
    } else if (hit(moreAdsButton)) {
        answer(moreAdsButton, &ExitPopup::MoreAdsRoad);
    }
    return true;
}

void ExitPopup::answer(kiln::Sprite* button, void (ExitPopup::*road)()) {
    TapEffect(button);
    TapButtonSound();
    DisableTouch();
    dimBackground->runAction(after(0.4f, [this, road] { (this->*road)(); }));
}

void ExitPopup::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
}

void ExitPopup::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(touchPoint.x),
              static_cast<double>(touchPoint.y));
}

// ---- Answers ------------------------------------------------------------------------------------

void ExitPopup::YesRoad() {
    // The listener comes back on and keeps swallowing: for the last 0.1 s the resumed scene runs
    // but hears no touch, so no step of it can start on the way out.
    EnableTouch();
    ResumeMethod();
    demoClass::Hide_Small_Ad();
    demoClass::Show_Banner();
    runAction(after(0.1f, [this] {
        demoClass::ShowFullScreenAd();
        leaveToLevelMap();
    }));
}

void ExitPopup::leaveToLevelMap() {
    kiln::Scene* map = LevelScreen::createScene();
    if (!map) {
        kiln::log("ExitPopup: the level map could not be built; the scene goes on");
        retain();
        autorelease();
        removeFromParent();
        return;
    }
    // The scenes a job pushed below this one are never returned to: they go without being entered
    // again, so none of their pending steps runs and the stack does not grow with every exit.
    kiln::director().dropCovered();
    replaceBehind<kiln::FadeTransition>(0.1f, map);
}

void ExitPopup::NoRoad() {
    demoClass::Hide_Small_Ad();
    if (!isBannerAdHide) demoClass::Show_Banner();
    EnableTouch();
    ResumeMethod();
    // Removed from inside an action of its own child: kept alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}

void ExitPopup::MoreAdsRoad() {
    EnableTouch();
    const std::string address = MakerStoreURL();
    kiln::Application* app = kiln::Application::instance();
    if (!app || address.empty()) {
        kiln::log("ExitPopup: the maker's store page cannot be opened");
        return;
    }
    app->openURL(address);
}

// ---- Switches -----------------------------------------------------------------------------------

void ExitPopup::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key does nothing while the popup is open
    (void)event;
}

void ExitPopup::Tap_Sound() {
    PlaySFX("Other button.mp3");
}
