// The game booted on a chosen frame with one air-conditioner scene pushed over a plain base scene,
// so that the scene can pop (or pop and push) as it does in the job. The recipes of
// play/recipes/AirconRecipes.hpp play it.
#pragma once

#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/AirconRecipes.hpp"
#include "shell/Globals.hpp"
#include "shell/Install.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AirconTest : public ::testing::Test {
  protected:
    void boot(kiln::Size frame = play::kWideFrame) {
        play::BootOptions options;
        options.frame = frame;
        options.install = installWrenlyGame;
        h.boot(options);
        h.tick();
        whichLevel = 6;
        base = kiln::Scene::create();
        base->setClassName("Base");
        kiln::director().replace(base);
        h.tick(2);
        installAirconRecipes(recipes);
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
        if (h.runningClassName() != className) return nullptr;
        return TagStepScene::sceneLayer<T>(h.runningScene());
    }

    // Runs the recipe of whatever air-conditioner scene runs until the base is back on top.
    void playBackToBase(double budget = 600.0) {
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
    // The scenes that came on top, in order (transitions left out).
    std::vector<std::string> scenesEntered() const {
        std::vector<std::string> out;
        for (const std::string& name : h.sceneNames())
            if (name.find("Transition") == std::string::npos && (out.empty() || out.back() != name))
                out.push_back(name);
        return out;
    }

    // A tap at a point of the layer.
    void tapAt(const kiln::Node* l, kiln::Vec2 p) { h.tap(l->toWorldSpace(p)); }
    void pressAt(const kiln::Node* l, kiln::Vec2 p) {
        h.press(l->toWorldSpace(p));
        h.tick();
    }
    void moveAt(const kiln::Node* l, kiln::Vec2 p) {
        h.moveTo(l->toWorldSpace(p));
        h.tick();
    }

    static bool handParked(const TagStepScene* s) { return s->hintHand->position() == TagStepScene::kParked; }

    play::Harness h;
    play::Recipes recipes;
    kiln::Scene* base = nullptr;
    double t0 = 0;
};
