// The game booted on a chosen frame with one fire-truck scene pushed over a plain base scene, so the
// scene can pop back as it does in the job. The recipes of play/recipes/TruckRecipes.hpp play it.
#pragma once

#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/TruckRecipes.hpp"
#include "shell/Globals.hpp"
#include "shell/Install.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TruckTest : public ::testing::Test {
  protected:
    void boot(kiln::Size frame = play::kWideFrame) {
        play::BootOptions options;
        options.frame = frame;
        options.install = installWrenlyGame;
        h.boot(options);
        h.tick();
        whichLevel = 5;
        base = kiln::Scene::create();
        base->setClassName("Base");
        kiln::director().replace(base);
        h.tick(2);
        installTruckRecipes(recipes);
    }

    // Pushes the scene over the base without a transition; `t0` is the moment it came in.
    void push(kiln::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        h.clearRecords();
        kiln::director().push(scene);
        h.tick();
        t0 = h.now();
    }

    template <class T> T* layer() const { return TagStepScene::sceneLayer<T>(h.runningScene()); }

    // Runs the recipe of whatever truck scene runs until the base is back on top.
    void playBackToBase(double budget = 600.0) {
        const double end = h.now() + budget;
        while (h.runningClassName() != "Base") {
            if (h.now() > end) FAIL() << "the scene did not come back to the base";
            const play::Recipe* recipe = recipes.find(h.runningClassName());
            if (recipe)
                (*recipe)(h);
            else
                h.tick();
        }
    }

    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }

    // A point of a node's parent space on the screen; a node's box centre on the screen.
    static kiln::Vec2 onScreen(const kiln::Node* node, kiln::Vec2 inParent) {
        return node->parent()->toWorldSpace(inParent);
    }
    static kiln::Vec2 centre(const kiln::Node* node) { return onScreen(node, node->boundingBox().center()); }

    static bool handShown(const TagStepScene* s) { return s->hintHand->position() != JobScene::kParked; }

    int effectCount(const std::string& file) const {
        int n = 0;
        for (const std::string& f : h.effectFiles())
            n += f == file;
        return n;
    }
    bool looping(const std::string& file) const {
        for (const kiln::EffectInfo& e : kiln::audio().activeEffects())
            if (e.file == file && e.loop && e.state == kiln::EffectState::Playing) return true;
        return false;
    }

    play::Harness h;
    play::Recipes recipes;
    kiln::Scene* base = nullptr;
    double t0 = 0;
};
