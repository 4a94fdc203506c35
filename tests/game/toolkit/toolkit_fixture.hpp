// A bare stage for the toolkit's tests: the stand-in booted without the game, one running scene
// holding one layer, the globals as at load. Time is the virtual clock's, in 1/60 s frames.
#pragma once

#include "play/harness.hpp"
#include "shell/Globals.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        h.boot();
        scene = kiln::Scene::create();
        scene->setClassName("ToolkitStage");
        stage = kiln::Layer::create();
        scene->addChild(stage);
        kiln::director().runFirst(scene);
        h.tick();
        ASSERT_EQ(h.runningScene(), scene);
        h.clearRecords();
    }

    // Runs frames until the clock has moved on by `seconds` from `from` (whole frames, at least that).
    void advanceTo(double from, double seconds) {
        while (h.now() < from + seconds - 1e-9)
            h.tick();
    }

    // Files of the effects playing now, oldest first.
    static std::vector<std::string> playing() {
        std::vector<std::string> files;
        for (const kiln::EffectInfo& e : kiln::audio().activeEffects())
            if (e.state == kiln::EffectState::Playing) files.push_back(e.file);
        return files;
    }

    static constexpr double kFrame = 1.0 / 60.0;

    play::Harness h;
    kiln::Scene* scene = nullptr;
    kiln::Layer* stage = nullptr;
};
