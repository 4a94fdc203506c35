// The game booted on a chosen frame with one washing-machine scene pushed over a plain base scene,
// so the scene can pop back as it does in the job. The recipes of play/recipes/WasherRecipes.hpp
// play it.
#pragma once

#include "game/job_fixture.hpp"
#include "jobs/washer/WasherScene.hpp"
#include "play/recipes/WasherRecipes.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

class WasherTest : public JobTest {
  protected:
    WasherTest() : JobTest({.level = 2, .installRecipes = installWasherRecipes, .backBudget = 300.0}) {}

    // Booted as every job test, with a bound on the whole test's virtual time: a recipe played
    // directly waits and retries for as long as its scene stays, and a fault must end the test
    // rather than hang it.
    void boot(kiln::Size frame = play::kWideFrame) {
        JobTest::boot(frame);
        h.setDeadline(h.now() + 900.0, "the washer test ran past its virtual time");
    }

    double since() const { return h.now() - t0; }

    // A quick finger: pressed at `from`, then at `to` in a single move one frame later, and let go
    // there the frame after (the harness's own moves go at most 8 units a frame).
    void flick(kiln::Vec2 from, kiln::Vec2 to) {
        kiln::input().touchBegan(from);
        h.tick();
        kiln::input().touchMoved(to);
        h.tick();
        kiln::input().touchEnded(to);
        h.tick();
    }
};
