// The game booted on a device frame, then the level map entered at once in place of the title:
// `t0` is the clock time the map was made, and the records start there. The globals that decide
// the map's entry popups are set by each test before it enters.
#pragma once

#include "kit/game_boot.hpp"
#include "menus/LevelScreen.hpp"
#include "play/harness.hpp"
#include "shell/Globals.hpp"
#include "bridge/Install.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/java.hpp"
#include "kiln/node.hpp"

#include <gtest/gtest.h>

#include <string>

class MapTest : public ::testing::Test {
  protected:
    void SetUp() override { boot(); }

    void boot(kiln::Size frame = play::kWideFrame) { test_kit::bootGame(h, frame); }

    // A new map replaces whatever runs, without a transition.
    void enterMap() {
        h.clearRecords();
        t0 = h.now();
        kiln::Scene* scene = LevelScreen::createScene();
        ASSERT_NE(scene, nullptr);
        kiln::director().replace(scene);
        h.tick();
        ASSERT_NE(map(), nullptr);
    }

    LevelScreen* map() const {
        kiln::Scene* scene = h.runningScene();
        if (!scene || h.runningClassName() != LevelScreen::kClassName) return nullptr;
        for (kiln::Node* child : scene->children())
            if (auto* layer = dynamic_cast<LevelScreen*>(child)) return layer;
        return nullptr;
    }

    // What the map holds over itself of that class.
    template <class T> T* over() const {
        LevelScreen* m = map();
        if (!m) return nullptr;
        for (kiln::Node* child : m->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }

    static void reportNewerVersion(bool newer) {
        kiln::java::scriptAnswer("org/lattice/cpp/AppActivity", "CheckInstalledAppVersion", "()Z", newer);
    }

    // Seconds after t0 of the first effect from the file; -1 when none.
    double effectAt(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) return e.t - t0;
        return -1;
    }
    int effectCount(const std::string& file) const {
        int n = 0;
        for (const std::string& f : h.effectFiles())
            n += f == file ? 1 : 0;
        return n;
    }
    double switchTo(const std::string& className) const {
        for (const kiln::Event& e : h.sceneSwitches())
            if (e.text("name") == className) return e.t - t0;
        return -1;
    }

    static constexpr double kFrame = 1.0 / 60 + 1e-6;

    play::Harness h;
    double t0 = 0;
};
