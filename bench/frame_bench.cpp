// What the stand-in costs per frame and per touch, measured on scenes built here from the
// stand-in's own nodes and actions.
#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"
#include "kiln/sprite.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A running scene of `count` sprites, each with a looping move and a rotation, half of them inside
// a scaled layer so transforms nest.
kiln::Scene* busyScene(int count) {
    kiln::resetEngine();
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Layer* layer = kiln::Layer::create();
    layer->setScale(0.8f, 1.f);
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        kiln::Sprite* s = kiln::Sprite::create();
        s->setContentSize({40, 40});
        s->setPosition(static_cast<float>(i % 32) * 32.f, static_cast<float>(i / 32) * 24.f);
        auto* there = kiln::MoveBy::create(0.5f, {20, 0});
        auto* back = kiln::MoveBy::create(0.5f, {-20, 0});
        s->runAction(kiln::RepeatForever::create(kiln::Sequence::create({there, back})));
        s->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(2.f, 360.f)));
        (i % 2 ? static_cast<kiln::Node*>(layer) : scene)->addChild(s, i % 3);
    }
    kiln::director().runFirst(scene);
    kiln::director().tick();
    return scene;
}

void FrameWithRunningActions(benchmark::State& state) {
    busyScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        kiln::director().tick();
    state.SetItemsProcessed(state.iterations());
    kiln::resetEngine();
}
BENCHMARK(FrameWithRunningActions)->Arg(100)->Arg(300)->Arg(600);

// A tap (press and release) on a scene whose every sprite listens; the topmost claims and swallows.
void TouchDispatch(benchmark::State& state) {
    kiln::Scene* scene = busyScene(static_cast<int>(state.range(0)));
    int claimed = 0;
    for (kiln::Node* n : kiln::drawOrder(scene)) {
        auto* l = kiln::TouchListener::create();
        l->onBegan = [n, &claimed](kiln::Touch* t, kiln::TouchEvent*) {
            bool hit = n->worldBoundingBox().containsPoint(t->location());
            claimed += hit;
            return hit;
        };
        l->onEnded = [](kiln::Touch*, kiln::TouchEvent*) {};
        l->setSwallowTouches(true);
        kiln::input().addListener(l, n);
    }
    for (auto _ : state) {
        kiln::input().touchBegan({300, 200});
        kiln::input().touchEnded({300, 200});
    }
    benchmark::DoNotOptimize(claimed);
    state.SetItemsProcessed(state.iterations());
    kiln::resetEngine();
}
BENCHMARK(TouchDispatch)->Arg(100)->Arg(300);

// Removing a scene of `count` sprites, each with a running action and a touch listener: the cost
// per node should not grow with the number of nodes.
void TeardownOfAScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        kiln::Scene* scene = busyScene(count);
        for (kiln::Node* n : kiln::drawOrder(scene)) {
            auto* l = kiln::TouchListener::create();
            l->onBegan = [](kiln::Touch*, kiln::TouchEvent*) { return false; };
            kiln::input().addListener(l, n);
        }
        kiln::Scene* next = kiln::Scene::create();
        kiln::director().replace(next);
        state.ResumeTiming();
        kiln::director().tick(); // the switch cleans the old scene up and releases it
    }
    state.SetItemsProcessed(state.iterations() * count);
    kiln::resetEngine();
}
BENCHMARK(TeardownOfAScene)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same teardown when every sprite also has a timer and every other one a per-frame update.
void TeardownOfAScheduledScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        kiln::Scene* scene = busyScene(count);
        int i = 0;
        for (kiln::Node* n : kiln::drawOrder(scene)) {
            n->schedule(
                "blink", [](float) {}, 0.5f);
            if (++i % 2) n->scheduleUpdate();
        }
        kiln::Scene* next = kiln::Scene::create();
        kiln::director().replace(next);
        state.ResumeTiming();
        kiln::director().tick();
    }
    state.SetItemsProcessed(state.iterations() * count);
    kiln::resetEngine();
}
BENCHMARK(TeardownOfAScheduledScene)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One step of a sequence of `parts` one-second delays, part way into it: the step costs the same
// whatever the sequence's length.
void SequenceStepByLength(benchmark::State& state) {
    kiln::resetEngine();
    kiln::Scene* scene = kiln::Scene::create();
    kiln::director().runFirst(scene);
    kiln::director().tick();
    std::vector<kiln::Action*> parts;
    for (int i = 0; i < state.range(0); ++i)
        parts.push_back(kiln::Delay::create(1.f));
    kiln::Retained<kiln::Sequence> sequence(kiln::Sequence::create(parts));
    sequence->startWithTarget(scene);
    const double middle = static_cast<double>(state.range(0)) / 2.0;
    sequence->step(static_cast<float>(middle)); // into the middle part
    for (auto _ : state)
        sequence->step(1e-9f); // stays within that part
    state.SetItemsProcessed(state.iterations());
    kiln::resetEngine();
}
BENCHMARK(SequenceStepByLength)->Arg(2)->Arg(64)->Arg(2048);

// A scene with one listener on top that claims and swallows, over `below` listeners that never
// hear the touch; moves of a claimed touch while a sprite without listeners comes and goes on a
// stage of its own between the moves (that change cannot reorder the listeners). The cost of a
// move stays flat in `below`.
kiln::Scene* claimedOver(int below, kiln::Sprite*& top) {
    kiln::resetEngine();
    kiln::Scene* scene = kiln::Scene::create();
    for (int i = 0; i < below; ++i) {
        kiln::Sprite* s = kiln::Sprite::create();
        s->setContentSize({10, 10});
        scene->addChild(s, 0);
        auto* l = kiln::TouchListener::create();
        l->onBegan = [](kiln::Touch*, kiln::TouchEvent*) { return true; };
        l->onMoved = [](kiln::Touch*, kiln::TouchEvent*) {};
        kiln::input().addListener(l, s);
    }
    top = kiln::Sprite::create();
    top->setContentSize({1024, 768});
    scene->addChild(top, 1);
    auto* l = kiln::TouchListener::create();
    l->onBegan = [](kiln::Touch*, kiln::TouchEvent*) { return true; };
    l->onMoved = [](kiln::Touch*, kiln::TouchEvent*) {};
    l->setSwallowTouches(true);
    kiln::input().addListener(l, top);
    kiln::director().runFirst(scene);
    kiln::director().tick();
    return scene;
}

void TouchMoveOverListenersBelow(benchmark::State& state) {
    kiln::Sprite* top = nullptr;
    kiln::Scene* scene = claimedOver(static_cast<int>(state.range(0)), top);
    kiln::Node* stage = kiln::Node::create();
    scene->addChild(stage, 2);
    kiln::input().touchBegan({300, 200});
    float x = 300;
    for (auto _ : state) {
        kiln::Sprite* passing = kiln::Sprite::create();
        stage->addChild(passing);
        kiln::input().touchMoved({x, 200});
        passing->removeFromParent();
        kiln::drainAutoreleasePool();
        x = x > 900 ? 300 : x + 1;
    }
    kiln::input().touchEnded({x, 200});
    state.SetItemsProcessed(state.iterations());
    kiln::resetEngine();
}
BENCHMARK(TouchMoveOverListenersBelow)->Arg(10)->Arg(100)->Arg(1000);

// A tap on the same scene: the press stops at the claimer on top.
void TapOverListenersBelow(benchmark::State& state) {
    kiln::Sprite* top = nullptr;
    claimedOver(static_cast<int>(state.range(0)), top);
    for (auto _ : state) {
        kiln::input().touchBegan({300, 200});
        kiln::input().touchEnded({300, 200});
    }
    state.SetItemsProcessed(state.iterations());
    kiln::resetEngine();
}
BENCHMARK(TapOverListenersBelow)->Arg(10)->Arg(100)->Arg(1000);

} // namespace
