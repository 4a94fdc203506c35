#include "story_fixture.hpp"

#include "story/SpeakingCharacters.hpp"

#include "kiln/label.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

class SpeakingTest : public StoryTest {
  protected:
    void SetUp() override {
        StoryTest::SetUp();
        start([] {
            kiln::Scene* scene = kiln::Scene::create();
            scene->setClassName("SpeakingStage");
            return scene;
        });
        stage = h.runningScene();
    }
    kiln::Node* stage = nullptr;
};

TEST_F(SpeakingTest, ACycleWrapsToItsFirstNameAndTheCounterGoesOn) {
    constexpr const char* lips[] = {"Lipsing", "Lipsing1", "Lipsing2"};
    struct Case {
        int counter;
        const char* name;
        int after;
    };
    // A counter left at 3 by a longer cycle wraps to the first name and becomes 1.
    const Case cases[] = {{0, "Lipsing", 1}, {2, "Lipsing2", 3}, {3, "Lipsing", 1}, {7, "Lipsing", 1}};
    for (const Case& c : cases) {
        int counter = c.counter;
        EXPECT_STREQ(NextInCycle(lips, counter), c.name) << c.counter;
        EXPECT_EQ(counter, c.after) << c.counter;
    }
}

TEST_F(SpeakingTest, OnlyAnEntryThatHasPlayedThroughPassesTheTrackEndTest) {
    kiln::SkeletonNode* hero = kiln::SkeletonNode::create("Wrenly.json", "Wrenly.atlas", 1.f);
    ASSERT_NE(hero, nullptr);
    stage->addChild(hero);
    EXPECT_FALSE(TrackPlayedThrough(hero)); // no track yet
    EXPECT_FALSE(TrackPlayedThrough(nullptr));

    hero->setAnimation(0, "Recive_call", true); // 1.2 s in the content, looping
    h.advance(1.0);
    EXPECT_FALSE(TrackPlayedThrough(hero));
    h.advance(0.3);
    EXPECT_TRUE(TrackPlayedThrough(hero));
    h.advance(1.2); // a loop passes for good once its first pass is over
    EXPECT_TRUE(TrackPlayedThrough(hero));

    QueueAnimation(hero, "Idle");
    h.advance(1.3); // the queued one-shot starts at the end of the loop's pass
    ASSERT_NE(hero->current(0), nullptr);
    EXPECT_EQ(hero->current(0)->animationName(), "Idle");
    EXPECT_FALSE(TrackPlayedThrough(hero));
}

TEST_F(SpeakingTest, ABubbleShowsItsTextForItsSecondsAndANewTextRestartsTheTimer) {
    SpeechBubble bubble = createSpeechBubble(stage, {245, 666}, 100, true);
    ASSERT_NE(bubble.label, nullptr);
    EXPECT_FALSE(bubble.bubble->isVisible());
    EXPECT_TRUE(bubble.bubble->isFlippedX());
    EXPECT_EQ(bubble.label->text(), "hiiii");
    EXPECT_EQ(bubble.label->overflow(), kiln::Overflow::Shrink);

    bubble.show("Hello!", 0.f, 0.f, 0.f);
    EXPECT_TRUE(bubble.bubble->isVisible());
    h.tick();
    EXPECT_FALSE(bubble.bubble->isVisible()); // 0 s: gone on the next frame

    const kiln::Size box = bubble.bubble->contentSize();
    bubble.show("first", 1.f, 0.f, 10.f);
    EXPECT_EQ(bubble.label->position(), kiln::Vec2(box.width / 2, box.height / 2 - 40));
    h.advance(0.6);
    bubble.show("second", 1.f, 0.f, 0.f);
    EXPECT_EQ(bubble.label->text(), "second");
    h.advance(0.6);
    EXPECT_TRUE(bubble.bubble->isVisible()); // the first call's second ran out, the second's did not
    h.advance(0.5);
    EXPECT_FALSE(bubble.bubble->isVisible());
}

} // namespace
