// The hero's introduction: a layer the level map lays over itself, in which the hero, seen from the
// front, introduces himself in five voiced lines with a speech bubble. It takes every touch while it
// is open, offers Skip, and removes itself when the last line is done. Nothing is stored.
#pragma once

#include "story/SpeakingCharacters.hpp"
#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class Wrenly_IntroClass : public ScreenLayer {
  public:
    static Wrenly_IntroClass* create();
    // A scene holding one introduction; the level map does not use it.
    static constexpr const char* kClassName = "Wrenly_IntroClass";
    static kiln::Scene* createScene();
    ~Wrenly_IntroClass() override;

    void update(float dt) override;
    bool init() override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void createPlayArea();
    void WrenlyPopup(const char* text, float seconds, float dx, float dy);
    void LipsingAnimation(kiln::SkeletonNode* skeleton);
    void IdealAnimation(kiln::SkeletonNode* skeleton); // nothing schedules it

    void Start_Vocal(float dt);
    void EnableKeyBack(float dt) { EnabledKeyBack(dt); }
    void Tap_Sound();
    void Entry_Sound();

    // One per program run: the next introduction goes on where this one left it.
    static int introLipCounter;

    // Where the level map keeps the introduction.
    static constexpr int kTag = 2373;
    static constexpr int kLocalZ = 1000;
    static constexpr float kGlobalZ = 10000;
    // The whole script, from the first frame to the closing.
    static constexpr float kScriptSeconds = 18.77f;
    // The introduction's points in the order the layer is built (design units): the hidden side
    // view, the figure that speaks and its bubble. Skip stands at window points, on the left.
    struct Points {
        kiln::Vec2 hero;
        kiln::Vec2 heroFront;
        kiln::Vec2 bubble;
    };
    static constexpr Points kPoints{
        .hero = {1500, -310},
        .heroFront = {649, -310},
        .bubble = {865, 655},
    };

    kiln::Node* dragNode = nullptr; // nothing sets it
    kiln::Vec2 touchPoint;
    kiln::Sprite* introBackground = nullptr;
    kiln::SkeletonNode* heroSkeleton = nullptr;      // the side view, kept hidden
    kiln::SkeletonNode* heroFrontSkeleton = nullptr; // the figure that speaks
    kiln::Label* wrenlyLabel = nullptr;
    kiln::Sprite* wrenlyBubble = nullptr;
    kiln::Sprite* skipButton = nullptr;

    // What a player can see of the introduction: the bubble and its text, Skip, and the two figures
    // (the side view stays hidden; either is null when it could not be built).
    struct View {
        const kiln::Sprite* wrenlyBubble;
        const kiln::Label* wrenlyLabel;
        const kiln::Sprite* skipButton;
        const kiln::SkeletonNode* heroSkeleton;
        const kiln::SkeletonNode* heroFrontSkeleton;
    };
    View view() const { return {wrenlyBubble, wrenlyLabel, skipButton, heroSkeleton, heroFrontSkeleton}; }

  private:
    void startScript();
    void close();
    SpeechBubble wrenlySpeech_;
};
