// A stage for the dialogue layer: the game booted as on a device, then a scene of our own whose host
// layer holds one dialogue layer (as a job hub would) and counts the touches that reach it. Times
// are measured from the frame the stage came on.
#pragma once

#include "bridge/Install.hpp"
#include "kit/game_boot.hpp"
#include "play/harness.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/node.hpp"
#include "kiln/skeleton.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// Stands in for a hub: it only hears touches (when the dialogue layer lets them through).
class DialogueHost : public kiln::Layer {
  public:
    bool init() override {
        if (!Layer::init()) return false;
        auto* listener = kiln::TouchListener::create();
        listener->onBegan = [this](kiln::Touch*, kiln::TouchEvent*) {
            ++touches;
            return true;
        };
        kiln::input().addListener(listener, this);
        return true;
    }
    int touches = 0;
};

class DialogueTest : public ::testing::Test {
  protected:
    using Dialogue = Wrenly_ClassStoryView::Dialogue;
    using SkipTag = Wrenly_ClassStoryView::SkipTag;

    void bootGame(kiln::Size frame = play::kWideFrame) { test_kit::bootGame(h, frame); }

    // The dialogue layer of `level` on a stage of its own, running from now on.
    // With `brokenSkeletons` every skeleton build fails while the layer is made.
    Wrenly_ClassStoryView* stage(int level, int z = 0, bool brokenSkeletons = false) {
        bootGame();
        whichLevel = level;
        kiln::setSkeletonFailure(brokenSkeletons);
        kiln::Scene* scene = kiln::Scene::create();
        scene->setClassName("DialogueStage");
        host = kiln::makeAuto<DialogueHost>();
        scene->addChild(host);
        layer = kiln::makeAuto<Wrenly_ClassStoryView>();
        EXPECT_NE(layer, nullptr);
        kiln::setSkeletonFailure(false);
        host->addChild(layer, z);
        kiln::director().replace(scene);
        h.runUntil([&] { return h.runningScene() == scene; }, 2.0, "the dialogue stage");
        t0 = h.now();
        h.clearRecords();
        return layer;
    }

    // Runs frames until `seconds` after the stage came on (at least that).
    void at(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }
    double since() const { return h.now() - t0; }

    // Seconds (from the stage's start) at which `file` was first played; infinity if it was not.
    double playedAt(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) return e.t - t0;
        return std::numeric_limits<double>::infinity();
    }
    bool playing(const std::string& file) const {
        for (const kiln::EffectInfo& e : kiln::audio().activeEffects())
            if (e.file == file && e.state == kiln::EffectState::Playing) return true;
        return false;
    }

    bool skipShown() const { return layer->view().skipButton && layer->view().skipButton->scaleX() > 0.f; }
    kiln::Vec2 skipPoint() const {
        return layer->view().skipButton->toWorldSpace(layer->view().skipButton->anchorInPoints());
    }
    // A layer point on the screen.
    kiln::Vec2 onScreen(kiln::Vec2 inLayer) const { return layer->toWorldSpace(inLayer); }

    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kSlack = 2.5 * kFrame;

    play::Harness h;
    DialogueHost* host = nullptr;
    Wrenly_ClassStoryView* layer = nullptr;
    double t0 = 0.0;
};
