// What the job tests share: the game booted on a chosen frame with a plain base scene running and
// the job's recipes at hand, so a job scene pushed over the base can pop back as it does in the
// job; and playing a level from the title screen with the game's whole wiring.
#pragma once

#include "app/WrenlyGame.hpp"
#include "bridge/Install.hpp"
#include "kit/game_boot.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/recipe_book.hpp"
#include "play/scene_layer.hpp"
#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/JobScene.hpp"
#include "toolkit/OverlayHintScene.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The scenes that came on top, in order, each once however many frames it stayed there; `keep`
// picks the ones that count (by default every scene but the transitions).
inline std::vector<std::string> scenesEntered(const play::Harness& h,
                                              const std::function<bool(const std::string&)>& keep = {}) {
    std::vector<std::string> out;
    for (const std::string& name : h.sceneNames()) {
        const bool kept = keep ? keep(name) : name.find("Transition") == std::string::npos;
        if (kept && (out.empty() || out.back() != name)) out.push_back(name);
    }
    return out;
}

// The scenes entered from the first time `first` came on top; empty when it never did.
inline std::vector<std::string> scenesEnteredFrom(const std::vector<std::string>& entered,
                                                  const std::string& first) {
    return std::vector<std::string>(std::find(entered.begin(), entered.end(), first), entered.end());
}

// One job on the test bench: which level it is and whose recipes play its scenes.
struct JobBench {
    int level = 0;
    void (*installRecipes)(play::Recipes&) = nullptr;
    // Virtual seconds the job's chain may take to come back to the base.
    double backBudget = 900.0;
};

class JobTest : public ::testing::Test {
  protected:
    explicit JobTest(JobBench bench) : bench_(bench) {}

    // The game booted on `frame`, `whichLevel` set to the job's level, the plain base scene running.
    void boot(kiln::Size frame = play::kWideFrame) {
        test_kit::bootGame(h, frame);
        whichLevel = bench_.level;
        base = kiln::Scene::create();
        base->setClassName("Base");
        kiln::director().replace(base);
        h.tick(2);
        bench_.installRecipes(recipes);
    }

    // Pushes the scene over the base without a transition; `t0` is the moment it came in.
    void push(kiln::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        h.clearRecords();
        kiln::director().push(scene);
        h.tick();
        t0 = h.now();
    }

    // Pushes the scene over the base (as push above) and returns its layer of class T.
    template <class T> T* push(kiln::Scene* scene, const char* className) {
        push(scene);
        return layer<T>(className);
    }

    // Replaces the running scene with `scene`, as the drive hands over to a hub, and waits until it
    // runs; `t0` is the moment it came in.
    void replaceWith(kiln::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        h.clearRecords();
        kiln::director().replace(scene);
        h.runUntil([&] { return h.runningScene() == scene; }, 2.0, "the scene replacing the base");
        t0 = h.now();
    }

    // The layer of class T in the running scene, when that scene is `className`; otherwise null.
    template <class T> T* layer(const std::string& className) const {
        return play::sceneLayer<T>(h, className.c_str());
    }

    // A design point of a layer on the screen; a node's box centre on the screen.
    static kiln::Vec2 at(const kiln::Node* layer, kiln::Vec2 design) {
        return layer->toWorldSpace(designPoint(design));
    }
    static kiln::Vec2 centre(const kiln::Node* n) {
        return n->parent()->toWorldSpace(n->boundingBox().center());
    }
    // Whether an overlay-hint scene takes touches; whether its hint hand is moving.
    static bool takesTouches(const OverlayHintScene* s) {
        return kiln::input().isEnabled() && s->touchListener && s->touchListener->isEnabled();
    }
    static bool hinting(const OverlayHintScene* s) {
        return s->hintOverlay && s->hintOverlay->hand()->runningActionCount() > 0;
    }

    // Runs the recipe of whatever job scene runs until the base is back on top, within `budget`
    // virtual seconds. A recipe that returns without playing a frame gets one played after it, so
    // the budget still runs out instead of the loop spinning for ever.
    void playBackToBase() { playBackToBase(bench_.backBudget); }
    void playBackToBase(double budget) {
        const double end = h.now() + budget;
        while (h.runningClassName() != "Base") {
            if (h.now() > end) FAIL() << "the chain did not come back to the base";
            const std::uint64_t before = h.frame();
            if (const play::Recipe* recipe = recipes.find(h.runningClassName())) (*recipe)(h);
            if (h.frame() == before) h.tick();
        }
    }

    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }

    // Seconds after `t0` the first play of the sound effect started; -1 when it never did.
    double effectAt(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) return e.t - t0;
        return -1;
    }
    int effectCount(const std::string& file) const {
        int n = 0;
        for (const std::string& f : h.effectFiles())
            n += f == file;
        return n;
    }

    play::Harness h;
    play::Recipes recipes;
    kiln::Scene* base = nullptr;
    double t0 = 0;

  private:
    JobBench bench_;
};

// A level played from the title screen, in the layout of the parameter, with the wiring the
// `wrenly` command plays; `h` keeps the records of the play for the checks.
class LevelPlayTest : public ::testing::TestWithParam<play::Layout> {
  protected:
    ::testing::AssertionResult playLevel(int level) {
        play::Game game;
        installWrenly(game);
        play::BootOptions options;
        options.frame = play::frameOf(GetParam());
        options.install = game.install;
        h.boot(options);
        play::Player player(h, game.recipes, game.hooks);
        const play::PlayResult result = player.play({level});
        if (!result.complete)
            return ::testing::AssertionFailure()
                   << "level " << level << " stopped at " << result.scene << ": " << result.message;
        return ::testing::AssertionSuccess();
    }

    play::Harness h;
};
