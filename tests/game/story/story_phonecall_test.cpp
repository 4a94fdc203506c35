#include "story_fixture.hpp"

#include "menus/ExitPopup.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"
#include "story/Wrenly_StoryView.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/label.hpp"
#include "kiln/skeleton.hpp"
#include "kiln/sprite.hpp"

namespace {

// Each level's conversation as the scripts give it: the third line, the last line and when the
// hang-up comes, in seconds after the window has opened.
struct CallCase {
    int level;
    const char* thirdVoice;
    const char* lastVoice;
    double lastAt;
    double endAt;
};

constexpr CallCase kCalls[] = {
    {1, "There is a fan in my room and its not working properlyCan you Fix it_.mp3", "Okay.mp3", 31.28,
     31.78},
    {2, "There is some problem in my washing machine ,its isnt operating.mp3", "Okay see you then.mp3", 28.82,
     30.24},
    {3, "Stove plays an important role in my kitchen.mp3", "Thank you so much.mp3", 28.22, 29.97},
    {4, "Hi Jack here, there is  some problem with my refrigerator.mp3", "Okay see you then.mp3", 29.07,
     30.49},
    {5, "I have a fire truck and it was out.mp3", "See you.mp3", 26.24, 26.99},
    {6, "Do you repair air conditioners_.mp3", "Alright George, I will be at your service soon.mp3", 25.97,
     28.43},
};

// The window is open and the script starts 4 s in; "Recive_call" lasts 1.2 s in the content.
constexpr double kScriptStart = 4.0;
constexpr double kHalfAnswer = 0.6;

class PhoneCallTest : public StoryTest {
  protected:
    Wrenly_StoryView* startCall(int level) {
        whichLevel = level;
        start(&Wrenly_StoryView::createScene);
        return layer<Wrenly_StoryView>(Wrenly_StoryView::kClassName);
    }
    // The last time a file started playing, seconds after t0 (-1: never).
    double lastEffectAt(const std::string& file) const {
        double at = -1;
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) at = e.t - t0;
        return at;
    }
};

TEST_F(PhoneCallTest, EachLevelRingsAnswersAndPlaysItsScriptToTheToolBox) {
    for (const CallCase& c : kCalls) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        boot();
        Wrenly_StoryView* call = startCall(c.level);
        ASSERT_NE(call, nullptr);
        h.runUntilScene(Wrenly_Phase8_BoxView::kClassName, 45);

        EXPECT_NEAR(effectAt("telephone ring.mp3"), 1.0, kFrame);
        EXPECT_NEAR(effectAt("Hello_1.mp3"), kScriptStart, kFrame);
        EXPECT_NEAR(effectAt("Hello Wrenly repair shop How can I help you_.mp3"), kScriptStart + 0.85,
                    kFrame);
        EXPECT_NEAR(effectAt(c.thirdVoice), kScriptStart + 4.49, kFrame);
        EXPECT_NEAR(lastEffectAt(c.lastVoice), kScriptStart + c.lastAt, kFrame);

        // The ring stops half-way through the answer; the hang-up's red phone comes half-way through
        // the hero's last "Recive_call", with every sound stopped.
        std::vector<double> stops;
        for (const kiln::Event& e : h.effectStops())
            if (e.field("all")) stops.push_back(e.t - t0);
        ASSERT_GE(stops.size(), 2u);
        EXPECT_NEAR(stops.front(), 2.0 + kHalfAnswer, kFrame);
        EXPECT_NEAR(stops.back(), kScriptStart + c.endAt + kHalfAnswer, kFrame);

        // The window closes in 0.5 s, 0.5 s more, then the 1 s round fade.
        std::vector<double> boxes = switchesTo(Wrenly_Phase8_BoxView::kClassName);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0], kScriptStart + c.endAt + 1.0 + 1.0, 2 * kFrame);
    }
}

TEST_F(PhoneCallTest, ALaterBubblePartReplacesTheEarlierOneAndRestartsItsTimer) {
    // Level 2, line 5 (10.43 s into the script): the first part is meant for 2.3 s, the second
    // comes after 2 s and stays its own 2 s.
    Wrenly_StoryView* call = startCall(2);
    ASSERT_NE(call, nullptr);
    advanceTo(kScriptStart + 10.43 + 0.1);
    EXPECT_TRUE(call->view().customerBubble->isVisible());
    EXPECT_EQ(call->view().customerLabel->text(), "I usually wash my clothes everyday");
    advanceTo(kScriptStart + 10.43 + 2.0 + 0.1);
    EXPECT_EQ(call->view().customerLabel->text(), "in this machine, It never had");
    advanceTo(kScriptStart + 10.43 + 2.3 + 0.1);
    EXPECT_TRUE(call->view().customerBubble->isVisible()); // the first part's hide went with it
    EXPECT_FALSE(call->view().wrenlyBubble->isVisible());
}

TEST_F(PhoneCallTest, SkipWhileRingingSilencesTheRingAtOnceAndTheToolBoxFollowsTheFade) {
    Wrenly_StoryView* call = startCall(1);
    ASSERT_NE(call, nullptr);
    advanceTo(1.5);
    const unsigned ring = effectId("telephone ring.mp3");
    ASSERT_TRUE(kiln::audio().isPlaying(ring));
    h.tap(call->view().skipButton, 0);
    EXPECT_FALSE(kiln::audio().isPlaying(ring));
    EXPECT_FALSE(call->view().wrenlyBubble->isVisible());
    const double tapAt = h.now() - t0;
    h.runUntilScene(Wrenly_Phase8_BoxView::kClassName, 3);
    std::vector<double> boxes = switchesTo(Wrenly_Phase8_BoxView::kClassName);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0], tapAt + 1.0, 2 * kFrame);
}

TEST_F(PhoneCallTest, SkipDuringTheHangUpStillSwitchesOnce) {
    Wrenly_StoryView* call = startCall(5);
    ASSERT_NE(call, nullptr);
    // The hang-up starts 26.99 s into the script; the window's own switch would come 1 s later.
    advanceTo(kScriptStart + 26.99 + 0.3);
    h.tap(call->view().skipButton, 0);
    h.advance(4);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase8_BoxView::kClassName);
    EXPECT_EQ(switchesTo(Wrenly_Phase8_BoxView::kClassName).size(), 1u);
    // Only one tool box was built: the one that runs is the run's first and hides its Skip.
    auto* box = layer<Wrenly_Phase8_BoxView>(Wrenly_Phase8_BoxView::kClassName);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->view().skipButton->scaleX(), 0.f);
}

TEST_F(PhoneCallTest, CharactersThatCannotBeBuiltLeadToTheToolBoxDespiteTheMapsPendingSwitch) {
    whichLevel = 1;
    start([] {
        kiln::Scene* map = kiln::Scene::create();
        map->setClassName("LevelScreen");
        return map;
    });
    h.clearRecords();
    t0 = h.now();
    // The level map's way in: the scene is built inside its own round fade's request.
    kiln::setSkeletonFailure(true);
    kiln::Scene* call = Wrenly_StoryView::createScene();
    kiln::director().replace(TransitionRoundFade::create(0.5f, call));
    kiln::setSkeletonFailure(false);

    h.runUntilScene(Wrenly_Phase8_BoxView::kClassName, 4);
    std::vector<std::string> names = h.sceneNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], Wrenly_StoryView::kClassName);
    EXPECT_EQ(names[1], Wrenly_Phase8_BoxView::kClassName);
    EXPECT_NEAR(switchesTo(Wrenly_Phase8_BoxView::kClassName)[0], 0.5 + 1.0, 3 * kFrame);
    EXPECT_EQ(effectAt("telephone ring.mp3"), -1);
}

TEST_F(PhoneCallTest, TheMenuFreezesTheRingingTimelineAndNoResumesItWhereItStood) {
    Wrenly_StoryView* call = startCall(1);
    ASSERT_NE(call, nullptr);
    advanceTo(0.5);
    h.tap(call->view().menuButton, 0);
    ExitPopup* popup = nullptr;
    h.runUntil(
        [&] {
            for (kiln::Node* child : call->children())
                if ((popup = dynamic_cast<ExitPopup*>(child))) return true;
            return false;
        },
        1, "the pause popup");
    const double frozenAt = h.now() - t0;
    kiln::Retained<ExitPopup> held(popup); // it is released when it closes
    EXPECT_FLOAT_EQ(popup->scaleX(), 0.8f);
    h.advance(5);
    EXPECT_EQ(effectAt("telephone ring.mp3"), -1); // due at 1 s: nothing goes on

    h.tap(popup->noButton, 0);
    h.runUntil([&] { return held->parent() == nullptr; }, 1, "the popup to close");
    const double resumedAt = h.now() - t0;
    h.runUntil([&] { return effectAt("telephone ring.mp3") >= 0; }, 1, "the ring");
    EXPECT_NEAR(effectAt("telephone ring.mp3"), resumedAt + (1.0 - frozenAt), 2 * kFrame);
}

} // namespace
