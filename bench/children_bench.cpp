// Taking every child off a node at once: the cost per child must stay flat as the children grow
// (the complexity fit below should read O(N)).
#include "kiln/node.hpp"
#include "kiln/reset.hpp"
#include "kiln/sprite.hpp"

#include <benchmark/benchmark.h>

namespace {

// A running parent of `count` sprites, every one cleaned up as it goes (the usual removal).
void RemoveAllChildren(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    kiln::resetEngine();
    kiln::Retained<kiln::Scene> scene(kiln::Scene::create());
    scene->onEnter();
    for (auto _ : state) {
        state.PauseTiming();
        kiln::Node* parent = kiln::Node::create();
        scene->addChild(parent);
        for (int i = 0; i < count; ++i)
            parent->addChild(kiln::Sprite::create(), i % 3);
        kiln::drainAutoreleasePool();
        state.ResumeTiming();
        parent->removeAllChildren();
        state.PauseTiming();
        scene->removeChild(parent);
        kiln::drainAutoreleasePool();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
    scene->onExit();
    scene->cleanup();
    scene.reset();
    kiln::resetEngine();
}
BENCHMARK(RemoveAllChildren)
    ->RangeMultiplier(4)
    ->Range(256, 65536)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
