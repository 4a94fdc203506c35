#include "play/exerciser.hpp"

#include "kiln/journal.hpp"
#include "kiln/label.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace play {
namespace {

constexpr float kScreenW = 1024.f, kScreenH = 768.f;
// Points the exerciser remembers per scene from the recipes' presses.
constexpr std::size_t kRecipePointsPerScene = 24;
// Longer than any menu button's press animation before its popup is added.
constexpr double kPopupDelay = 0.6;

bool usable(const kiln::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height > 0 &&
           std::fabs(r.origin.x) < 50000 && std::fabs(r.origin.y) < 50000 && r.size.width < 50000 &&
           r.size.height < 50000;
}

// A journal listener for as long as this lives.
class Subscription {
  public:
    explicit Subscription(kiln::Journal::Listener listener)
        : token_(kiln::journal().subscribe(std::move(listener))) {}
    ~Subscription() { kiln::journal().unsubscribe(token_); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

  private:
    int token_;
};

} // namespace

// Its own generator (splitmix64), not the stand-in's source: the game's draws stay those of a run
// without the exerciser, and the exerciser's are the same for the same seed whatever the game draws.
std::uint64_t Exerciser::Dice::next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
double Exerciser::Dice::unit() {
    return static_cast<double>(next() >> 11) / 9007199254740992.0;
}
long Exerciser::Dice::below(long n) {
    return n <= 0 ? 0 : static_cast<long>(next() % static_cast<std::uint64_t>(n));
}
float Exerciser::Dice::between(float a, float b) {
    return a + static_cast<float>(unit()) * (b - a);
}

Exerciser::Exerciser(Harness& harness, const Game& game, ExerciseOptions options)
    : h_(harness), game_(game), options_(std::move(options)), dice_{options_.seed} {}

kiln::Vec2 Exerciser::target() {
    const double r = dice_.unit();
    if (r < 0.60) {
        // The shown sprites and labels of the running scene, as they stand now.
        std::vector<kiln::Rect> boxes;
        for (kiln::Node* n : h_.nodes()) {
            if (!dynamic_cast<kiln::Sprite*>(n) && !dynamic_cast<kiln::Label*>(n)) continue;
            if (!Harness::isShown(n)) continue;
            const kiln::Rect box = Harness::screenBox(n);
            if (usable(box)) boxes.push_back(box);
        }
        if (!boxes.empty()) {
            const kiln::Rect& b =
                boxes[static_cast<std::size_t>(dice_.below(static_cast<long>(boxes.size())))];
            const float across = dice_.between(0.f, 1.f);
            const float up = dice_.between(0.f, 1.f);
            return {b.minX() + across * b.size.width, b.minY() + up * b.size.height};
        }
    } else if (r < 0.78) {
        auto it = recipePoints_.find(h_.runningClassName());
        if (it != recipePoints_.end() && !it->second.empty()) {
            const kiln::Vec2 p =
                it->second[static_cast<std::size_t>(dice_.below(static_cast<long>(it->second.size())))];
            const float dx = dice_.between(-6.f, 6.f);
            const float dy = dice_.between(-6.f, 6.f);
            return {p.x + dx, p.y + dy};
        }
    } else if (r > 0.96) {
        // Far off the screen, or just over its edges.
        if (dice_.chance(0.5)) {
            const float x = dice_.between(-3000.f, 4000.f);
            const float y = dice_.between(-3000.f, 4000.f);
            return {x, y};
        }
        const float x = dice_.between(-40.f, 0.f);
        const float y = dice_.between(-40.f, kScreenH + 40.f);
        return {x, y};
    }
    const float x = dice_.between(0.f, kScreenW);
    const float y = dice_.between(0.f, kScreenH);
    return {x, y};
}

void Exerciser::liftFingers() {
    for (int f = Harness::kFingers; f >= 1; --f)
        if (h_.pressed(f)) h_.release(f);
}

void Exerciser::keepInPlay() {
    liftFingers();
    if (game_.hooks.dismissPause) game_.hooks.dismissPause(h_);
}

// Every draw is made into a named value, one statement each, in the order the gesture plays: the
// order a call's arguments are worked out in is the compiler's choice, so two draws in one call
// would give another gesture stream for the same seed under another compiler.
void Exerciser::gesture() {
    const long kind = dice_.below(100);
    if (kind < 34) {
        const kiln::Vec2 at = target();
        const float hold = dice_.between(0.f, 0.3f);
        h_.tap(at, hold);
    } else if (kind < 48) {
        h_.press(target());
        for (long moves = 1 + dice_.below(4); moves > 0; --moves) {
            const kiln::Vec2 to = target();
            const float seconds = dice_.between(0.f, 0.3f);
            h_.moveTo(to, seconds);
        }
        if (dice_.chance(0.1))
            h_.cancel();
        else
            h_.release();
    } else if (kind < 60) {
        const kiln::Vec2 from = target();
        const kiln::Vec2 to = target();
        const float seconds = dice_.between(0.05f, 1.f);
        h_.drag(from, to, seconds);
    } else if (kind < 70) {
        // A quick flick: the finger lands and is elsewhere one frame later.
        h_.press(target());
        for (long jumps = 1 + dice_.below(3); jumps > 0; --jumps)
            h_.jumpTo(target());
        h_.release();
    } else if (kind < 78) {
        // A second finger comes down while the first is still on the glass.
        h_.press(target());
        h_.tick();
        h_.press(target(), 2);
        if (dice_.chance(0.5)) {
            h_.jumpTo(target(), 2);
        } else {
            const kiln::Vec2 to = target();
            const float seconds = dice_.between(0.f, 0.2f);
            h_.moveTo(to, seconds, 2);
        }
        if (dice_.chance(0.5)) h_.moveTo(target());
        const int first = dice_.chance(0.5) ? 1 : 2;
        h_.release(first);
        h_.tick();
        h_.release(3 - first);
    } else if (kind < 86) {
        h_.advance(dice_.between(0.05f, 1.5f));
    } else if (kind < 90) {
        const kiln::Vec2 at = target();
        const float seconds = dice_.between(0.5f, 2.f);
        h_.hold(at, seconds);
    } else if (kind < 96) {
        h_.back();
        h_.tick();
    } else {
        h_.background();
        h_.advance(dice_.between(0.f, 2.f));
        h_.foreground();
        h_.tick();
    }
}

void Exerciser::burst(long count) {
    bursting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{bursting_};
    // The burst belongs to the scene it started on: once another comes on top, that one gets its own.
    const kiln::Scene* scene = h_.runningScene();
    const std::uint64_t switches = h_.switchCount();
    auto stillOnTop = [&] { return h_.switchCount() == switches && h_.runningScene() == scene; };
    for (long i = 0; i < count && stillOnTop(); ++i) {
        gesture();
        ++report_.events;
        keepInPlay();
    }
    // A menu button tapped last opens its popup a moment later: that one is answered too.
    if (stillOnTop()) {
        h_.advance(kPopupDelay);
        keepInPlay();
    }
}

ExerciseReport Exerciser::run() {
    report_ = {};
    left_ = options_.events;
    // The recipes' own presses show where a scene takes touches: remembered for later bursts.
    const Subscription recipePresses{[this](const kiln::Event& e) {
        if (bursting_ || e.kind != "touch" || e.text("phase") != "began") return;
        auto& points = recipePoints_[h_.runningClassName()];
        const kiln::Vec2 p{static_cast<float>(e.number("x")), static_cast<float>(e.number("y"))};
        if (points.size() < kRecipePointsPerScene)
            points.push_back(p);
        else
            points[static_cast<std::size_t>(dice_.below(static_cast<long>(points.size())))] = p;
    }};

    Player player(h_, game_.recipes, game_.hooks);
    std::string lastBurst;
    player.onSceneEntry = [&](Harness& h) {
        if (left_ <= 0) return;
        const std::string name = h.runningClassName();
        auto listed = [&name](const std::vector<std::string>& scenes) {
            return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
        };
        if (listed(game_.hooks.calmScenes)) return;
        if (!options_.onlyScenes.empty() && !listed(options_.onlyScenes)) return;
        const long count = std::min(left_, 1 + dice_.below(2 * std::max(options_.burst, 1L)));
        report_.scenes.insert(name);
        ++report_.bursts;
        lastBurst = name;
        const long before = report_.events;
        burst(count);
        left_ -= report_.events - before;
    };
    for (bool firstRound = true;; firstRound = false) {
        const long before = left_;
        for (int level : options_.levels) {
            if (!firstRound && left_ <= 0) break;
            const PlayResult r = player.play({level});
            if (!r.complete) {
                report_.message =
                    "level " + std::to_string(level) + " was not finished" +
                    (lastBurst.empty() ? std::string() : " (the last burst was at " + lastBurst + ")") +
                    ": " + r.message;
                return report_;
            }
            ++report_.levelsFinished;
        }
        if (left_ <= 0 || left_ == before) break;
    }
    report_.ok = true;
    return report_;
}

} // namespace play
