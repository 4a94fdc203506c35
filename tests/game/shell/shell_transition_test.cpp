/*
 * Drives the round fade between two bare scenes on the booted game and checks, frame by frame,
 * which scene shows, which one runs and whether input is on. Each test calls start() first, so
 * that scene a is running before a transition or a plain replace is handed to the director. Scene
 * changes take effect during a tick, which is why running scenes are checked only after h has
 * ticked or advanced. The later tests turn to the stored Scale_Ratio, which sets the vertical
 * scale of a scene as it comes in, with or without a fade.
 */
#include "shell_fixture.hpp"

#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/ref.hpp"
#include "kit/log_faults.hpp"

#include <filesystem>

namespace {

kiln::Scene* namedScene(const char* name) {
    kiln::Scene* scene = kiln::Scene::create();
    scene->setClassName(name);
    return scene;
}

} // namespace

class RoundFadeTest : public ShellTest {
  protected:
    // The game boots, then a scene of the test's own takes over.
    void start(bool strict = false, std::string contentRoot = {}) {
        boot(play::kWideFrame, strict, std::move(contentRoot));
        h.tick();
        a = namedScene("A");
        kiln::director().replace(a);
        h.tick();
        ASSERT_EQ(h.runningScene(), a);
    }
    // Looks the picture up by tag on each call and gives null before a fade is made. The fade
    // pointer keeps nothing alive, so call this only while the transition is running.
    kiln::Node* picture() const {
        return fade ? fade->getChildByTag(TransitionRoundFade::kPictureTag) : nullptr;
    }

    kiln::Scene* a = nullptr;
    kiln::Scene* b = nullptr;
    TransitionRoundFade* fade = nullptr;
};

TEST_F(RoundFadeTest, SwapsAtHalfTimeAndFinishesAtTheEndWithInputOffThroughout) {
    start();
    b = namedScene("B");
    fade = TransitionRoundFade::create(1.f, b);
    kiln::director().replace(fade);
    h.tick(); // the transition enters at this frame's switch step
    ASSERT_EQ(h.runningScene(), fade);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->scale(), 17.f);
    EXPECT_EQ(picture()->localZ(), 2);
    EXPECT_EQ(picture()->position(), kiln::Vec2(512, 384));
    EXPECT_FALSE(b->isVisible());

    int frames = 0;
    // At 1/60 s a frame, 29 ticks reach 0.483 s, one frame short of the swap at 0.5 s.
    for (; frames < 29; ++frames) {
        EXPECT_FALSE(kiln::input().isEnabled()) << frames;
        h.tick();
    }
    EXPECT_GT(picture()->scale(), 1.f);
    EXPECT_FALSE(b->isVisible()); // not yet swapped just before d / 2
    h.tick();                     // 0.5 s
    EXPECT_NEAR(picture()->scale(), 1.f, 1e-4);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    for (frames = 30; frames < 59; ++frames) {
        EXPECT_FALSE(kiln::input().isEnabled()) << frames;
        EXPECT_EQ(h.runningScene(), fade) << frames;
        h.tick();
    }
    EXPECT_EQ(h.runningScene(), fade);
    h.advance(2.0 / 60); // 1 s, and the director's replace by the incoming scene
    EXPECT_EQ(h.runningScene(), b);
    EXPECT_TRUE(kiln::input().isEnabled());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(RoundFadeTest, FinishesOnTheSameTimingWhenThePictureIsMissing) {
    test_kit::allowLogFault("missing content file"); // it boots over an empty content folder
    const std::string empty = std::string(WRENLY_BINARY_DIR) + "/shell_empty_content";
    // Does nothing when the folder is left from an earlier run.
    std::filesystem::create_directories(empty);
    start(true, empty);
    b = namedScene("B");
    fade = TransitionRoundFade::create(0.5f, b);
    kiln::director().replace(fade);
    h.tick();
    ASSERT_EQ(h.runningScene(), fade);
    // The picture's node exists even though its image could not be loaded.
    ASSERT_NE(picture(), nullptr);
    // Half of the 0.5 s duration, so the scenes have just swapped but the fade still runs.
    h.advance(0.25);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(h.runningScene(), fade);
    EXPECT_FALSE(kiln::input().isEnabled());
    h.advance(0.25 + 2.0 / 60);
    EXPECT_EQ(h.runningScene(), b);
    EXPECT_TRUE(kiln::input().isEnabled());
}

TEST_F(RoundFadeTest, PushAndPopGiveTheIncomingSceneTheStoredScale) {
    start();
    // Set after start(), so a came in at scale 1 and needs its 0.8 set by hand below.
    kiln::settings().setFloat("Scale_Ratio", 0.8f);
    // The leaving scene stops the actions of its own node, not those of its children.
    kiln::Node* child = kiln::Node::create();
    a->addChild(child);
    // An endless delay changes nothing on the node but stays counted as one running action.
    a->runAction(kiln::RepeatForever::create(kiln::Delay::create(1.f)));
    child->runAction(kiln::RepeatForever::create(kiln::Delay::create(1.f)));

    a->setScaleY(0.8f); // as it came in under the stored scale

    b = namedScene("B");
    const kiln::Retained<kiln::Scene> keptB(b); // looked at again once popped
    kiln::director().push(TransitionRoundFade::create(1.f, b));
    // No tick has run since the push, so the leaving scene is stopped and reset at once, not when
    // the fade enters.
    EXPECT_EQ(a->runningActionCount(), 0u);
    EXPECT_EQ(child->runningActionCount(), 1u);
    EXPECT_FLOAT_EQ(a->scaleY(), 1.f); // the leaving scene is back at 1
    // 62 frames: one for the fade to enter, 60 for its second, one for the switch to b.
    h.advance(1.0 + 2.0 / 60);
    ASSERT_EQ(h.runningScene(), b);
    EXPECT_FLOAT_EQ(b->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(b->scaleX(), 1.f);
    EXPECT_FLOAT_EQ(a->scaleY(), 1.f);

    // A plain pop with no fade still applies the stored scale to the returning scene.
    kiln::director().pop();
    h.tick();
    ASSERT_EQ(h.runningScene(), a);
    EXPECT_FLOAT_EQ(a->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(b->scaleY(), 1.f); // at 0.8 until it left
}

TEST_F(RoundFadeTest, AScaleRatioThatIsNotPositiveReadsAsOne) {
    start();
    // Used as they stand, 0 would flatten the scene and -2 would flip it upside down.
    for (float stored : {0.f, -2.f}) {
        kiln::settings().setFloat("Scale_Ratio", stored);
        kiln::Scene* next = namedScene("Next");
        kiln::director().replace(next);
        h.tick();
        ASSERT_EQ(h.runningScene(), next);
        EXPECT_EQ(next->scaleY(), 1.f) << stored;
    }
    // With no stored value at all the scale is also 1.
    kiln::settings().remove("Scale_Ratio");
    kiln::Scene* last = namedScene("Last");
    kiln::director().replace(last);
    h.tick();
    EXPECT_EQ(last->scaleY(), 1.f);
}
