#include "play/player.hpp"

#include "kiln/transition.hpp"

#include <cstdio>
#include <optional>

namespace play {

Player::Player(Harness& harness, const Recipes& recipes, LevelHooks hooks)
    : h_(harness), recipes_(recipes), hooks_(std::move(hooks)) {}

namespace {

// The level's budget holds inside every recipe, not only between two of them.
struct DeadlineGuard {
    Harness& h;
    ~DeadlineGuard() { h.clearDeadline(); }
};

} // namespace

bool Player::walk(int level, const std::function<bool()>& reached, PlayResult& out) {
    h_.wantedLevel = level;
    const double start = h_.now();
    char budget[64];
    std::snprintf(budget, sizeof budget, "%.0f", levelBudget);
    const std::string notFinished =
        "level " + std::to_string(level) + " is not finished after " + budget + " s of play";
    h_.setDeadline(start + levelBudget, notFinished);
    DeadlineGuard guard{h_};
    // The switch count the running scene came on top at; none yet, so the first scene is entered.
    std::optional<std::uint64_t> enteredAt;
    int runsOnScene = 0;
    try {
        while (!reached()) {
            if (h_.now() - start > levelBudget) h_.fail(notFinished);
            // A transition belongs to no recipe: it runs its course with input off.
            if (auto* t = dynamic_cast<kiln::Transition*>(h_.runningScene())) {
                h_.step("");
                const std::uint64_t switches = h_.switchCount();
                h_.runUntil([&] { return h_.switchCount() != switches || h_.runningScene() != t; },
                            t->duration() + kTransitionSlack,
                            "the transition to " +
                                (t->incoming() ? t->incoming()->className() : std::string("?")) +
                                " to finish");
                continue;
            }
            std::string name = h_.runningClassName();
            out.scene = name;
            if (name.empty()) {
                // The first scene may still be on its way (a launch that defers it by a frame or two).
                if (h_.waitFor([&] { return h_.runningScene() != nullptr; }, kFirstSceneWait)) continue;
                out.message = "the game stops: no scene is running";
                return false;
            }
            const Recipe* recipe = recipes_.find(name);
            if (!recipe) {
                out.message = "the game stops at " + name + ": no recipe";
                return false;
            }
            if (enteredAt != h_.switchCount()) {
                enteredAt = h_.switchCount();
                runsOnScene = 0;
                if (onSceneEntry) {
                    h_.step("random input on entering " + name);
                    onSceneEntry(h_);
                    continue; // the scene may have moved on
                }
            }
            if (++runsOnScene > kMaxRunsOnOneScene) {
                out.message = "the recipe for " + name + " ran " + std::to_string(kMaxRunsOnOneScene) +
                              " times without leaving the scene";
                return false;
            }
            const std::uint64_t before = h_.frame();
            h_.step("");
            try {
                (*recipe)(h_);
            } catch (const SceneMovedOn&) {
                // Its scene went on without it: the next recipe picks up from there.
            }
            // A recipe that plays no frame would spin here for ever.
            if (h_.frame() == before && !reached()) h_.tick();
        }
    } catch (const Stuck& stuck) {
        out.scene = h_.runningClassName();
        out.message = stuck.what();
        return false;
    }
    return true;
}

PlayResult Player::play(const std::vector<int>& levels) {
    PlayResult out;
    for (int level : levels) {
        auto finished = [&] { return hooks_.finished && hooks_.finished(h_, level); };
        if (!walk(level, finished, out)) return out;
        ++out.levelsFinished;
    }
    out.complete = true;
    out.scene.clear();
    return out;
}

PlayResult Player::playToHub(int level) {
    PlayResult out;
    auto atHub = [&] { return hooks_.atHub && hooks_.atHub(h_, level); };
    if (!walk(level, atHub, out)) return out;
    out.complete = true;
    out.scene.clear();
    return out;
}

} // namespace play
