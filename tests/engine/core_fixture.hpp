// A running scene of its own and a frame step that drives the scheduler directly, for the tests of
// the node tree, actions and scheduler.
#pragma once

#include "kiln/action.hpp"
#include "kiln/actions.hpp"
#include "kiln/clock.hpp"
#include "kiln/node.hpp"
#include "kiln/scheduler.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln_test {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kiln::scheduler().reset();
        kiln::drainAutoreleasePool();
        kiln::setWindowSize({1024.f, 768.f});
        scene_ = kiln::Scene::create();
        scene_->onEnter();
    }
    void TearDown() override {
        scene_->onExit();
        scene_->cleanup();
        scene_.reset();
        kiln::drainAutoreleasePool();
        kiln::scheduler().reset();
        kiln::Texture::clearCache();
    }
    // One frame as the director plays it: the clock to the end of the frame, the scheduler pass,
    // then the pool.
    void frame(float dt = 1.f / 60.f) {
        kiln::clock().now += dt;
        ++kiln::clock().frame;
        kiln::scheduler().update(dt);
        kiln::drainAutoreleasePool();
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
    // A node added to the running scene.
    kiln::Node* node() {
        kiln::Node* n = kiln::Node::create();
        scene_->addChild(n);
        return n;
    }
    kiln::Scene* scene() { return scene_.get(); }

  private:
    kiln::Retained<kiln::Scene> scene_;
};

// An action that records every call the action manager and the composites make on it.
class Probe : public kiln::IntervalAction {
  public:
    static Probe* create(float seconds, std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->initWithDuration(seconds);
        p->log_ = log;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }
    void startWithTarget(kiln::Node* target) override {
        IntervalAction::startWithTarget(target);
        log_->push_back(name_ + ":start");
    }
    void update(float t) override {
        last = t;
        ++updates;
        if (t == 1.f) log_->push_back(name_ + ":end");
    }
    void stop() override {
        log_->push_back(name_ + ":stop");
        IntervalAction::stop();
    }
    float last = -1.f;
    int updates = 0;

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

} // namespace kiln_test
