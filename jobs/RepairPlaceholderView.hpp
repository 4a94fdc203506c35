// The step scene that stands in for a job's repair until it is built: it says so in the log, shows
// nothing to do and pops itself 1.5 s after it came on (after any 1 s transition that brought it).
#pragma once

#include "toolkit/JobScene.hpp"

namespace kiln {
class Scene;
}

class RepairPlaceholderView : public JobScene {
  public:
    // `hub` and `step` only name the placeholder in the log.
    static kiln::Scene* createScene(const char* hub, int step);
    RepairPlaceholderView() = default;

    void createPlayArea() override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    static constexpr float kStaySeconds = 1.5f;
    static constexpr const char* kClassName = "RepairPlaceholderView";
};
