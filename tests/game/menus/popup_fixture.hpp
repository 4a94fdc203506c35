// The game booted on the wide frame, then a small job scene run in place of the title: a menu
// button, a tappable target, a step due at 3 s, a timer due at 4 s, a voice line that starts at
// 1.2 s, and a node the test can hold paused itself. Times are seconds after the host came in.
#pragma once

#include "kit/game_boot.hpp"
#include "menus/ExitPopup.hpp"
#include "play/harness.hpp"
#include "shell/Globals.hpp"
#include "bridge/Install.hpp"
#include "toolkit/JobScene.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/clock.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"
#include "kit/log_faults.hpp"

#include <gtest/gtest.h>

#include <string>

class PopupHost : public JobScene {
  public:
    static kiln::Scene* createScene() { return makeScene<PopupHost>("PopupHost"); }

    void createPlayArea() override {
        createPauseButton();
        target = sprite(this, "Host_Target.png", {500, 300});
        stepNode = kiln::Node::create();
        addChild(stepNode);
        stepNode->runAction(
            kiln::Sequence::create(kiln::Delay::create(kStepAt), kiln::Callback::create([this] {
                                       ++steps;
                                       stepAt = kiln::clock().now;
                                   })));
        held = kiln::Node::create();
        addChild(held);
        held->runAction(kiln::Sequence::create(kiln::Delay::create(kHeldAt),
                                               kiln::Callback::create([this] { ++heldSteps; })));
        scheduleOnce(
            "timer",
            [this](float) {
                ++timers;
                timerAt = kiln::clock().now;
            },
            kTimerAt);
        PlayVocal(this, kVoice, kVoiceAt);
    }

    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) override {
        takeTouch(touch);
        if (handlePauseButton()) return true;
        if (target->boundingBox().containsPoint(touchPoint)) ++targetTaps;
        return true;
    }
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) override { takeTouch(touch); }

    static constexpr float kStepAt = 3.f;
    static constexpr float kTimerAt = 4.f;
    static constexpr float kHeldAt = 2.f;
    static constexpr float kVoiceAt = 1.2f;
    static constexpr const char* kVoice = "host voice.mp3";

    kiln::Sprite* target = nullptr;
    kiln::Node* stepNode = nullptr;
    kiln::Node* held = nullptr;
    int steps = 0, timers = 0, heldSteps = 0, targetTaps = 0;
    double stepAt = -1, timerAt = -1;
};

class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The host is the fixture's own scene: its picture and voice are in no content.
        test_kit::allowMissing({"Host_Target.png", PopupHost::kVoice});
        boot();
    }

    void boot(kiln::Size frame = play::kWideFrame) { test_kit::bootGame(h, frame); }

    // Runs a scene made now in place of whatever runs; `t0` is its arrival.
    void start(kiln::Scene* (*make)()) {
        h.clearRecords();
        kiln::Scene* scene = make();
        ASSERT_NE(scene, nullptr);
        kiln::director().replace(scene);
        h.tick();
        t0 = h.now();
    }

    template <class T> T* layer() const {
        kiln::Scene* scene = h.runningScene();
        if (!scene) return nullptr;
        for (kiln::Node* child : scene->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // The popup over the running scene's layer, or null.
    ExitPopup* popup() const {
        for (kiln::Node* node : h.nodes())
            if (auto* p = dynamic_cast<ExitPopup*>(node)) return p;
        return nullptr;
    }

    void advanceTo(double seconds) {
        while (h.now() < t0 + seconds - 1e-9)
            h.tick();
    }
    // Ticks until the popup is there (or gone); the time after t0 when it happened.
    double untilPopup(bool open, double budget = 2.0) {
        h.runUntil([&] { return (popup() != nullptr) == open; }, budget, open ? "the popup" : "no popup");
        return h.now() - t0;
    }

    std::size_t javaCalls(const std::string& method) const {
        std::size_t n = 0;
        for (const kiln::Event& e : h.javaCalls())
            if (e.text("method") == method) ++n;
        return n;
    }
    std::size_t effectsOf(const std::string& file) const {
        std::size_t n = 0;
        for (const std::string& f : h.effectFiles())
            if (f == file) ++n;
        return n;
    }

    static constexpr double kFrame = 1.0 / 60 + 1e-6;

    play::Harness h;
    double t0 = 0;
};
