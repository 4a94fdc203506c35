// What one whole level costs to play headless, from the title screen back to the level map, with
// the recipes the `wrenly` command plays; items are virtual seconds played.
#include "play/harness.hpp"
#include "play/player.hpp"
#include "app/WrenlyGame.hpp"

#include <benchmark/benchmark.h>

namespace {

void PlayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double played = 0.0;
    for (auto _ : state) {
        play::Game game;
        installWrenly(game);
        play::Harness h;
        play::BootOptions options;
        options.install = game.install;
        h.boot(options);
        play::Player player(h, game.recipes, game.hooks);
        const play::PlayResult result = player.play({level});
        if (!result.complete) {
            state.SkipWithError("the level did not finish");
            break;
        }
        played += h.now();
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(PlayLevel)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

} // namespace
