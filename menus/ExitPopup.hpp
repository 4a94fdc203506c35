// The pause popup that every job scene and the phone-call and tool-box scenes open from their menu
// button. It freezes the scene under it (actions, timers, per-frame updates, touch and key
// listeners, sound effects; background music plays on), asks "Are You Sure You Want To Exit?" and
// offers "Yes" (leave to the level map) and "No" (close and let the scene go on exactly where it
// stood), plus the more-apps button overlay.
//
// Host side, the same in every host: the menu button is tested first; a hit stops all effects,
// plays TapButtonSound, switches the whole event dispatcher off, runs a 0.4 s press animation on
// the button and then, in a callback: dispatcher on, a new ExitPopup (makeAuto) added to the host
// layer at z 100, PauseMethod(). toolkit/JobScene.hpp implements it for the job scenes.
//
// The freeze pauses every node of the host's scene that is running at that moment, except the
// popup and everything below it, and keeps those nodes (retained). "No" resumes exactly those, so a
// node that was paused before the popup opened (a dialogue script waiting for the repair, a move a
// job holds back) stays paused.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"

#include <cstddef>
#include <vector>

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class MoreAppBTNCommon;

class ExitPopup : public ScreenLayer {
  public:
    // A scene holding one popup (no caller: the popup always opens over a host).
    static constexpr const char* kClassName = "ExitPopup";
    static kiln::Scene* createScene();
    static ExitPopup* create();
    ~ExitPopup() override;

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override; // does nothing
    void cleanup() override;

    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    // Pauses all effects, freezes the host's scene (the popup's own subtree keeps running), adds
    // the more-apps overlay and starts the button layout. A popup without a parent freezes nothing.
    // Only the first call counts.
    void PauseMethod();
    // Resumes exactly the nodes PauseMethod paused; a second call does nothing.
    void ResumeMethod();
    // Pauses (true) or resumes (false) the node and every node below it, in child order.
    static void pauseRecursive(kiln::Node* node, bool pause);

    void Tap_Sound(); // "Other button.mp3"

    // The node the freeze starts from: the scene holding the host layer (null without a parent).
    kiln::Node* freezeRoot() const;
    // The nodes the freeze paused and has not resumed yet.
    const std::vector<kiln::Retained<kiln::Node>>& frozenNodes() const { return frozen_; }
    bool wasPaused(const kiln::Node* node) const;
    // "Yes" or "No" has been tapped: every later touch is swallowed and ignored.
    bool hasAnswered() const { return answered_; }
    MoreAppBTNCommon* moreApps() const { return moreApps_; }

    // Members in the popup's own order.
    kiln::Layer* panel = nullptr; // holds the frame, the buttons and the question
    kiln::Vec2 touchPoint;
    kiln::Node* dragNode = nullptr;        // never set
    kiln::Sprite* dimBackground = nullptr; // "PopUp_Bg.png"; it also runs the answers' 0.4 s wait
    kiln::Sprite* frame = nullptr;         // "Exit_Popup.png"
    kiln::Sprite* yesButton = nullptr;     // "Exit_PopupBtn.png" with "Yes"
    kiln::Sprite* noButton = nullptr;      // "Exit_PopupBtn.png" with "No"
    kiln::Sprite* moreAdsButton = nullptr; // "Exit_PopupBtn.png" with "Free More Ads", out of sight
    kiln::Label* question = nullptr;

    // Layout in the order the popup is built: design units in the panel's space, but for the
    // more-apps button, which stands at window points.
    struct Points {
        kiln::Vec2 frame;
        kiln::Vec2 yes;
        kiln::Vec2 no;
        kiln::Vec2 moreAds;
        kiln::Vec2 question;
        kiln::Vec2 moreAppsButton;
    };
    static constexpr Points kPoints{
        .frame = {884, 576},
        .yes = {745, 520},
        .no = {887, 520},
        .moreAds = {1020, 520},
        .question = {881, 600},
        .moreAppsButton = {1020, 520},
    };
    static constexpr float kNoShiftWithoutMoreApps = 140; // window points: No takes the empty third place
    static constexpr kiln::Vec2 kParked{100000, 100000};
    static constexpr float kGlobalZ = 500;
    static constexpr int kMoreAppsZ = 100;
    static constexpr const char* kFont = "arialbd_0.ttf";
    static constexpr const char* kQuestion = "Are You Sure You Want To Exit?";

    // What a player can see of the popup: the panel, its three buttons (more-ads out of sight) and
    // the question.
    struct View {
        const kiln::Layer* panel;
        const kiln::Sprite* yesButton;
        const kiln::Sprite* noButton;
        const kiln::Sprite* moreAdsButton;
        const kiln::Label* question;
    };
    View view() const { return {panel, yesButton, noButton, moreAdsButton, question}; }

  private:
    void freeze(kiln::Node* node);
    void answer(kiln::Sprite* button, void (ExitPopup::*road)());
    void YesRoad();
    void NoRoad();
    void MoreAdsRoad();
    void leaveToLevelMap();

    std::vector<kiln::Retained<kiln::Node>> frozen_;
    MoreAppBTNCommon* moreApps_ = nullptr; // a child of the panel: lives as long as the popup
    bool pauseDone_ = false;
    bool answered_ = false;
};
