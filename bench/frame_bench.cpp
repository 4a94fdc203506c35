// What the stand-in costs per frame and per touch, measured on scenes built here (the game's own
// scenes join as they land).
#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"
#include "kiln/sprite.hpp"

#include <benchmark/benchmark.h>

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

} // namespace
