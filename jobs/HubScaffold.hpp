// What a job hub is until its repair is built: a job scene that writes its level into `whichLevel`
// (the fan hub leaves it as the level map set it), hosts the arrival and closing dialogue layer at
// its own z-order, polls `dialogueState` every frame until it reads 3, and then keeps the level's
// contract with the dialogue layer around a stand-in repair: a hand points at the repair, and each
// tap on it runs the level's next placeholder step (a placeholder step scene pushed and popped, the
// dialogue's node paused or let run as the level's hub does it). It says in the log that its repair
// is not built yet. The menu button opens the pause popup; the back key does nothing.
#pragma once

#include "toolkit/JobScene.hpp"

namespace kiln {
class Sprite;
}
class Wrenly_ClassStoryView;

class HubScaffold : public JobScene {
  public:
    bool init() override;
    void createPlayArea() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    int level() const { return level_; }
    const char* className() const { return className_; }
    // The stand-in repair waits for a tap on `repairTarget`.
    bool awaitsRepairTap() const;
    int repairTaps() const { return repairTaps_; }

    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    kiln::Sprite* repairTarget = nullptr; // the hand at the repair; hidden while nothing waits for it

    static constexpr kiln::Vec2 kRepairAt{512, 430};

  protected:
    // `setsLevel`: whether the hub writes its level into `whichLevel` at set-up; `dialogueZ`: the
    // local z-order of the dialogue layer.
    HubScaffold(const char* className, int level, const char* job, bool setsLevel, int dialogueZ)
        : className_(className), level_(level), job_(job), setsLevel_(setsLevel), dialogueZ_(dialogueZ) {}

    // The first frame that reads `dialogueState` 3 (the update is stopped already). By default the
    // hand points at the repair.
    virtual void handOver();
    // The `tap`-th tap on the hand (1, 2, ...): the level's stand-in for that part of its repair.
    virtual void repairTapped(int tap) = 0;

    enum class Via { RoundFade, PlainFade, NoTransition };
    // Pushes a placeholder step scene, which pops itself a moment later.
    void pushPlaceholder(Via via);
    void showRepairTarget();
    kiln::Sprite* dialogueNode() const;
    void pauseDialogue();
    void resumeDialogue();

  private:
    const char* className_;
    int level_;
    const char* job_;
    bool setsLevel_;
    int dialogueZ_;
    int repairTaps_ = 0;
};
