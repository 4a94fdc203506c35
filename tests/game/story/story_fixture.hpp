// The game booted on the wide frame, then one story scene run at once in place of the title: the
// clock time it came in is `t0`, and the sounds and switches since then are in the recorders.
#pragma once

#include "bridge/Install.hpp"
#include "kit/game_boot.hpp"
#include "play/harness.hpp"
#include "play/scene_layer.hpp"
#include "shell/Globals.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class StoryTest : public ::testing::Test {
  protected:
    void SetUp() override { boot(); }

    void boot(kiln::Size frame = play::kWideFrame) { test_kit::bootGame(h, frame); }

    // Replaces whatever runs by a scene made now, without a transition. Timelines that start in
    // `init` count from the scene's coming on stage at the next frame's switch, `t0`; the records
    // start with the scene's making.
    void start(kiln::Scene* (*make)()) {
        h.clearRecords();
        kiln::Scene* scene = make();
        ASSERT_NE(scene, nullptr);
        kiln::director().replace(scene);
        h.tick();
        t0 = h.now();
    }

    // The scene's own layer, when the running scene is of that class.
    template <class T> T* layer(const std::string& className) const {
        return play::sceneLayer<T>(h, className.c_str());
    }

    // Runs frames until `t0 + seconds`.
    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }

    // Seconds after t0 of the first effect played from the file; -1 when none was.
    double effectAt(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) return e.t - t0;
        return -1;
    }
    // Seconds after t0 of each switch to the scene class.
    std::vector<double> switchesTo(const std::string& className) const {
        std::vector<double> out;
        for (const kiln::Event& e : h.sceneSwitches())
            if (e.text("name") == className) out.push_back(e.t - t0);
        return out;
    }
    unsigned effectId(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) return static_cast<unsigned>(e.number("id"));
        return 0;
    }

    // One frame either way: the scheduler's and the clock's granularity.
    static constexpr double kFrame = 1.0 / 60 + 1e-6;

    play::Harness h;
    double t0 = 0;
};
