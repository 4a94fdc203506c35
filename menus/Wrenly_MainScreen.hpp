// The title screen: the garage with the van, the animated title board, the hero idling in front, the
// play button that leads to the level map, the music and voice switches, the privacy-policy link and
// the more-apps overlay. Nothing else leaves the scene except the back key, handed to the Java side.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

#include <span>
#include <string>
#include <vector>

namespace kiln {
class KeyListener;
class Label;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class MoreAppBTNCommon;

class Wrenly_MainScreen : public ScreenLayer {
  public:
    static constexpr const char* kClassName = "Wrenly_MainScreen";
    static kiln::Scene* createScene();
    static Wrenly_MainScreen* create();

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void createPlayArea();
    void Start_Vocal(float dt);
    void playMainScreen(float dt);
    void IdealAnimation(float dt);

    void Tap_Sound();
    void Entry_Sound();
    void CheckMoreApp(float dt);
    void RefreshMoreBTN();
    void ViewScaleFirstTime();

    // Builds the next scene 1 s after the play tap: the round fade, or the advert and a plain fade.
    void playRoad();

    std::vector<std::string> idleList; // the hero's idle animations, drawn at random
    kiln::Node* dragNode = nullptr;    // nothing sets it: dragging does nothing
    kiln::Vec2 touchPoint;             // the last touch, in the layer's space

    kiln::Label* lblPrivacy = nullptr;
    kiln::Sprite* sprSky = nullptr;
    kiln::Sprite* sprBG = nullptr;
    kiln::Sprite* sprGarageBG = nullptr;
    kiln::Sprite* sprCar = nullptr;
    kiln::Sprite* sprShutter = nullptr;
    kiln::Sprite* sprGarage = nullptr;
    kiln::Sprite* sprWheel = nullptr;
    kiln::Sprite* sprPlay = nullptr;
    kiln::Layer* titleLayer = nullptr;
    kiln::Sprite* titleBoard = nullptr;
    kiln::Sprite* titleName = nullptr;
    kiln::Sprite* titleThe = nullptr;
    kiln::Sprite* titleWrenly = nullptr;
    kiln::Sprite* titlePipe[4] = {};
    kiln::Sprite* titleRound = nullptr;
    kiln::Sprite* titleDismiss = nullptr;
    kiln::Sprite* titleSaf = nullptr;
    kiln::Sprite* titleScrew1 = nullptr;
    kiln::Sprite* titleScrew2 = nullptr;
    kiln::Sprite* titleRoad = nullptr;
    kiln::Sprite* sprMusic = nullptr;
    kiln::Sprite* sprVoice = nullptr;
    kiln::Sprite* sprShare = nullptr;
    kiln::SkeletonNode* hero = nullptr;

    int moreAppIndex = 0;
    kiln::Sprite* sprMoreApp = nullptr; // picture-less placeholder: its box has no area
    MoreAppBTNCommon* moreAppOverlay = nullptr;

    // What a player can see of the title screen: the background, the van and the shutter, the play
    // button and the two switches, the title group with its board, name, pipes and dropping pieces,
    // the hero (null when it could not be built), the privacy link and the more-apps placeholder.
    struct View {
        const kiln::Sprite* sprBG;
        const kiln::Sprite* sprCar;
        const kiln::Sprite* sprShutter;
        const kiln::Sprite* sprPlay;
        const kiln::Sprite* sprMusic;
        const kiln::Sprite* sprVoice;
        const kiln::Layer* titleLayer;
        const kiln::Sprite* titleBoard;
        const kiln::Sprite* titleName;
        std::span<kiln::Sprite* const, 4> titlePipe;
        const kiln::Sprite* titleDismiss;
        const kiln::Sprite* titleScrew2;
        const kiln::SkeletonNode* hero;
        const kiln::Label* lblPrivacy;
        const kiln::Sprite* sprMoreApp;
    };
    View view() const {
        return {sprBG,     sprCar,    sprShutter,   sprPlay,     sprMusic, sprVoice,   titleLayer, titleBoard,
                titleName, titlePipe, titleDismiss, titleScrew2, hero,     lblPrivacy, sprMoreApp};
    }
};
