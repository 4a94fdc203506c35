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

    // The hub's points (design units unless marked), in step order: the swaying curtains and plant
    // pot and the lamps with their glow (lamp 2 mirrors lamp 1's x from the right edge), all there
    // from the start; the stove's tap rectangle (its origin scaled, its size in window units) and the
    // hint hand on it (window units); then what the running stove shows: the bowl, its smoke, the
    // flames.
    struct Points {
        kiln::Vec2 curtainA;
        kiln::Vec2 curtainB;
        kiln::Vec2 plantPot;
        kiln::Vec2 lamp;
        kiln::Vec2 glowInLamp;
        kiln::Vec2 stoveOrigin;
        kiln::Size stoveSize;
        kiln::Vec2 handOnStove;
        kiln::Vec2 bowl;
        kiln::Vec2 smoke;
        kiln::Vec2 flames;
    };
    static constexpr Points kPoints{
        .curtainA = {275.39f, 676.52f},
        .curtainB = {34.79f, 676.52f},
        .plantPot = {15.82f, 337.08f},
        .lamp = {250.43f, 741.41f},
        .glowInLamp = {41.77f, -24.33f},
        .stoveOrigin = {508.01f, 344.07f},
        .stoveSize = {200.f, 70.f},
        .handOnStove = {608.f, 378.f},
        .bowl = {533.96f, 365.03f},
        .smoke = {537.12f, 373.38f},
        .flames = {537.95f, 358.04f},
    };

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
