// The scripted player: boots the game, then, scene by scene, runs the recipe of whatever scene
// is running until the requested levels are finished, and says plainly where it stops when a
// scene has no recipe or a recipe's wait runs out.
#pragma once

#include "play/harness.hpp"
#include "play/recipe_book.hpp"

#include <functional>
#include <string>
#include <vector>

namespace play {

// What only the game knows about its own progress.
struct LevelHooks {
    // True once the level has been played to its end (with no game installed, never).
    std::function<bool(Harness&, int level)> finished;
    // True while the level's hub runs (the script command `level N` stops there).
    std::function<bool(Harness&, int level)> atHub;
    // Closes a pause popup open in the running scene by answering "No" (so the level stays in
    // play); false when none is open.
    std::function<bool(Harness&)> dismissPause;
    // Scenes where random input would take play off its course (the level map picks the level).
    std::vector<std::string> calmScenes;
};

// Everything the command installs for a game: the boot step, the recipes and the hooks.
struct Game {
    std::function<void()> install;
    Recipes recipes;
    LevelHooks hooks;
};

struct PlayResult {
    int levelsFinished = 0;
    bool complete = false; // every requested level was finished
    std::string scene;     // the scene where play stopped ("" when complete)
    std::string message;   // why it stopped
};

class Player {
  public:
    // Virtual time allowed for one level before the player gives up on it.
    static constexpr double kLevelBudget = 1800.0;
    // Recipe runs in a row that leave the same scene running before the player calls it stuck.
    static constexpr int kMaxRunsOnOneScene = 50;
    // A transition is given its duration and this much more to hand over to its incoming scene.
    static constexpr double kTransitionSlack = 2.0;
    // How long the player waits for a scene when none runs.
    static constexpr double kFirstSceneWait = 2.0;

    Player(Harness& harness, const Recipes& recipes, LevelHooks hooks);

    // Virtual time allowed for one level (kLevelBudget unless a test wants less).
    double levelBudget = kLevelBudget;
    // Called each time a scene comes on top, before its recipe runs (the random-input exerciser
    // bursts there); the recipes then carry on from wherever it left the scene.
    std::function<void(Harness&)> onSceneEntry;

    // Plays each level in turn from wherever the game is, each to its end.
    PlayResult play(const std::vector<int>& levels);
    // Plays the level's recipes until its hub runs.
    PlayResult playToHub(int level);

  private:
    // Runs recipes until `reached` holds; false (with `out` filled in) when play stopped.
    bool walk(int level, const std::function<bool()>& reached, PlayResult& out);

    Harness& h_;
    const Recipes& recipes_;
    LevelHooks hooks_;
};

} // namespace play
