/*
 * Shows a landscape-only popup of language buttons over a touch-taking background, and stores the
 * language that is tapped. init builds two LanguageMenu nodes, the background's first and the
 * buttons' second, so that the buttons lie over the background. A touch that begins and ends on
 * one item reaches Button_TouchMethod, which tells the close button from the languages by the
 * sprite's tag. Both roads switch the button menu off at once and finish 0.3 s later through an
 * action on the popup.
 */
#include "menus/LanguageSelection.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "shell/StoredKeys.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

#include <cstddef>
#include <string>

namespace {

constexpr const char* kButtonSound = "otherbutton.mp3";

// Hands back an empty sprite when the picture cannot be loaded, because init scales, tags and
// places the result without a null test.
kiln::Sprite* pictureItem(const std::string& picture) {
    kiln::Sprite* item = kiln::Sprite::create(picture);
    if (!item) {
        kiln::log("LanguageSelection: no picture \"%s\"; an empty item stands in", picture.c_str());
        item = kiln::Sprite::create();
    }
    return item;
}

} // namespace

// ---- The menu ------------------------------------------------------------------------------------

LanguageMenu* LanguageMenu::create() {
    return kiln::makeAuto<LanguageMenu>();
}

bool LanguageMenu::init() {
    listener_ = kiln::TouchListener::create();
    listener_->setSwallowTouches(true);
    // Returning false lets the touch go on to other listeners; returning true claims it, and
    // swallowing then keeps it from them. With the button menu off, a touch on a button therefore
    // falls through to the background item, which still takes it.
    listener_->onBegan = [this](kiln::Touch* touch, kiln::TouchEvent*) {
        if (!touch || !enabled_ || !isVisible()) return false;
        pressed_ = itemAt(touch->location());
        return pressed_ != nullptr;
    };
    listener_->onEnded = [this](kiln::Touch* touch, kiln::TouchEvent*) {
        // The pressed item is copied and cleared before any callback runs, so no press is left
        // over for the next touch. Sliding off the item before lifting cancels the tap, and so
        // does a menu switched off in between.
        kiln::Sprite* item = pressed_;
        pressed_ = nullptr;
        if (!touch || !enabled_ || !item || itemAt(touch->location()) != item) return;
        for (const Item& entry : items_)
            if (entry.sprite == item && entry.callback) entry.callback(item);
    };
    listener_->onCancelled = [this](kiln::Touch*, kiln::TouchEvent*) { pressed_ = nullptr; };
    kiln::input().addListener(listener_, this);
    return true;
}

// Children and items_ grow in the same order, which itemAt relies on to find the topmost item. A
// null item is ignored.
void LanguageMenu::addItem(kiln::Sprite* item, ItemCallback callback) {
    if (!item) return;
    addChild(item);
    items_.push_back({item, std::move(callback)});
}

// The item drawn on top under the point.
kiln::Sprite* LanguageMenu::itemAt(kiln::Vec2 world) const {
    // Bounding boxes are in the menu's own space, so the world point is converted first. The
    // search runs backwards because later items are drawn over earlier ones.
    const kiln::Vec2 local = toNodeSpace(world);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->sprite->isVisible() && it->sprite->boundingBox().containsPoint(local)) return it->sprite;
    return nullptr;
}

// ---- The popup -----------------------------------------------------------------------------------

kiln::Scene* LanguageSelection::createScene() {
    return sceneHolding<LanguageSelection>(kClassName);
}

LanguageSelection* LanguageSelection::create() {
    return kiln::makeAuto<LanguageSelection>();
}

bool LanguageSelection::init() {
    // 1.
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    windowSize = kiln::director().windowSize();

    // 2. Landscape only.
    if (windowSize.width > windowSize.height) {
        // A portrait or square window gets no children at all, and buttonMenu stays null, which
        // Button_TouchMethod tests for.
        const kiln::Vec2 centre{windowSize.width / 2, windowSize.height / 2};
        // 3. A background that takes the touches around the buttons.
        LanguageMenu* backgroundMenu = LanguageMenu::create();
        if (backgroundMenu) {
            addChild(backgroundMenu);
            backgroundItem = pictureItem("Complete_PopupBg.png");
            backgroundItem->setScale(POSX() * (isIphone5 ? 1.3f : 1.2f), POSY());
            backgroundItem->setTag(kBackgroundTag);
            backgroundItem->setPosition(centre);
            backgroundMenu->addItem(backgroundItem, {});
        }
        // 4.
        createSprite(this, "PopUp_Box.png", centre)->setRotation(90);
        // 5.
        buttonMenu = LanguageMenu::create();
        if (buttonMenu) {
            addChild(buttonMenu);
            auto tapped = [this](kiln::Sprite* item) { Button_TouchMethod(item); };
            closeItem = pictureItem("PopUp_Close.png");
            closeItem->setScale(POSAVG());
            closeItem->setTag(kCloseTag);
            closeItem->setPosition(kPoints.close);
            buttonMenu->addItem(closeItem, tapped);
            // 6.
            for (int i = 0; i < kLanguages; ++i) {
                const kiln::Vec2 at = kPoints.languages[static_cast<std::size_t>(i)];
                kiln::Sprite* item = pictureItem("Language_" + std::to_string(i) + ".png");
                item->setScale(POSAVG() * 0.6f);
                // The tag is the index into kLanguageIds, 0 to 10, well clear of the background's
                // 1000 and the close button's 1001.
                item->setTag(i);
                item->setPosition(at.x * POSX(), at.y * POSY());
                buttonMenu->addItem(item, tapped);
                languageItems[i] = item;
            }
        }
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(kiln::Sprite* sender) {
    if (!sender || !buttonMenu) return;
    // The scale is read once, so both halves of the pulse are measured from the same start: a
    // button at 0.6 goes to 0.5 and then 0.7, in 0.4 s.
    const float s = sender->scaleX();
    auto pulse = [sender, s] {
        sender->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.2f, s - 0.1f),
                                                 kiln::ScaleTo::create(0.2f, s + 0.1f)));
    };
    const int tag = sender->tag();
    if (tag == kCloseTag) {
        PlaySFX(kButtonSound);
        pulse();
        // Keeps a second tap from starting another removal during the 0.3 s wait.
        buttonMenu->setEnabled(false);
        runAction(after(0.3f, [this] { removeFromParentTHIS(); }));
        return;
    }
    // Guards the table lookup below against a tag that is no language index.
    if (tag < 0 || tag >= kLanguages) return;
    PlaySFX(kButtonSound);
    isLanguageByDevice = true;
    pulse();
    // For example, the third button has tag 2 and gives id 10. The same id goes to the global, the
    // store and the bridge, so the three agree.
    LanguageID = kLanguageIds[tag];
    storeBool(keys::IsLocalAppLanguage, true);
    storeInt(keys::MyMultiLanguageID, LanguageID);
    buttonMenu->setEnabled(false);
    demoClass::My_LanguageCodeIs(LanguageID);
    runAction(after(0.3f, [this] { navigate(); }));
}

void LanguageSelection::removeFromParentTHIS() {
    if (isMainScreen) demoClass::QIVPromotion_ShowHomeScreenPopup(true);
    // Comes last, since leaving the parent may destroy the popup.
    removeFromParent();
}

// Choosing a language leaves the popup open with its buttons off.
void LanguageSelection::navigate() {}

void LanguageSelection::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

void LanguageSelection::OnAcceleration() {}

bool LanguageSelection::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
    return true;
}

void LanguageSelection::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
}

void LanguageSelection::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("POSX*%0.2f,POSY*%0.2f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
}
