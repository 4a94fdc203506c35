// The fridge back panel's last two steps, on the scene itself: the vacuum cleaner's pipe drawn over
// two dust marks on the machines (stage 13), then the broom over five dirt marks (stage 14). Each
// working move takes 5 from a mark; the broom's exit fades the scene to black and pops it. The back
// panel keeps the stage and the drag mode; this keeps the vacuum's and the broom's parts.
#pragma once

#include "kiln/geometry.hpp"

#include <array>

namespace kiln {
class ParticleSystem;
class Sprite;
} // namespace kiln
class Wrenly_Phase1_View4;

class FridgeCleaning {
  public:
    // Lays the vacuum and the broom on the scene, both off screen until their steps come.
    explicit FridgeCleaning(Wrenly_Phase1_View4* scene);

    // What a player can see.
    bool vacuumShown() const { return vacuumIn_; }
    const kiln::Sprite* machine() const { return vacuumMachine_; }
    const kiln::Sprite* pipe() const { return vacuumPipe_; }
    const std::array<kiln::Sprite*, 2>& machineMarks() const { return machineDust_; }
    const kiln::ParticleSystem* suction() const { return vacuumDust_; }
    bool broomShown() const { return broomIn_; }
    const kiln::Sprite* brush() const { return broom_; }
    const std::array<kiln::Sprite*, 5>& floorMarks() const { return broomDirt_; }
    const kiln::ParticleSystem* brushDust() const { return broomDust_; }

    // The vacuum comes in once the plug box is done.
    void Vaccum_In();
    // The touches of the two steps: taking the pipe or the broom, moving it, letting it go.
    void vacuumTouch();
    void dragVacuum();
    void releaseVacuum();
    void broomPickUp();
    void dragBroom();
    void releaseBroom();

  private:
    void createVacuum();
    void createBroom();
    void Vaccum_Out();
    void SkrubView_In();
    void SkrubView_Out();
    void vacuumDone(int mark);
    void broomDone(int mark);
    void placeVacuumDust();
    // The pipe's mouth: 100 x 80 above the top-left corner of the pipe's box.
    kiln::Rect suctionArea() const;

    Wrenly_Phase1_View4* scene_;
    bool vacuumIn_ = false;
    kiln::Sprite* vacuumMachine_ = nullptr;
    kiln::Sprite* vacuumPipe_ = nullptr;
    std::array<kiln::Sprite*, 2> machineDust_{};
    kiln::ParticleSystem* vacuumDust_ = nullptr;
    bool broomIn_ = false;
    kiln::Sprite* broom_ = nullptr;
    std::array<kiln::Sprite*, 5> broomDirt_{};
    kiln::ParticleSystem* broomDust_ = nullptr;
};
