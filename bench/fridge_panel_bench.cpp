// What one frame of the fridge's back panel costs while the water cotton is dragged through its
// pipe: the move event (the joint's new target, the spot search), the physics step with the pipe's
// walls and the two cottons, the bodies' nodes placed, and the rest of the engine's frame. The oil
// popup is closed, so its pipe's walls are out of the world. Each frame is timed on its own; the
// counters give the median and the 99th percentile.
#include "app/WrenlyGame.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "play/harness.hpp"
#include "play/recipes/FridgePanelRecipes.hpp"
#include "shell/Globals.hpp"
#include "bridge/Install.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Panel = Wrenly_Phase1_View4;

Panel* panelOf(const play::Harness& h) {
    kiln::Scene* scene = h.runningScene();
    if (!scene) return nullptr;
    for (kiln::Node* child : scene->children())
        if (auto* p = dynamic_cast<Panel*>(child)) return p;
    return nullptr;
}

void BackPanelFrameWhileTheCottonIsDragged(benchmark::State& state) {
    play::Harness h;
    play::BootOptions options;
    options.install = installWrenlyGame;
    h.boot(options);
    h.tick();
    whichLevel = 4;
    kiln::Scene* base = kiln::Scene::create();
    kiln::director().replace(base);
    h.tick(2);
    kiln::director().push(Panel::createScene());
    h.tick();
    Panel* s = panelOf(h);
    if (!s) {
        state.SkipWithError("no back panel");
        return;
    }
    playFridgeBackPanelUntil(h, [&] {
        return s->view().stage == Panel::Stage::WaterPipeOpen && s->view().water->layer()->scale() == 1.f &&
               s->view().water->cotton()->opacity() == Panel::OpacityLive && s->touchListener->isEnabled();
    });
    // Taken at its on-screen centre, then led into the free middle of the channel's first corridor.
    h.press(s->view().water->layer()->toWorldSpace(s->view().water->cotton()->position()));
    h.tick();
    h.moveTo(waterCottonWay()[1]);
    const kiln::Vec2 middle{580, 590};
    h.moveTo(middle);
    if (s->jointCount() != 1 || s->pipeWalls(false)->IsEnabled() || !s->pipeWalls(true)->IsEnabled()) {
        state.SkipWithError("the drag is not set up as meant");
        return;
    }

    std::vector<double> frames;
    frames.reserve(1 << 16);
    long i = 0;
    for (auto _ : state) {
        // To and fro along the corridor, 8 units either side, one move event a frame.
        const float x = middle.x + 8.f * std::sin(static_cast<float>(i++) * 0.2f);
        const auto t0 = std::chrono::steady_clock::now();
        kiln::input().touchMoved({x, middle.y});
        kiln::director().tick();
        const auto t1 = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (s->jointCount() != 1 || s->view().water->spots()[0]->opacity() != Panel::OpacityLive) {
        state.SkipWithError("the cotton left the corridor's free middle");
        return;
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_us"] = frames[frames.size() / 2];
        state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BackPanelFrameWhileTheCottonIsDragged);

} // namespace
