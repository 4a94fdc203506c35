// Dropping every action of one node, with stop hooks (stopAllActions) or without (the node going
// away): the cost per action stays flat however many actions the node runs.
#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

kiln::Scene* emptyScene() {
    kiln::resetEngine();
    kiln::Scene* scene = kiln::Scene::create();
    kiln::director().runFirst(scene);
    kiln::director().tick();
    return scene;
}

void runMany(kiln::Node* node, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        node->runAction(kiln::RotateBy::create(1.f, 90.f));
}

void StopAllActionsOfOneNode(benchmark::State& state) {
    kiln::Scene* scene = emptyScene();
    kiln::Node* node = kiln::Node::create();
    scene->addChild(node);
    for (auto _ : state) {
        state.PauseTiming();
        runMany(node, state.range(0));
        kiln::drainAutoreleasePool();
        state.ResumeTiming();
        node->stopAllActions();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    kiln::resetEngine();
}
BENCHMARK(StopAllActionsOfOneNode)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

void ForgetTheActionsOfANodeThatGoes(benchmark::State& state) {
    kiln::Scene* scene = emptyScene();
    for (auto _ : state) {
        state.PauseTiming();
        kiln::Node* node = kiln::Node::create();
        scene->addChild(node);
        runMany(node, state.range(0));
        kiln::drainAutoreleasePool();
        state.ResumeTiming();
        node->removeFromParent(false); // no cleanup: the last release forgets its actions
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    kiln::resetEngine();
}
BENCHMARK(ForgetTheActionsOfANodeThatGoes)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

} // namespace
