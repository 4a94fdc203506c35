// Stands in for the fridge's back-panel scene until the real one lands: it comes on behind its black
// overlay, waits a moment and pops itself, so that the hub's chain runs
// through all four sub-scenes.
#pragma once

#include "jobs/fridge/FridgeScene.hpp"

class Wrenly_Phase1_View4 : public FridgeScene {
  public:
    static kiln::Scene* createScene();
    void createPlayArea() override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // From its arrival to the start of the closing fade.
    static constexpr float kStaySeconds = 1.5f;
};
