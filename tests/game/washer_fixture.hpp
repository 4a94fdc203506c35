// The game booted on a chosen frame with one washing-machine scene pushed over a plain base scene,
// so the scene can pop back as it does in the job. The recipes of play/recipes/WasherRecipes.hpp
// play it.
#pragma once

#include "jobs/washer/WasherScene.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/WasherRecipes.hpp"
#include "shell/Globals.hpp"
#include "shell/Install.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <string>

class WasherTest : public ::testing::Test {
  protected:
    void boot(kiln::Size frame = play::kWideFrame) {
        play::BootOptions options;
        options.frame = frame;
        options.install = installWrenlyGame;
        h.boot(options);
        h.tick();
        whichLevel = 2;
        base = kiln::Scene::create();
        base->setClassName("Base");
        kiln::director().replace(base);
        h.tick(2);
        installWasherRecipes(recipes);
    }

    // Pushes the scene over the base without a transition; `t0` is the moment it came in.
    template <class T> T* push(kiln::Scene* scene, const char* className) {
        EXPECT_NE(scene, nullptr);
        h.clearRecords();
        kiln::director().push(scene);
        h.tick();
        t0 = h.now();
        kiln::Scene* running = h.runningScene();
        if (!running || h.runningClassName() != className) return nullptr;
        for (kiln::Node* child : running->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }
    double since() const { return h.now() - t0; }

    // Design point of the scene's layer to the screen.
    static kiln::Vec2 at(const kiln::Node* layer, kiln::Vec2 design) {
        return layer->toWorldSpace(designPoint(design));
    }
    static kiln::Vec2 centre(const kiln::Node* n) {
        return n->parent()->toWorldSpace(n->boundingBox().center());
    }
    static bool takesTouches(const WasherScene* s) {
        return kiln::input().isEnabled() && s->touchListener && s->touchListener->isEnabled();
    }
    static bool hinting(const WasherScene* s) {
        return s->hintOverlay && s->hintOverlay->hand()->runningActionCount() > 0;
    }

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
    // Runs the recipe of whatever runs until the base is back on top.
    void playBackToBase(double budget = 300.0) {
        const double end = h.now() + budget;
        while (h.runningClassName() != "Base") {
            if (h.now() > end) FAIL() << "the scene did not come back to the base";
            if (const play::Recipe* recipe = recipes.find(h.runningClassName()))
                (*recipe)(h);
            else
                h.tick();
        }
    }

    play::Harness h;
    play::Recipes recipes;
    kiln::Scene* base = nullptr;
    double t0 = 0;
};
