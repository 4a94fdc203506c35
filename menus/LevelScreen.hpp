// The level map: a small town seen from above with six houses, a road with the repair van, trees,
// clouds and water. A tap on a house chooses its job; the van drives along the road's fixed
// waypoints to the house, a sparkle plays there, and the customer's phone call follows. On entry
// the map may open one of the hero's introduction, the rating popup or the update popup.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <array>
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

    static constexpr int kWaypoints = 10;
    static constexpr int kHouses = 6;
    // House i + 1: where it stands, where its plate stands, and the waypoint the van stops at.
    struct House {
        kiln::Vec2 at;
        kiln::Vec2 plateAt;
        int waypoint;
    };
    // The map's points in the order the town is built (design units): the background's pieces in
    // its own space, the water's flow in its pipe, the three roads (the first in the background, the
    // other two in the first), the road's waypoints in the first road's space, the six houses, the
    // small trees, the tall trees, the clouds, and the help button.
    struct Points {
        std::array<kiln::Vec2, 8> background;
        kiln::Vec2 pipeFlow;
        std::array<kiln::Vec2, 3> roads;
        std::array<kiln::Vec2, kWaypoints> waypoints;
        std::array<House, kHouses> houses;
        std::array<kiln::Vec2, 20> smallTrees;
        std::array<kiln::Vec2, 15> trees;
        std::array<kiln::Vec2, 10> clouds;
        kiln::Vec2 help;
    };
    static constexpr Points kPoints{
        .background = {{{940.45f, 503.17f},
                        {527.13f, 638.95f},
                        {940.45f, 503.17f},
                        {940.45f, 503.17f},
                        {959.42f, 498.18f},
                        {629.96f, 645.94f},
                        {605.0f, 611.99f},
                        {637.95f, 104.83f}}},
        .pipeFlow = {33.94f, 19.97f},
        .roads = {{{614.0f, 314.49f}, {440.28f, 521.15f}, {385.37f, 91.86f}}},
        .waypoints = {{{680.88f, 43.93f},
                       {150.75f, 167.72f},
                       {98.84f, 184.7f},
                       {288.51f, 241.6f},
                       {622.97f, 325.46f},
                       {619.97f, 345.43f},
                       {208.66f, 420.31f},
                       {67.89f, 451.26f},
                       {233.6f, 497.18f},
                       {491.18f, 554.09f}}},
        .houses = {{
            {{108.82f, 173.71f}, {235.62f, 149.76f}, 1}, // 1 fan
            {{589.03f, 215.65f}, {559.09f, 290.53f}, 3}, // 2 washing machine
            {{968.41f, 359.41f}, {804.68f, 358.41f}, 4}, // 3 gas stove
            {{167.72f, 403.34f}, {265.57f, 422.31f}, 6}, // 4 fridge
            {{262.57f, 624.97f}, {288.54f, 552.1f}, 8},  // 5 fire truck
            {{773.73f, 620.98f}, {667.91f, 585.05f}, 9}, // 6 air conditioner
        }},
        .smallTrees = {{{639.95f, 4.99f},   {1007.34f, 25.96f}, {849.6f, 237.61f},   {558.08f, 322.47f},
                        {239.61f, 277.54f}, {252.58f, 354.42f}, {180.7f, 333.45f},   {123.8f, 319.47f},
                        {9.98f, 344.43f},   {144.76f, 518.15f}, {319.47f, 542.11f},  {414.32f, 570.06f},
                        {619.98f, 593.02f}, {704.84f, 543.11f}, {942.45f, 634.96f},  {755.76f, 736.79f},
                        {507.17f, 728.8f},  {485.2f, 719.82f},  {1087.96f, 682.87f}, {-85.11f, 495.18f}}},
        .trees = {{{864.58f, 111.82f},
                   {996.36f, 165.73f},
                   {894.53f, 504.17f},
                   {759.75f, 467.23f},
                   {951.43f, 721.81f},
                   {557.08f, 633.96f},
                   {360.41f, 716.82f},
                   {79.87f, 698.85f},
                   {55.91f, 510.16f},
                   {-19.97f, 636.95f},
                   {1085.47f, 558.09f},
                   {1117.91f, 64.9f},
                   {863.33f, 111.82f},
                   {-51.41f, 18.97f},
                   {-47.67f, 285.53f}}},
        .clouds = {{{561.09f, 629.98f},
                    {257.58f, 523.15f},
                    {774.73f, 415.33f},
                    {473.23f, 358.42f},
                    {52.92f, 291.53f},
                    {322.48f, 108.83f},
                    {879.56f, 106.84f},
                    {966.42f, 672.91f},
                    {67.9f, 634.97f},
                    {1010.35f, 154.76f}}},
        .help = {806, 702},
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

    // What a player can see of the map: the van and the waypoint it stands at (or last left), the
    // road's waypoints in the first road's space, the houses, the home and help buttons, and the
    // narrow layout's side offset.
    struct View {
        const kiln::Sprite* car;
        int currentIndex;
        const std::vector<kiln::Vec2>& waypoints;
        const std::vector<kiln::Sprite*>& houses;
        const kiln::Sprite* homeButton;
        const kiln::Sprite* helpButton;
        float sideOffset;
    };
    View view() const { return {car, currentIndex, waypoints, houses, homeButton, helpButton, sideOffset}; }

  private:
    void buildTown();
    void closeIntroByBackKey(kiln::Node* intro);
    void stepCar(int next, int rightPicture, int leftPicture);
};
