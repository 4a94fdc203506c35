// The hub of the gas-stove job (level 3): a kitchen with the broken stove. It
// hosts the arrival and closing dialogue layer, waits for the arrival lines to
// end, prompts the player, and a tap on the stove pushes the stove overview,
// which runs the whole repair through its own sub-scenes. When the overview
// pops, the engine's resume of this scene lets the dialogue layer's waiting
// `dialogueNode` run into the closing lines, while the stove burns and the
// water boils.
//
// The hub's state is in two opacities: the background at 255 while the stove
// waits for its tap, 254 once it is spent; the pause button, the input gate, at
// 254 from the stove tap until the stove runs.
#pragma once

#include "toolkit/TagStepScene.hpp"

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase5_MainView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_MainView";
    static kiln::Scene* createScene();
    Wrenly_Phase5_MainView();
    ~Wrenly_Phase5_MainView() override;
    void update(float dt) override;
    bool init() override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    static constexpr const char* kPrompt = "Gas stove is not working properly it needs repairing.mp3";
    static constexpr unsigned char kStoveWaiting = 255;
    static constexpr unsigned char kStoveSpent = 254;

    // What a player can know of the hub: whether the stove still waits for its repair, and whether
    // the prompt has been given (the stove answers only then).
    struct View {
        bool takesTouches;
        bool stoveWaiting;
        bool prompted;
        const Wrenly_ClassStoryView* dialogue;
        const kiln::Sprite* background; // its opacity: the stove waiting, or spent
        const kiln::Sprite* lamp1;
        const kiln::Sprite* lamp2;
        const kiln::Sprite* glow1;
        const kiln::Sprite* glow2;
        const kiln::Sprite* bowl;
        const kiln::Sprite* flames;
    };
    View view() const;

    // The stove's tap rectangle (layer units): origin (508.01, 344.07) scaled,
    // 200 x 70.
    static kiln::Rect stoveRect();

  private:
    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* curtainA = nullptr;
    kiln::Sprite* curtainB = nullptr;
    kiln::Sprite* plantPot = nullptr;
    kiln::Sprite* lamp1 = nullptr;
    kiln::Sprite* lamp2 = nullptr;
    kiln::Sprite* glow1 = nullptr;
    kiln::Sprite* glow2 = nullptr;
    kiln::Sprite* bowl = nullptr;
    kiln::ParticleSystem* smoke = nullptr;
    kiln::Sprite* flames = nullptr;
    // The prompt has been given: the stove takes its tap only from then on (see
    // onTouchesBegan).
    bool prompted = false;

    void tapStove();
    void stoveRunning();
    void boiling();
    void toggleGlow(kiln::Sprite* glow);
};
