// The arrival and closing dialogue that every job hub hosts: the hero and the level's customer stand
// in front of the job and speak the arrival lines; then the layer waits (`dialogueState` 3, its
// `dialogueNode` paused) while the hub runs the repair. When the hub, or the engine's resume of the
// returning scene, lets `dialogueNode` run again, the closing lines play and the reward panel with the
// high five ends the job and returns to the level map.
//
// What a hub may do with it: build it (after writing its level into `whichLevel`) and add it as a
// child; read `dialogueState` and write 3 into it; pause and resume `dialogueNode`; move the layer.
#pragma once

#include "story/DialogueScripts.hpp"
#include "story/SpeakingCharacters.hpp"
#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <span>

namespace kiln {
class KeyEvent;
class KeyListener;
class Label;
class Layer;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class Wrenly_ClassStoryView : public ScreenLayer {
  public:
    // A scene holding one layer; the hubs build the layer inline instead.
    static constexpr const char* kClassName = "Wrenly_ClassStoryView";
    static kiln::Scene* createScene();
    ~Wrenly_ClassStoryView() override;

    bool init() override;
    void update(float dt) override; // empty, never scheduled
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void createPlayArea();
    void Start_Vocal(float dt);
    // The level's whole script on `dialogueNode`, and the shorter one after Skip in the arrival lines.
    void Conversition();
    void ConversitionAfterPause();
    // Opens the reward panel (the end of the closing lines, or Skip during them).
    void DoneView();

    void Wrenly_Speak(const char* voice);
    void Customer_Speak(const char* voice);
    void WrenlyPopup(const char* text, float seconds, float dx, float dy);
    void CustomerPopup(const char* text, float seconds, float dx, float dy);
    void IdealAnimation(kiln::SkeletonNode* skeleton);
    void LipsingAnimation(kiln::SkeletonNode* skeleton);

    void Tap_Sound();
    void Entry_Sound();

    // The level whose characters and lines the layer plays: `whichLevel`, brought into 1 to 6.
    int level() const { return level_; }
    // The raised hand of the reward panel in this layer's space, for the high-five tap.
    kiln::Rect highFiveTarget() const;

    // The layer's points in step order (design units): Skip; the two bubbles, as offsets from where
    // the hero and the customer stand; the level-4 walk's ends for the customer and the hero; and the
    // customer's bubble after the walk, on the other side since the customer has turned.
    struct Points {
        kiln::Vec2 skip;
        kiln::Vec2 heroBubble;
        kiln::Vec2 customerBubble;
        kiln::Vec2 customerWalkTo;
        kiln::Vec2 heroWalkTo;
        kiln::Vec2 customerBubbleTurned;
    };
    static constexpr Points kPoints{
        .skip = {926, 716},
        .heroBubble = {80, 530},
        .customerBubble = {-70, 485},
        .customerWalkTo = {91, 22},
        .heroWalkTo = {526, 30},
        .customerBubbleTurned = {70, 485},
    };
    static constexpr float kBubbleZ = 10.f;
    // What a tap on Skip leads to, held in its tag: the shorter script during the arrival lines, the
    // reward panel during the closing ones.
    enum class SkipTag { Arrival = 0, Closing = 2 };
    SkipTag skipTag() const;

    kiln::Label* customerLabel = nullptr;
    kiln::Label* wrenlyLabel = nullptr;
    kiln::Sprite* customerBubble = nullptr;
    kiln::Sprite* wrenlyBubble = nullptr;
    kiln::Node* dragNode = nullptr;
    kiln::Vec2 touchPoint;
    kiln::Sprite* dialogueNode = nullptr; // carries the whole script: pausing it pauses the script
    kiln::SkeletonNode* heroSkeleton = nullptr;
    kiln::SkeletonNode* customerSkeleton = nullptr;
    kiln::Sprite* skipButton = nullptr;
    kiln::Layer* rewardLayer = nullptr;
    kiln::Sprite* rewardBackground = nullptr;
    kiln::SkeletonNode* rewardHero = nullptr;
    bool highFiveArmed = false;
    // What the dialogue does now. `dialogueState` holds it as its number, which the hubs read (and
    // one writes): 0 before the first line, 1 customer, 2 hero, 3 waiting, 4 walking.
    enum class Dialogue { NotStarted = 0, CustomerSpeaks = 1, HeroSpeaks = 2, Waiting = 3, Walking = 4 };
    int dialogueState = 0;
    Dialogue dialogue() const { return static_cast<Dialogue>(dialogueState); }
    void setDialogue(Dialogue d) { dialogueState = static_cast<int>(d); }

    // What a player can see of the layer: the script's carrier, Skip, the two bubbles and their
    // texts, the two people, and the reward panel with its hero once it is open (null before).
    struct View {
        const kiln::Sprite* dialogueNode;
        const kiln::Sprite* skipButton;
        const kiln::Sprite* wrenlyBubble;
        const kiln::Label* wrenlyLabel;
        const kiln::Sprite* customerBubble;
        const kiln::Label* customerLabel;
        const kiln::SkeletonNode* heroSkeleton;
        const kiln::SkeletonNode* customerSkeleton;
        const kiln::Layer* rewardLayer;
        const kiln::SkeletonNode* rewardHero;
        bool highFiveArmed;
    };
    View view() const {
        return {dialogueNode, skipButton,       wrenlyBubble, wrenlyLabel, customerBubble, customerLabel,
                heroSkeleton, customerSkeleton, rewardLayer,  rewardHero,  highFiveArmed};
    }

  private:
    void setSkipTag(SkipTag tag);
    void runScript(std::span<const DialogueStep> steps, bool afterSkip);
    void playStep(const DialogueStep& step, bool afterSkip);
    void sayLine(const DialogueLine& line);
    void midpoint(bool hideSkip);
    void walk(bool afterSkip);
    void walkArrived(bool afterSkip);
    void end();
    void skip();
    void rewardStep();
    void waitForHighFive();
    void highFive();
    void leaveForLevelMap();
    kiln::SkeletonNode* buildCharacter(const char* name);

    SpeechBubble wrenlySpeech_;
    SpeechBubble customerSpeech_;
    int level_ = 1;
};
