// The random-input exerciser: plays levels by their recipes, but each time a scene comes on top it
// first throws a burst of random gestures at it, aimed by the running scene (its shown sprites and
// labels, the points the recipes touched there, anywhere on screen, now and then far off). Then the
// recipes take over from wherever the burst left the scene, and the level must still finish.
#pragma once

#include "play/harness.hpp"
#include "play/player.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace play {

struct ExerciseOptions {
    std::uint64_t seed = 1;
    // Random gestures in all; levels are played in turn, round after round, until they are spent
    // (every level at least once), and the last level is always played to its end.
    long events = 20000;
    long burst = 30; // the mean number of gestures in one burst
    std::vector<int> levels{1, 2, 3, 4, 5, 6};
    // Burst only at these scenes (empty: at every one), for mending one scene's recipe.
    std::vector<std::string> onlyScenes;
};

struct ExerciseReport {
    bool ok = false;
    std::string message; // why the run failed ("" when it did not)
    long events = 0;     // random gestures played
    long bursts = 0;
    int levelsFinished = 0;
    std::set<std::string> scenes; // every scene that took a burst
};

class Exerciser {
  public:
    Exerciser(Harness& harness, const Game& game, ExerciseOptions options);
    ExerciseReport run();

    // One burst of `count` random gestures at the running scene (public for tests).
    void burst(long count);

  private:
    struct Dice {
        std::uint64_t state;
        std::uint64_t next();
        double unit(); // [0, 1)
        long below(long n);
        float between(float a, float b);
        bool chance(double p) { return unit() < p; }
    };

    kiln::Vec2 target();
    void gesture();
    void keepInPlay();
    void liftFingers();

    Harness& h_;
    const Game& game_;
    ExerciseOptions options_;
    Dice dice_;
    long left_ = 0;
    ExerciseReport report_;
    // Where the recipes pressed, by scene class (a bounded handful each).
    std::map<std::string, std::vector<kiln::Vec2>> recipePoints_;
    bool bursting_ = false;
};

} // namespace play
