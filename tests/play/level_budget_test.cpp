// A recipe that cannot get on (here: the pause popup left open over the stove overview freezes the
// vessel it taps) is stopped by the level's budget inside its own loop, and play names the step.
#include "play/harness.hpp"
#include "play/player.hpp"
#include "app/WrenlyGame.hpp"
#include "play/script.hpp"
#include "play/script_runner.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LevelBudget, AFrozenStoveOverviewStopsPlayAtTheBudgetAndNamesTheStep) {
    play::Game game;
    installWrenly(game);
    play::BootOptions options;
    options.install = game.install;
    play::Harness h;
    h.boot(options);
    play::Player player(h, game.recipes, game.hooks);
    player.levelBudget = 150.0;
    // Into the stove overview, then the menu button: the popup stays open when level 4 is asked for.
    const play::Script script = play::parseScript("level 3\nwait 14\ntap 608 379\n"
                                                  "wait-scene Wrenly_Phase5_StovView 5\nwait 1\n"
                                                  "tap 60 708\nwait 1\nlevel 4\n");
    ASSERT_TRUE(script.ok());
    const double start = h.now();
    const play::ScriptOutcome out = play::runScript(script, h, player);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.line, 8);
    EXPECT_NE(out.message.find("level 4 is not finished after 150 s of play; running scene: "
                               "Wrenly_Phase5_StovView; step: "),
              std::string::npos)
        << out.message;
    EXPECT_LT(h.now() - start, 2 * 150.0);
}

} // namespace
