/*
 * Keeps a hidden button sprite outside the visible area and polls once per frame until a picture
 * may be shown and loads, then reveals the sprite and stops polling. Touches are converted to the
 * layer's space and tested against the sprite's box, and a hit goes to demoClass. Two free
 * functions stand apart from the layer: one checks the scheme of an address, the other uses it
 * before opening an entry of MoreAppBTNImgUrl.
 */
#include "toolkit/MoreAppBTNCommon.hpp"

#include "bridge/demoClass.hpp"
#include "kiln/application.hpp"
#include "kiln/content.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SceneTemplate.hpp"

#include <algorithm>
#include <cctype>

MoreAppBTNCommon* MoreAppBTNCommon::create() {
    return kiln::makeAuto<MoreAppBTNCommon>();
}

kiln::Scene* MoreAppBTNCommon::createScene() {
    return sceneHolding<MoreAppBTNCommon>(kClassName);
}

bool MoreAppBTNCommon::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();

    imgMoreAppBTN = kiln::Sprite::create();
    if (!imgMoreAppBTN) return false;
    // onTouchesBegan tests the box and not the visibility, so the far position keeps the hidden
    // button out of reach until a host moves it.
    imgMoreAppBTN->setPosition(100000.f, 100000.f);
    imgMoreAppBTN->setVisible(false);
    addChild(imgMoreAppBTN, 20);

    touchListener = kiln::TouchListener::create();
    if (!touchListener) return false;
    // Touches go on to other listeners too, so the full-screen layer does not block the scene it
    // lies over.
    touchListener->setSwallowTouches(false);
    touchListener->onBegan = [this](kiln::Touch* t, kiln::TouchEvent* e) { return onTouchesBegan(t, e); };
    touchListener->onMoved = [this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesMoved(t, e); };
    touchListener->onEnded = [this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesEnded(t, e); };
    kiln::input().addListener(touchListener, this);

    kiln::log("MoreAppBTNCommon ready, waiting for its picture");
    scheduleUpdate();
    return true;
}

void MoreAppBTNCommon::update(float) {
    // Each early return leaves the update scheduled, so the same checks run again next frame.
    if (!isMoreAppShowFromService) return;
    // The path comes from the Java side: only an existing regular file is taken as the picture.
    if (MoreAppPath.empty() || !kiln::content().fileExists(MoreAppPath)) return;
    if (!imgMoreAppBTN->setPicture(MoreAppPath)) return; // unreadable: try again next frame
    imgMoreAppBTN->setVisible(true);
    // Reached only once the picture is set; from here isWaiting() reports false.
    unscheduleUpdate();
}

bool MoreAppBTNCommon::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    // The sprite is a child of this layer, so its bounding box and the touch must both be in the
    // layer's space.
    touchPoint_ = toNodeSpace(touch->location());
    // A host keeps the button inert by running an action on it.
    if (imgMoreAppBTN->boundingBox().containsPoint(touchPoint_) && imgMoreAppBTN->runningActionCount() == 0) {
        kiln::log("imgMoreAppBTN Touch");
        demoClass::MoreAppBTNOnClickListener(false);
    }
    return true;
}

void MoreAppBTNCommon::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint_ = toNodeSpace(touch->location());
}

void MoreAppBTNCommon::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint_ = toNodeSpace(touch->location());
    kiln::log("%f,%f", static_cast<double>(touchPoint_.x), static_cast<double>(touchPoint_.y));
}

bool isWebAddress(const std::string& address) {
    std::string head = address.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool http = head.rfind("http://", 0) == 0 && address.size() > 7;
    const bool https = head.rfind("https://", 0) == 0 && address.size() > 8;
    return http || https;
}

bool OpenMoreAppLink(std::size_t index) {
    // Also covers an empty list; with 3 entries, index 2 goes on and index 3 is refused.
    if (index >= MoreAppBTNImgUrl.size()) {
        kiln::log("more apps: no link %zu (the list holds %zu)", index, MoreAppBTNImgUrl.size());
        return false;
    }
    const std::string& address = MoreAppBTNImgUrl[index];
    if (!isWebAddress(address)) {
        kiln::log("more apps: link %zu is not a web address; not opened: %s", index, address.c_str());
        return false;
    }
    kiln::Application* app = kiln::Application::instance();
    if (!app) {
        kiln::log("more apps: no application to open %s", address.c_str());
        return false;
    }
    return app->openURL(address);
}
