// The phone call: the customer of the chosen job rings the repair shop, the hero answers, a round
// window opens on the customer's room and the two speak in turns (the level's script). Then the
// hero hangs up, the window closes and the tool-box puzzle follows. Skip jumps to the tool box;
// the menu button opens the pause popup.
#pragma once

#include "story/PhoneCallScripts.hpp"
#include "story/SpeakingCharacters.hpp"
#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <string>

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class RenderTexture;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class Wrenly_StoryView : public ScreenLayer {
  public:
    static constexpr const char* kClassName = "Wrenly_StoryView";
    static kiln::Scene* createScene();
    ~Wrenly_StoryView() override;

    void update(float dt) override;
    bool init() override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void createPlayArea();
    void maskImage();
    void Conversition();
    void DoneView();
    void Wrenly_Speak(const char* voice);
    void Customer_Speak(const char* voice);
    void WrenlyPopup(const char* text, float seconds, float dx, float dy);
    void CustomerPopup(const char* text, float seconds, float dx, float dy);
    void IdealAnimation(kiln::SkeletonNode* skeleton);
    void LipsingAnimation(kiln::SkeletonNode* skeleton);
    void Start_Vocal(float dt);
    void Tap_Sound();
    void Entry_Sound();

    // The customer's skeleton file for a level ("" outside 1 to 6).
    static const char* CustomerSkeleton(int level);

    // The call's points in the order the scene is built (design units): the hero's and the
    // customer's speech bubbles, then Skip.
    struct Points {
        kiln::Vec2 wrenlyBubble;
        kiln::Vec2 customerBubble;
        kiln::Vec2 skip;
    };
    static constexpr Points kPoints{
        .wrenlyBubble = {613, 645},
        .customerBubble = {245, 666},
        .skip = {926, 716},
    };
    static constexpr int kMenuZ = 100;
    static constexpr int kPopupZ = 100;

    // The scene's parts, for the scene itself and for tests and recipes that aim at them.
    kiln::Label* customerLabel = nullptr;
    kiln::Label* wrenlyLabel = nullptr;
    kiln::Sprite* customerBubble = nullptr;
    kiln::Sprite* wrenlyBubble = nullptr;
    kiln::Node* dragNode = nullptr;
    kiln::Vec2 touchPoint;
    kiln::Sprite* shopBackground = nullptr;
    kiln::Sprite* phoneSprite = nullptr;
    kiln::Sprite* holeCircle = nullptr;
    kiln::Sprite* roomPicture = nullptr;
    kiln::RenderTexture* maskTexture = nullptr;
    kiln::SkeletonNode* heroSkeleton = nullptr;
    kiln::SkeletonNode* heroFrontSkeleton = nullptr;
    kiln::SkeletonNode* customerSkeleton = nullptr;
    kiln::Sprite* menuButton = nullptr;
    kiln::Sprite* skipButton = nullptr;
    kiln::Sprite* rimPicture = nullptr;
    kiln::Sprite* rimCircle = nullptr;
    bool heroIdleTurn = false;

    // The characters could not be built: the call is given up for the tool box.
    bool isAbandoned() const { return abandoned_; }
    // A switch to the tool box has been asked for (by Skip, the hang-up or the abandonment).
    bool isLeaving() const { return leaving_; }

    // What a player can see of the call: the two speech bubbles and their texts, and the menu and
    // Skip buttons.
    struct View {
        const kiln::Sprite* customerBubble;
        const kiln::Label* customerLabel;
        const kiln::Sprite* wrenlyBubble;
        const kiln::Label* wrenlyLabel;
        const kiln::Sprite* menuButton;
        const kiln::Sprite* skipButton;
    };
    View view() const {
        return {customerBubble, customerLabel, wrenlyBubble, wrenlyLabel, menuButton, skipButton};
    }

  private:
    bool buildHeroes();
    void ring();
    void answer();
    void openWindow();
    void bakeRim();
    void startLine(const PhoneLine& line);
    void openPopup();
    void goToToolBox();
    void leaveWhenOnStage(float dt);

    SpeechBubble customerSpeech_;
    SpeechBubble wrenlySpeech_;
    bool abandoned_ = false;
    bool leaving_ = false;
};
