// The pause popup over a small job scene: what the freeze holds, what "No" gives back and when,
// what "Yes" does on the way to the level map; a press whose scene leaves before it ends.
#include "menus/LevelScreen.hpp"
#include "popup_fixture.hpp"

#include "toolkit/MoreAppBTNCommon.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/input.hpp"
#include "kiln/label.hpp"

#include <algorithm>
#include <functional>

namespace {

std::size_t count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

} // namespace

TEST_F(PopupTest, NoResumesExactlyWhatTheFreezePausedAtTheRemainingTimes) {
    start(PopupHost::createScene);
    auto* host = layer<PopupHost>();
    ASSERT_NE(host, nullptr);
    host->held->pause(); // a node the scene holds back itself

    advanceTo(1.0);
    h.tap(host->pauseButton);
    h.tap(host->target); // the dispatcher is off during the press
    const double openAt = untilPopup(true);
    EXPECT_NEAR(openAt, 1.4, 4 * kFrame);
    EXPECT_EQ(host->targetTaps, 0);

    ExitPopup* p = popup();
    ASSERT_NE(p, nullptr);
    // The scene is frozen, the popup and everything under it run.
    EXPECT_TRUE(host->isPaused());
    EXPECT_TRUE(host->stepNode->isPaused());
    EXPECT_TRUE(h.runningScene()->isPaused());
    EXPECT_TRUE(p->wasPaused(host->stepNode));
    EXPECT_TRUE(host->held->isPaused());
    EXPECT_FALSE(p->wasPaused(host->held));
    for (kiln::Node* n : h.nodes()) {
        if (p == n || p->isAncestorOf(n)) {
            EXPECT_FALSE(n->isPaused());
        }
    }

    // The voice line that began during the press is held where it stood.
    const unsigned voice = sndVocal;
    ASSERT_TRUE(kiln::audio().effect(voice).has_value());
    EXPECT_EQ(kiln::audio().effect(voice)->file, PopupHost::kVoice);
    EXPECT_TRUE(kiln::audio().isPaused(voice));
    const double heard = kiln::audio().position(voice);
    EXPECT_NEAR(heard, openAt - PopupHost::kVoiceAt, 2 * kFrame);

    // Ten seconds with the popup open: nothing of the scene moves, no sound starts.
    const std::size_t effectsBefore = h.effects().size();
    const std::size_t switchesBefore = h.sceneSwitches().size();
    advanceTo(openAt + 10);
    EXPECT_EQ(host->steps, 0);
    EXPECT_EQ(host->timers, 0);
    EXPECT_EQ(h.effects().size(), effectsBefore);
    EXPECT_DOUBLE_EQ(kiln::audio().position(voice), heard);

    // The back key does nothing; a tap on the scene is swallowed.
    h.back();
    h.tick();
    h.tap(host->target);
    EXPECT_EQ(popup(), p);
    EXPECT_EQ(host->targetTaps, 0);
    EXPECT_EQ(h.sceneSwitches().size(), switchesBefore);

    // A double tap on "No": one answer, one close.
    h.clearRecords();
    const double noAt = h.now() - t0;
    h.tap(p->view().noButton);
    EXPECT_TRUE(kiln::audio().isPlaying(voice)); // the effects come back with the tap
    h.tap(p->view().noButton);
    const double closeAt = untilPopup(false);
    EXPECT_NEAR(closeAt - noAt, 0.4, 3 * kFrame);
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1u);
    EXPECT_EQ(javaCalls("adshow"), 1u);
    EXPECT_FALSE(host->isPaused());
    EXPECT_NEAR(kiln::audio().position(voice), heard + (closeAt - noAt), 2 * kFrame);

    // The pending steps run after what was left of them when the popup opened.
    advanceTo(closeAt + 5);
    EXPECT_EQ(host->steps, 1);
    EXPECT_EQ(host->timers, 1);
    EXPECT_NEAR(host->stepAt - t0, closeAt + (PopupHost::kStepAt - openAt), 3 * kFrame);
    EXPECT_NEAR(host->timerAt - t0, closeAt + (PopupHost::kTimerAt - openAt), 3 * kFrame);
    // The node paused before stays paused.
    EXPECT_TRUE(host->held->isPaused());
    EXPECT_EQ(host->heldSteps, 0);
    EXPECT_EQ(javaCalls("adshow"), 1u);
    EXPECT_EQ(javaCalls("showInterstitialAd"), 0u);

    // The scene takes touches again, and the menu opens a new popup.
    h.tap(host->target);
    EXPECT_EQ(host->targetTaps, 1);
    h.tap(host->pauseButton);
    untilPopup(true);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, NoLeavesTheBannerHiddenWhenTheSceneHidIt) {
    start(PopupHost::createScene);
    isBannerAdHide = true;
    advanceTo(1.0);
    h.tap(layer<PopupHost>()->pauseButton);
    untilPopup(true);
    h.tap(popup()->view().noButton);
    untilPopup(false);
    EXPECT_EQ(javaCalls("adshow"), 0u);
}

TEST_F(PopupTest, YesShowsTheBannerThenTheAdAndTheMapWithTheSceneDeafOnTheWayOut) {
    start(PopupHost::createScene);
    auto* host = layer<PopupHost>();
    advanceTo(1.0);
    h.tap(host->pauseButton);
    untilPopup(true);
    h.clearRecords();

    const double yesAt = h.now() - t0;
    h.tap(popup()->view().yesButton);
    h.tap(popup()->view().yesButton); // the second tap of a double tap is lost
    h.runUntil([&] { return javaCalls("adshow") > 0; }, 1.0, "the banner");
    EXPECT_NEAR(h.now() - t0 - yesAt, 0.4, 3 * kFrame);
    // Resumed for the last 0.1 s, but no touch reaches it, and the popup takes no second answer.
    EXPECT_FALSE(host->isPaused());
    h.tap(host->target, 0.01);
    EXPECT_EQ(host->targetTaps, 0);
    h.tap(popup()->view().yesButton, 0.01);

    h.runUntil([&] { return javaCalls("showInterstitialAd") > 0; }, 1.0, "the advertisement");
    EXPECT_NEAR(h.now() - t0 - yesAt, 0.5, 4 * kFrame);
    h.runUntilScene(LevelScreen::kClassName, 1.0);
    EXPECT_NEAR(h.now() - t0 - yesAt, 0.6, 5 * kFrame);
    EXPECT_EQ(javaCalls("showInterstitialAd"), 1u);
    EXPECT_EQ(count(h.sceneNames(), LevelScreen::kClassName), 1u);
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1u);
    EXPECT_EQ(h.sceneStack(), std::vector<std::string>{LevelScreen::kClassName});
}

TEST_F(PopupTest, TheRowLeavesTheThirdPlaceToNoUntilTheMoreAppsButtonShows) {
    start(PopupHost::createScene);
    advanceTo(1.0);
    h.tap(layer<PopupHost>()->pauseButton);
    untilPopup(true);
    ExitPopup* p = popup();
    h.advance(1);
    EXPECT_EQ(p->view().panel->position(), kiln::Vec2(0, -20));
    EXPECT_EQ(p->view().yesButton->position(), kiln::Vec2(745, 520));
    EXPECT_EQ(p->view().noButton->position(), kiln::Vec2(887 + 140, 520));
    EXPECT_EQ(p->view().moreAdsButton->position(), ExitPopup::kParked);
    EXPECT_EQ(p->view().question->text(), "Are You Sure You Want To Exit?");
    ASSERT_NE(p->moreApps(), nullptr);
    EXPECT_EQ(MoreBTNExit, p->moreApps());
    EXPECT_EQ(p->moreApps()->imgMoreAppBTN->position(), kiln::Vec2(1020, 520));
    EXPECT_TRUE(p->isUpdateScheduled());

    p->moreApps()->imgMoreAppBTN->setVisible(true); // as when its picture arrives
    h.tick();
    EXPECT_EQ(p->view().noButton->position(), kiln::Vec2(887, 520));
    EXPECT_FALSE(p->isUpdateScheduled());

    // The global does not outlive the popup.
    h.tap(p->view().noButton);
    untilPopup(false);
    h.tick();
    EXPECT_EQ(MoreBTNExit, nullptr);
}

TEST_F(PopupTest, APopupWithoutAHostFreezesNothing) {
    start(PopupHost::createScene);
    ExitPopup* loose = ExitPopup::create();
    ASSERT_NE(loose, nullptr);
    loose->PauseMethod();
    EXPECT_EQ(loose->freezeRoot(), nullptr);
    EXPECT_TRUE(loose->frozenNodes().empty());
    advanceTo(PopupHost::kStepAt + 0.1);
    EXPECT_EQ(layer<PopupHost>()->steps, 1);
}

// The host's scene switched away 0.1 s into the 0.4 s press of its menu button: no popup lands on
// the scene that is covered or gone, and input is on again once the next scene shows.
TEST_F(PopupTest, APressCutShortByASceneSwitchOpensNoPopupAndGivesInputBack) {
    const struct {
        const char* name;
        void (*leave)();
    } cases[] = {
        {"push behind a round fade", [] { pushBehind<TransitionRoundFade>(1.f, PopupHost::createScene()); }},
        {"plain push", [] { kiln::director().push(PopupHost::createScene()); }},
        {"replace behind a round fade",
         [] { replaceBehind<TransitionRoundFade>(1.f, PopupHost::createScene()); }},
        {"plain pop", [] { kiln::director().pop(); }},
    };
    std::function<bool(const kiln::Node*)> holdsPopup = [&](const kiln::Node* n) {
        if (dynamic_cast<const ExitPopup*>(n)) return true;
        return std::any_of(n->children().begin(), n->children().end(), holdsPopup);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        kiln::director().replace(kiln::Scene::create());
        h.tick(2);
        kiln::director().push(PopupHost::createScene());
        h.tick();
        PopupHost* host = layer<PopupHost>();
        ASSERT_NE(host, nullptr);
        h.advance(1.0);
        h.tap(host->pauseButton); // the finger rests 0.05 s
        h.advance(0.05);
        ASSERT_FALSE(kiln::input().isEnabled());
        c.leave();
        h.advance(2.0);
        for (const kiln::Scene* scene : kiln::director().stack())
            EXPECT_FALSE(holdsPopup(scene)) << scene->className();
        EXPECT_TRUE(kiln::input().isEnabled());
    }
}
