// The language popup: eleven language buttons and a close button. A language sets `LanguageID`
// from a fixed table and stores the choice ("IsLocalAppLanguage", "MyMultiLanguageID"); the popup
// then stays open with its buttons off. Close removes it 0.3 s later. Nothing in the game opens it.
//
// The buttons sit in a small menu of our own (`LanguageMenu`): a node whose items are sprites with
// a callback, answering a touch that starts and ends on the same enabled item.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace kiln {
class KeyEvent;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class LanguageMenu : public kiln::Node {
  public:
    using ItemCallback = std::function<void(kiln::Sprite* item)>;
    static LanguageMenu* create();
    bool init() override;
    // The item is added to the menu; an empty callback makes an item that takes touches and does
    // nothing (a background).
    void addItem(kiln::Sprite* item, ItemCallback callback);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    kiln::TouchListener* listener() const { return listener_; }

  private:
    struct Item {
        kiln::Sprite* sprite;
        ItemCallback callback;
    };
    kiln::Sprite* itemAt(kiln::Vec2 world) const;
    std::vector<Item> items_;
    kiln::Sprite* pressed_ = nullptr;
    kiln::TouchListener* listener_ = nullptr;
    bool enabled_ = true;
};

class LanguageSelection : public kiln::Layer {
  public:
    static constexpr const char* kClassName = "LanguageSelection";
    static kiln::Scene* createScene(); // no caller
    static LanguageSelection* create();
    bool init() override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void OnAcceleration();

    void Button_TouchMethod(kiln::Sprite* sender);
    void removeFromParentTHIS();
    void navigate();

    static constexpr int kLanguages = 11;
    // Button i writes this language id (an index into the language table's string arrays).
    static constexpr int kLanguageIds[kLanguages] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;
    // The popup's points in the order it is built: the close button (window points, not scaled),
    // then language button i (design units): three rows of four, four and three.
    struct Points {
        kiln::Vec2 close;
        std::array<kiln::Vec2, kLanguages> languages;
    };
    static constexpr Points kPoints{
        .close = {880, 691},
        .languages = {{{269, 594},
                       {440, 594},
                       {605, 594},
                       {765, 594},
                       {269, 393},
                       {440, 393},
                       {605, 393},
                       {765, 393},
                       {269, 201},
                       {440, 201},
                       {605, 201}}},
    };

    LanguageMenu* buttonMenu = nullptr;
    kiln::Size windowSize;
    kiln::Sprite* backgroundItem = nullptr;
    kiln::Sprite* closeItem = nullptr;
    kiln::Sprite* languageItems[kLanguages] = {};
    kiln::Vec2 touchPoint;

    // What a player can see of the popup: the close button and the language buttons (null on a
    // portrait window, where none is built).
    struct View {
        const kiln::Sprite* closeItem;
        std::span<kiln::Sprite* const, kLanguages> languageItems;
    };
    View view() const { return {closeItem, languageItems}; }
};
