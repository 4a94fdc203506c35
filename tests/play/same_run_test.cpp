// A run depends on its seed, content and input only: where the allocator puts a scene changes
// nothing the player does.
#include "kit/log_faults.hpp"

#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// A close-up that every time it is made lands at the very address the one before had, as the
// allocator may hand out a freed block again at once.
class SameAddressScene : public kiln::Scene {
  public:
    SameAddressScene() { live_ = true; }
    ~SameAddressScene() override { live_ = false; }
    static void* operator new(std::size_t size) {
        if (size > sizeof(slot_) || live_) throw std::bad_alloc();
        return slot_;
    }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return size > sizeof(slot_) || live_ ? nullptr : slot_;
    }
    static void operator delete(void*) noexcept {}
    static void operator delete(void*, const std::nothrow_t&) noexcept {}

  private:
    alignas(std::max_align_t) static inline unsigned char slot_[4096];
    static inline bool live_ = false; // the one before must be gone
};

kiln::Scene* closeUp() {
    auto* s = kiln::makeAuto<SameAddressScene>();
    s->setClassName("CloseUp");
    return s;
}

// The workshop pushes a close-up; each close-up pops itself and the workshop at once pushes the
// next, all inside one recipe. Every close-up comes on top as a new scene, and the random input
// bursts at each, though each sits where the one before sat.
TEST(SameRun, ASceneMadeAtTheFreedAddressOfTheOneBeforeIsEnteredAsANewScene) {
    play::Harness h;
    h.boot();
    constexpr int kCloseUps = 5;
    int made = 0;
    bool done = false;
    std::vector<const kiln::Scene*> closeUps;
    play::Recipes recipes;
    recipes.add("Workshop", [&](play::Harness& hh) {
        if (made == kCloseUps) {
            done = true;
            return;
        }
        ++made;
        kiln::director().push(closeUp());
        hh.tick();
    });
    recipes.add("CloseUp", [&](play::Harness& hh) {
        closeUps.push_back(hh.runningScene());
        kiln::director().pop();
        hh.tick(2); // popped and let go
        if (made == kCloseUps) return;
        ++made;
        kiln::director().push(closeUp());
        hh.tick();
    });
    play::LevelHooks hooks;
    hooks.finished = [&](play::Harness&, int) { return done; };
    play::Player player(h, recipes, hooks);
    std::vector<std::string> entries;
    player.onSceneEntry = [&](play::Harness& hh) { entries.push_back(hh.runningClassName()); };

    kiln::Scene* workshop = kiln::Scene::create();
    workshop->setClassName("Workshop");
    kiln::director().runFirst(workshop);
    h.tick();
    const play::PlayResult r = player.play({1});

    EXPECT_TRUE(r.complete) << r.message;
    ASSERT_EQ(closeUps.size(), static_cast<std::size_t>(kCloseUps));
    for (const kiln::Scene* s : closeUps)
        EXPECT_EQ(s, closeUps.front()) << "the fixture means every close-up to take one address";
    const std::vector<std::string> expected{"Workshop", "CloseUp", "CloseUp", "CloseUp",
                                            "CloseUp",  "CloseUp", "Workshop"};
    EXPECT_EQ(entries, expected);
}

} // namespace
