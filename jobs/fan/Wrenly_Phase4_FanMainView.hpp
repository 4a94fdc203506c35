// The fan job's hub (level 1): the customer's room with the ceiling fan that does not turn and
// smokes. It hosts the arrival and closing dialogue layer, waits until the arrival lines are done,
// points at the wall socket, and a tap there pushes the chain of close-ups (wall switch, ceiling,
// floor, motor). When the chain is back the fan spins with its looping sound.
//
// The hub leaves `whichLevel` as the level map set it, and it never pauses or resumes the dialogue
// layer's `dialogueNode`: when the wall switch pops, the engine resumes every node of the returning
// scene, the paused `dialogueNode` included, and the closing lines run on from there.
#pragma once

#include "toolkit/JobScene.hpp"

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase4_FanMainView : public JobScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase4_FanMainView";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // The wall socket in layer units; a tap counts when the circle around it meets this box.
    static kiln::Rect socketRect();
    static constexpr float kSocketTapRadius = 10.f;
    // The hand's top-left corner at the socket, in layer units.
    static kiln::Vec2 handPoint();

    static constexpr const char* kPrompt = "Oh look at the fan it's not operating properly,let's fix it.mp3";
    static constexpr const char* kFanLoop = "fan.mp3";
    static constexpr float kFanFrameDelay = 0.04f;

    // Whether the socket has been tapped, and whether the fan has started spinning.
    bool socketTapped() const { return socketTapped_; }
    bool fanSpinning() const { return fanStarted_; }

    // ---- What a player can see ------------------------------------------------------------------
    struct View {
        bool socketTapped;
        bool fanSpinning;
        bool handShown;
        bool smoking;
        const kiln::Sprite* hand;
        const kiln::Sprite* fan;
        const Wrenly_ClassStoryView* dialogue; // null when it could not be built
    };
    View view() const;

  private:
    // The room's pictures, its dialogue layer and the socket's smoke.
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* fanSprite = nullptr;
    kiln::Sprite* hintHand = nullptr;
    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    kiln::ParticleSystem* smoke = nullptr;

    void tapSocket();
    void startFan();

    bool socketTapped_ = false;
    bool fanStarted_ = false;
};
