// The game booted on a chosen frame with one gas-stove scene pushed over a plain base scene, so the
// scene can pop back as it does in the job. The recipes of play/recipes/StoveRecipes.hpp play it.
#pragma once

#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/StoveRecipes.hpp"
#include "shell/Globals.hpp"
#include "shell/Install.hpp"

#include "kiln/director.hpp"
#include "kiln/node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StoveTest : public ::testing::Test {
  protected:
    void boot(kiln::Size frame = play::kWideFrame) {
        play::BootOptions options;
        options.frame = frame;
        options.install = installWrenlyGame;
        h.boot(options);
        h.tick();
        whichLevel = 3;
        base = kiln::Scene::create();
        base->setClassName("Base");
        kiln::director().replace(base);
        h.tick(2);
        installStoveRecipes(recipes);
    }

    // Pushes the scene over the base without a transition; `t0` is the moment it came in.
    void push(kiln::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        h.clearRecords();
        kiln::director().push(scene);
        h.tick();
        t0 = h.now();
    }

    template <class T> T* layer(const std::string& className) const {
        kiln::Scene* scene = h.runningScene();
        if (!scene || h.runningClassName() != className) return nullptr;
        for (kiln::Node* child : scene->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // Runs the recipe of whatever stove scene runs until the base is back on top.
    void playBackToBase(double budget = 900.0) {
        const double end = h.now() + budget;
        while (h.runningClassName() != "Base") {
            if (h.now() > end) FAIL() << "the chain did not come back to the base";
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
};
