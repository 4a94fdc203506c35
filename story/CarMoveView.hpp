// The drive to the customer: the hero's van rolls along an endless road while its engine hums, and
// after a random 5 to just under 8 s, or 0.5 s after a tap on Skip, the job hub that `whichLevel`
// selects takes over.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <array>

namespace kiln {
class KeyEvent;
class KeyListener;
class Layer;
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class CarMoveView : public ScreenLayer {
  public:
    static constexpr const char* kClassName = "CarMoveView";
    static kiln::Scene* createScene();
    ~CarMoveView() override;

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    // The departure: the job hub of `whichLevel` through a 1 s round fade.
    void Start_Vocal(float dt);
    void setParticle(kiln::Vec2 point, float delay, bool complete);

    // The hub scene of a level (null outside 1 to 6).
    static kiln::Scene* hubScene(int level);

    // The drive's points in the order the scene is built (design units): the van's body, its shadow,
    // its front and rear tyres, then Skip.
    struct Points {
        kiln::Vec2 vanBody;
        kiln::Vec2 vanShadow;
        std::array<kiln::Vec2, 2> tyres;
        kiln::Vec2 skip;
    };
    static constexpr Points kPoints{
        .vanBody = {501.18f, 179.7f},
        .vanShadow = {485.21f, 351.42f},
        .tyres = {{{457.25f, 243.6f}, {743.78f, 448.26f}}},
        .skip = {926, 716},
    };

    // The scene's parts, for the scene itself and for tests and recipes that aim at them.
    float sideOffset = 0.f;
    int touchCount = 0;
    kiln::Vec2 touchPoint;
    kiln::Vec2 dragOffset;
    kiln::Node* dragNode = nullptr;
    kiln::Sprite* background = nullptr;
    std::array<kiln::Layer*, 2> scrollLayers{};
    kiln::Layer* vanLayer = nullptr;
    kiln::Sprite* vanBody = nullptr;
    kiln::Sprite* vanShadow = nullptr;
    std::array<kiln::Sprite*, 2> tyres{};
    kiln::Sprite* skipButton = nullptr;

    // What a player can see of the drive: the van's layer (squeezed and tilted on the narrow
    // layout), the first scroll layer and Skip.
    struct View {
        const kiln::Layer* vanLayer;
        const kiln::Layer* scrollLayer;
        const kiln::Sprite* skipButton;
    };
    View view() const { return {vanLayer, scrollLayers[0], skipButton}; }

    // The hub has been asked for.
    bool hasLeft() const { return left_; }

  private:
    void buildScenery(kiln::Layer* layer);
    bool left_ = false;
};
