// The tool-box puzzle between the phone call and the drive: the hero asks for help, a tap on the
// lid opens the box and shows six tool outlines, and a hand offers the tools one at a time in
// random order; each is dragged onto its own outline. With all six in, the lid closes, the
// level-complete burst plays and the drive follows. Skip is offered from the run's second tool box
// on; the menu button opens the pause popup.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"

#include <array>

namespace kiln {
class KeyEvent;
class KeyListener;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class Wrenly_Phase8_BoxView : public ScreenLayer {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase8_BoxView";
    static kiln::Scene* createScene();
    ~Wrenly_Phase8_BoxView() override;

    void update(float dt) override;
    bool init() override;
    void onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) override;
    virtual bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    virtual void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    void createPlayArea();
    void Start_Vocal(float dt);
    void randomNumGenerate();
    void createParticle(bool complete, kiln::Vec2 point);
    void RedirectScene(float dt);
    void IdealAnimation(kiln::SkeletonNode* skeleton);
    void Tap_Sound();
    void Entry_Sound();

    static constexpr int kTools = 6;
    // The lid's state, held in its tag.
    enum class Lid { Closed = 0, Opened = 1 };

    // The box's points in step order (design units): the lid and the hint hand pointing at it, where
    // the tray hand rests and where an offered tool waits, each tool's outline (where the tool ends),
    // and Skip.
    struct Points {
        kiln::Vec2 lid;
        kiln::Vec2 hint;
        kiln::Vec2 trayHand;
        kiln::Vec2 tray;
        std::array<kiln::Vec2, kTools> outlines;
        kiln::Vec2 skip;
    };
    static constexpr Points kPoints{
        .lid = {479, 664},
        .hint = {478, 577},
        .trayHand = {849, 136},
        .tray = {784, 155},
        .outlines = {{{195, 492}, {429, 540}, {593, 501}, {639, 560}, {802, 524}, {377, 454}}},
        .skip = {926, 716},
    };
    static constexpr int kPopupZ = 100;
    static constexpr int kParticleZ = 1000000;

    // One per program run (not shared with the phone call). Public so tests can start from a known value.
    static int boxIdleCounter;

    // What a player can see of the box: the lid (its tag 1 once opened), the hint at it, the six
    // outlines and tools, which tool is on offer (-1 before the lid is opened) and which one is
    // under the finger (-1 when none), which have been offered, and the menu and Skip buttons.
    struct View {
        const kiln::Sprite* lidSprite;
        const kiln::Sprite* hintHand;
        const std::array<kiln::Sprite*, 10>& silhouetteSprites;
        const std::array<kiln::Sprite*, 10>& toolSprites;
        const std::array<bool, kTools>& placedTools; // true once the tool has been offered
        int currentTool;
        int draggedTool;
        const kiln::Sprite* menuButton;
        const kiln::Sprite* skipButton;
    };
    View view() const {
        return {lidSprite,   hintHand,    silhouetteSprites, toolSprites, placedTools,
                currentTool, draggedTool, menuButton,        skipButton};
    }

    // A switch to the drive has been asked for (by Skip or at the end).
    bool isLeaving() const { return leaving_; }
    // The tool has been dropped onto its outline.
    bool isInBox(int tool) const { return tool >= 0 && tool < kTools && inBox_[tool]; }

  protected:
    // A tool is on the finger that picked it.
    bool holdsPart() const override { return draggedTool >= 0; }

  private:
    Lid lid() const;
    void setLid(Lid state);
    void showHint();
    void openLid();
    void dropTool();
    void closeLid();
    void finish();
    void goToDrive();
    void openPopup();
    void restoreMenu();

    kiln::Node* dragNode = nullptr;
    kiln::Vec2 touchPoint;
    kiln::Sprite* boxBackground = nullptr;
    kiln::Sprite* lidSprite = nullptr;
    std::array<kiln::Sprite*, 10> silhouetteSprites{};
    kiln::Sprite* trayHand = nullptr;
    std::array<kiln::Sprite*, 10> toolSprites{};
    kiln::Sprite* hintHand = nullptr;
    kiln::Sprite* menuButton = nullptr;
    kiln::Sprite* skipButton = nullptr;
    kiln::SkeletonNode* heroSkeleton = nullptr;
    std::array<bool, kTools> placedTools{}; // true once the tool has been offered
    int currentTool = -1;                   // the tool on offer, -1 before the lid is opened
    // The tool under the finger, -1 when none.
    int draggedTool = -1;
    float menuScaleX_ = 1.f;
    bool leaving_ = false;
    std::array<bool, kTools> inBox_{};
};
