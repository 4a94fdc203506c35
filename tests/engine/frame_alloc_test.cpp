// The frame loop allocates nothing of its own: once a scene's actions, updates and timers are
// running, a frame that starts, ends or removes none of them makes no allocation.
#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"
#include "kiln/sprite.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
std::size_t gAllocations = 0;
} // namespace

// Every allocation of this test program is counted (the engine and the test alike), in each form
// the engine uses; each pairs with a release by free.
namespace {
void* counted(std::size_t size) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

class Ticking : public kiln::Node {
  public:
    static Ticking* create() { return kiln::makeAuto<Ticking>(); }
    void update(float dt) override { seconds += dt; }
    float seconds = 0;
};

TEST(FrameAllocationTest, ASteadyFrameAllocatesNothing) {
    kiln::resetEngine();
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Layer* layer = kiln::Layer::create();
    scene->addChild(layer);
    int beats = 0;
    for (int i = 0; i < 50; ++i) {
        kiln::Sprite* s = kiln::Sprite::create();
        s->setContentSize({10, 10});
        (i % 2 ? static_cast<kiln::Node*>(layer) : scene)->addChild(s, i % 3);
        s->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::MoveBy::create(0.5f, {20, 0}), kiln::Delay::create(0.25f),
            kiln::Callback::create([&beats] { ++beats; }), kiln::MoveBy::create(0.5f, {-20, 0}))));
        s->runAction(
            kiln::RepeatForever::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(1.f, 90.f))));
        s->runAction(kiln::Sequence::create(kiln::Delay::create(600.f), kiln::RemoveSelf::create()));
    }
    Ticking* ticking = Ticking::create();
    scene->addChild(ticking);
    ticking->scheduleUpdate();
    ticking->schedule(
        "beat", [&beats](float) { ++beats; }, 0.1f);
    int frameStarts = 0;
    kiln::director().addFrameStartTask([&frameStarts] { ++frameStarts; });
    kiln::director().runFirst(scene);
    for (int i = 0; i < 10; ++i)
        kiln::director().tick();

    const std::size_t before = gAllocations;
    for (int i = 0; i < 600; ++i)
        kiln::director().tick();
    EXPECT_EQ(gAllocations - before, 0u);
    EXPECT_GT(beats, 400);
    EXPECT_EQ(frameStarts, 610);
    EXPECT_GT(ticking->seconds, 10.f);
    kiln::resetEngine();
}

} // namespace
