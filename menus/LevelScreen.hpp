// The level map: a small town seen from above with six houses, a road with the repair van, trees,
// clouds and water. A tap on a house chooses its job; the van drives along the road's fixed
// waypoints to the house, a sparkle plays there, and the customer's phone call follows. On entry
// the map may open one of the hero's introduction, the rating popup or the update popup.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <vector>

namespace kiln {
class KeyEvent;
class KeyListener;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class MoreAppBTNCommon;

class LevelScreen : public ScreenLayer {
  public:
    static constexpr const char* kClassName = "LevelScreen";
    static kiln::Scene* createScene();
    static LevelScreen* create();

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void Start_Vocal(float dt);
    void openIntroView();
    void CarMovement(float dt);
    void OpenView(float dt);
    void setParticle(kiln::Vec2 point, float delay, bool complete);

    void CarSet(); // no caller: the house tap does the same inline
    void CheckMoreApp(float dt);
    void RefreshMoreBTN();

    // The road's ten waypoints, in the first road's own space (design units).
    static constexpr int kWaypoints = 10;
    static constexpr kiln::Vec2 kWaypoint[kWaypoints] = {
        {680.88f, 43.93f},  {150.75f, 167.72f}, {98.84f, 184.7f},  {288.51f, 241.6f}, {622.97f, 325.46f},
        {619.97f, 345.43f}, {208.66f, 420.31f}, {67.89f, 451.26f}, {233.6f, 497.18f}, {491.18f, 554.09f}};
    // House i + 1: where it stands, where its plate stands, and the waypoint the van stops at.
    struct House {
        kiln::Vec2 at;
        kiln::Vec2 plateAt;
        int waypoint;
    };
    static constexpr int kHouses = 6;
    static constexpr House kHouse[kHouses] = {
        {{108.82f, 173.71f}, {235.62f, 149.76f}, 1}, // 1 fan
        {{589.03f, 215.65f}, {559.09f, 290.53f}, 3}, // 2 washing machine
        {{968.41f, 359.41f}, {804.68f, 358.41f}, 4}, // 3 gas stove
        {{167.72f, 403.34f}, {265.57f, 422.31f}, 6}, // 4 fridge
        {{262.57f, 624.97f}, {288.54f, 552.1f}, 8},  // 5 fire truck
        {{773.73f, 620.98f}, {667.91f, 585.05f}, 9}, // 6 air conditioner
    };
    // A step of the van takes its length in road points times this.
    static constexpr float kSecondsPerPoint = 0.005f;
    // The van's tag once it has arrived: the arrival runs once.
    static constexpr int kArrivedTag = 10;
    // The home button's opacity while the map is being left: every touch is refused.
    static constexpr int kLeavingOpacity = 254;
    static constexpr int kPopupZ = 100000;

    float sideOffset = 0;  // 130 on the narrow layout
    int touchCounter = 0;  // touch ends, for the log
    kiln::Vec2 touchPoint; // the last touch, in the layer's space
    kiln::Vec2 dragOffset;
    kiln::Node* dragNode = nullptr; // nothing sets it: dragging does nothing

    kiln::Sprite* homeButton = nullptr;
    kiln::Sprite* background = nullptr;
    std::vector<kiln::Sprite*> backgroundGroup;
    std::vector<kiln::Sprite*> roadGroup; // the first road is the van's parent
    kiln::Sprite* car = nullptr;
    std::vector<kiln::Vec2> waypoints; // in the first road's space
    int currentIndex = 0;
    int targetIndex = 0;
    std::vector<kiln::Sprite*> houses;
    std::vector<kiln::Sprite*> housePlates;
    kiln::Sprite* helpButton = nullptr;
    int moreAppIndex = 0;
    kiln::Sprite* sprMoreApp = nullptr; // picture-less placeholder: its box has no area
    MoreAppBTNCommon* moreAppOverlay = nullptr;

  private:
    void buildTown();
    void closeIntroByBackKey(kiln::Node* intro);
    void stepCar(int next, int rightPicture, int leftPicture);
};
