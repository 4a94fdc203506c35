/*
 * Drives the toolkit's actions, sprite helpers, guards and touch pause on live nodes, then reads
 * the result back from the nodes, the skeleton, the audio or the listener. Most tests hang their
 * nodes on the fixture's `stage`, start something, and let the harness `h` move the game clock on.
 * Effects land on frames, so timed checks look about one kFrame to either side of the due moment,
 * counted from a `t0` taken before the start. Files that the tests name but the game lacks are
 * announced through allowMissing first. The check of `numbered` is plain string work and needs no
 * fixture.
 */
#include "toolkit_fixture.hpp"

#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/ScreenLayer.hpp"

#include "kiln/actions.hpp"
#include "kiln/content.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"
#include "kit/log_faults.hpp"

namespace {

// A skeleton of our own: "Tap" lasts 0.5 s, "Idle" 2 s; one slot besides the root's.
kiln::SkeletonNode* makeSkeleton() {
    // The last key of each animation sets its length: keys at 0 and 0.5 make "Tap" 0.5 s long. The
    // times checked in the tests below depend on these keys.
    static const char* json = R"({
        "skeleton": {"spine": "3.8"},
        "bones": [{"name": "root"}],
        "slots": [{"name": "Tool_Box", "bone": "root"}, {"name": "Hat", "bone": "root"}],
        "animations": {
            "Tap": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 0.5}]}}},
            "Idle": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 2.0}]}}}
        }})";
    auto data = kiln::SkeletonData::parse(json, "Toolkit.json", 1.f);
    // A failed parse comes back as null, so the tests assert on the result before they use it.
    return data ? kiln::SkeletonNode::createWithData(data) : nullptr;
}

} // namespace

using ActionsTest = ToolkitTest;

TEST_F(ActionsTest, TagAndZOrderChangeExactlyWhereTheSequenceReachesThem) {
    kiln::Node* a = kiln::Node::create();
    kiln::Node* b = kiln::Node::create();
    // Both children get z 1, so `b`, added second, is drawn in front of `a`. That makes the later
    // move of `a` to the end of the children a real change.
    stage->addChild(a, 1);
    stage->addChild(b, 1);
    a->setTag(7);
    int seenTag = 0;
    std::size_t seenIndex = 0;
    // The callback sits in the same sequence right behind the two changes, so it records what a
    // following action sees. `seenIndex` tells three outcomes apart: 0 if the callback never ran,
    // 1 if `a` is the last child, 2 if it is not.
    a->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), CCTagChange::create(-1),
                                        CCZorderLocal::create(5u), kiln::Callback::create([&] {
                                            seenTag = a->tag();
                                            seenIndex = stage->children().back() == a ? 1 : 2;
                                        })));
    const double t0 = h.now();
    // One frame before the delay ends, neither the tag nor the z order may have changed.
    advanceTo(t0, 1.0 - kFrame);
    EXPECT_EQ(a->tag(), 7);
    EXPECT_EQ(a->localZ(), 1);
    advanceTo(t0, 1.0 + kFrame);
    EXPECT_EQ(seenTag, -1);
    EXPECT_EQ(a->localZ(), 5);
    EXPECT_EQ(seenIndex, 1u); // drawn in front of b now
    EXPECT_EQ(CCTagChange::create(-1)->getFileName(), -1);
}

TEST_F(ActionsTest, SoundActionIsCutWhenItsTimeRunsOutOrItsNodeStops) {
    test_kit::allowMissing({"hum.mp3", "other.mp3"}); // looping sounds of the test's own
    // 0.52 s of a sound that lasts 1.4 s.
    stage->runAction(kiln::Sequence::create(CCSoundAction::create("unbelievable.mp3", 0.52f, 0),
                                            kiln::Delay::create(1.f)));
    h.tick();
    const std::vector<kiln::EffectInfo> started = kiln::audio().activeEffects();
    ASSERT_EQ(started.size(), 1u);
    const unsigned id = started[0].id;
    // The position must stand near 0.52 s. A sound left to play out would have gone on to 1.4 s.
    h.advance(0.52 + kFrame);
    EXPECT_EQ(kiln::audio().effect(id)->state, kiln::EffectState::Stopped);
    EXPECT_NEAR(kiln::audio().effect(id)->position, 0.52, 2 * kFrame);

    // A looping one, stopped with all of its node's actions.
    kiln::Node* machine = kiln::Node::create();
    stage->addChild(machine);
    // The last argument chooses looping: 1 here, 0 for the sounds that play once.
    CCSoundAction* hum = CCSoundAction::create("hum.mp3", 10.f, 1);
    machine->runAction(hum);
    h.advance(1.0);
    const unsigned humId = hum->getID(); // the action is released once stopped
    ASSERT_TRUE(kiln::audio().isPlaying(humId));
    EXPECT_TRUE(kiln::audio().effect(humId)->loop);
    machine->stopAllActions();
    EXPECT_FALSE(kiln::audio().isPlaying(humId));

    // A sound shorter than the action has ended on its own; the stop leaves others alone.
    const unsigned other = kiln::audio().playEffect("other.mp3", true);
    // The sound ends at 0.8 s but the action runs to 2 s, so its stop comes when there is nothing
    // of its own left to stop. Waiting 2.2 s takes the test past that point.
    stage->runAction(CCSoundAction::create("wow.mp3", 2.f, 0)); // 0.8 s
    h.advance(2.2);
    EXPECT_TRUE(kiln::audio().isPlaying(other));
}

TEST_F(ActionsTest, SetThenAddAnimationPlaysTheFirstOnceThenTheSecondInALoop) {
    kiln::SkeletonNode* hero = makeSkeleton();
    ASSERT_NE(hero, nullptr);
    stage->addChild(hero);
    // The actions run on another node: the skeleton they act on is the one they were given.
    std::string name = "Tap";
    stage->runAction(kiln::Sequence::create(CCSetAnimation::create(hero, name, false),
                                            CCAddAnimation::create(hero, "Idle", true)));
    name = "Idle"; // the action keeps its own copy
    h.tick();
    h.tick();
    ASSERT_NE(hero->current(0), nullptr);
    EXPECT_EQ(hero->current(0)->animationName(), "Tap");
    EXPECT_FALSE(hero->current(0)->loop());
    // 0.6 s is past the 0.5 s of "Tap", so the queued animation has taken over.
    h.advance(0.6);
    EXPECT_EQ(hero->current(0)->animationName(), "Idle");
    EXPECT_TRUE(hero->current(0)->loop());
    // A further 4.5 s covers more than two passes of the 2 s "Idle", which could not still be
    // running as a loop if it had been queued to play once.
    h.advance(4.5);
    EXPECT_EQ(hero->current(0)->animationName(), "Idle");
}

TEST_F(ActionsTest, SkeletonQueries) {
    kiln::SkeletonNode* hero = makeSkeleton();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(GetAnimationDuration(hero, "Idle"), 2.f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(hero, "Tap"), 0.5f);
    // An unknown animation and a null skeleton both give a length of 0.
    EXPECT_EQ(GetAnimationDuration(hero, "Dance"), 0.f);
    EXPECT_EQ(GetAnimationDuration(nullptr, "Idle"), 0.f);

    HideSlot(hero, "Tool_Box");
    HideSlot(hero, "NoSuchSlot"); // ignored
    // Hiding works through the slot's alpha, and the neighbouring slot must keep its own.
    EXPECT_EQ(hero->findSlot("Tool_Box")->color.a, 0.f);
    EXPECT_EQ(hero->findSlot("Hat")->color.a, 1.f);

    hero->setAnimation(0, "Tap", false);
    EXPECT_TRUE(CompareRunningAnimation(hero, "Tap"));
    EXPECT_FALSE(CompareRunningAnimation(hero, "Idle"));
}

TEST_F(ActionsTest, BusyGuardRefusesUntilItsDelayEndsAndLeavesTagMinusOne) {
    kiln::Sprite* button = createSprite(stage, "Indication_Hand.png", 100.f, 100.f);
    button->setTag(7);
    const double t0 = h.now();
    EXPECT_TRUE(spriteTouchOFF(button, 2));
    EXPECT_EQ(button->tag(), TagBusy);
    advanceTo(t0, 1.0);
    // This refused call must not restart the delay: counted from here it would end at 3 s, yet the
    // button has to be free just after 2 s.
    EXPECT_FALSE(spriteTouchOFF(button, 2));
    EXPECT_FALSE(spriteTouch(button));
    advanceTo(t0, 2.0 + kFrame);
    EXPECT_EQ(button->tag(), -1); // not the 7 it had
    EXPECT_TRUE(spriteTouch(button));
    // The -1 left behind counts as free, so the guard can be taken again.
    EXPECT_TRUE(spriteTouchOFF(button, 2));
    EXPECT_FALSE(spriteTouchOFF(nullptr, 1));
}

TEST_F(ActionsTest, TapPulseEndsAtTheDesignScaleWhateverItStartedFrom) {
    kiln::Sprite* button = createSprite(stage, "Indication_Hand.png", 100.f, 100.f);
    button->setScale(0.8f);
    TapEffect(button);
    // Partway through, the pulse is above 1. By 0.5 s it has finished at POSAVG() and not at the
    // 0.8 set before it.
    h.advance(0.2);
    EXPECT_GT(button->scaleX(), 1.f);
    h.advance(0.3);
    EXPECT_EQ(button->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(button->scaleX(), POSAVG());
    EXPECT_FLOAT_EQ(button->scaleY(), POSAVG());
}

TEST_F(ActionsTest, CreateSpriteAndLabelPlaceScaleAndAdd) {
    kiln::Sprite* plain = createSprite(stage, "Indication_Hand.png", 10.f, 20.f);
    kiln::Sprite* deep = createSprite(stage, "Round_Indication.png", kiln::Vec2(30.f, 40.f), 7);
    EXPECT_EQ(plain->parent(), stage);
    EXPECT_EQ(plain->position(), kiln::Vec2(10, 20));
    EXPECT_EQ(plain->localZ(), 0);
    EXPECT_EQ(plain->anchor(), kiln::Vec2(0.5f, 0.5f));
    EXPECT_EQ(plain->scaleX(), POSX());
    EXPECT_EQ(plain->scaleY(), POSY());
    EXPECT_EQ(deep->localZ(), 7);
    EXPECT_EQ(deep->position(), kiln::Vec2(30, 40));

    kiln::Label* label = createLabel(stage, "Yes", "Fonts/Bold.ttf", 40.f, 50.f, 60.f, {255, 255, 255}, 12);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), stage);
    // The call passes the tag 12 but no z order or anchor: z 1 and the anchor (0.5, 0.7) come from
    // createLabel.
    EXPECT_EQ(label->localZ(), 1);
    EXPECT_EQ(label->tag(), 12);
    EXPECT_EQ(label->anchor(), kiln::Vec2(0.5f, 0.7f));
    EXPECT_EQ(label->position(), kiln::Vec2(50, 60));
    EXPECT_EQ(label->textColor(), (kiln::Color4{255, 255, 255, 255}));
    EXPECT_EQ(label->text(), "Yes");
}

TEST_F(ActionsTest, AMissingPictureStillGivesASpriteThatTakesNoTouch) {
    test_kit::allowMissing({"No_Such_Picture.png"});
    kiln::content().setStrict(true);
    kiln::Sprite* missing = createSprite(stage, "No_Such_Picture.png", 10.f, 20.f, 3);
    // Strict mode goes off before the first ASSERT, because a failing ASSERT leaves the test at
    // once and would skip the reset.
    kiln::content().setStrict(false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->parent(), stage);
    EXPECT_EQ(missing->localZ(), 3);
    EXPECT_EQ(missing->contentSize(), kiln::Size());
    // With a zero content size the box holds no point, not even the sprite's own position.
    EXPECT_FALSE(missing->boundingBox().containsPoint({10.f, 20.f}));
}

// The names are built for any length (a long folder prefix is not cut) and without a "%d" the
// pattern is kept as it is rather than read past its end.
TEST(NumberedTest, FillsTheFirstPlaceholderOnly) {
    // With "_7.png" added the expected name is 126 characters long.
    const std::string longStem(120, 'x');
    const struct {
        std::string pattern;
        int n;
        std::string name;
    } cases[] = {
        {"LS_Car_%d.png", 2, "LS_Car_2.png"}, {"0:0%d", 5, "0:05"},
        {"p2_Fan_%d.png", 0, "p2_Fan_0.png"}, {"Ph4_Screw_%d_%d.png", 12, "Ph4_Screw_12_%d.png"},
        {"Plain.png", 3, "Plain.png"},        {longStem + "_%d.png", 7, longStem + "_7.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbered(c.pattern.c_str(), c.n), c.name) << c.pattern;
}

// A screen's touch pause: a second pause before the first ends replaces it, so touch comes back
// only when the later one runs out; the switches leave a screen without listeners alone.
TEST_F(ActionsTest, ASecondTouchPauseReplacesThePendingSwitchOn) {
    // The handlers do nothing, since the test looks at whether the listener is enabled and not at
    // touches delivered.
    struct Screen : ScreenLayer {
        bool onTouchesBegan(kiln::Touch*, kiln::TouchEvent*) { return true; }
        void onTouchesMoved(kiln::Touch*, kiln::TouchEvent*) {}
        void onTouchesEnded(kiln::Touch*, kiln::TouchEvent*) {}
    };
    auto* bare = kiln::makeAuto<Screen>();
    stage->addChild(bare);
    bare->TouchMethod(0.5f);
    bare->EnabledKeyBack(0.f);
    bare->DisableKeyBack();
    // Waiting 1 s lets the switch-on due at 0.5 s run too, on a layer that has no listener.
    advanceTo(h.now(), 1.0);

    auto* screen = kiln::makeAuto<Screen>();
    stage->addChild(screen);
    screen->touchListener = listenForTouches(screen);
    ASSERT_NE(screen->touchListener, nullptr);
    const double t0 = h.now();
    screen->TouchMethod(1.f);
    EXPECT_FALSE(screen->touchListener->isEnabled());
    advanceTo(t0, 0.5);
    // The first pause would end at 1 s; this one, begun at 0.5 s for 2 s, ends at 2.5 s. The
    // listener still being off at 1.5 s shows that the first switch-on was dropped.
    screen->TouchMethod(2.f);
    advanceTo(t0, 1.5);
    EXPECT_FALSE(screen->touchListener->isEnabled());
    advanceTo(t0, 2.5 + kFrame);
    EXPECT_TRUE(screen->touchListener->isEnabled());
}
