// The splash and the title screen played through the harness on the virtual clock: the splash's
// half second, the title's entrance, voice and music at their times, the switches, the hero, the
// privacy link, the back key, and the play button's road to the level map.
#include "game/shell/shell_fixture.hpp"
#include "menus/SplashScreen.hpp"

#include "menus/LevelScreen.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "play/player.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/MenuRecipes.hpp"
#include "shell/Config.hpp"
#include "shell/Globals.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <algorithm>
#include <fstream>

namespace {

// One frame at 60 per second, in seconds. The time checks allow a few of these because an event
// can only land on a tick.
constexpr double kFrame = 1.0 / 60;

// Returns int so that the result compares with plain literals without a signedness warning.
int count(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

} // namespace

// Boots the game for each test and measures time from the title's arrival. `title` points into the
// running scene and is not refreshed when another scene comes in, so tests that rebuild the screen
// call layer() again.
class TitleTest : public ShellTest {
  protected:
    // The config file name is cleared first, because a test may have pointed it at a scratch file.
    // The base class's own TearDown has to be called by hand since this one overrides it.
    void TearDown() override {
        setConfigFile("");
        ShellTest::TearDown();
    }

    // Boots and plays until the title screen runs; `start` is then the time it came in.
    void toTitle(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        // The 2 s budget leaves ample room for the splash's half second.
        h.runUntilScene(Wrenly_MainScreen::kClassName, 2.0);
        start = h.now();
        title = layer();
        ASSERT_NE(title, nullptr);
    }

    // Looks through the direct children of the running scene. The result is null while the splash
    // or a transition runs, since neither holds this layer.
    Wrenly_MainScreen* layer() const {
        kiln::Scene* scene = h.runningScene();
        if (!scene) return nullptr;
        for (kiln::Node* child : scene->children())
            if (auto* l = dynamic_cast<Wrenly_MainScreen*>(child)) return l;
        return nullptr;
    }

    // Plays until `seconds` after the title screen came in.
    void at(double seconds) {
        // Time only moves forward: a moment already past is a no-op, so the calls within a test
        // must go in rising order. With `start` at 0.6, at(2.2) plays on to 2.2 + 0.6 = 2.8 on the
        // harness clock.
        if (h.now() < start + seconds) h.advance(start + seconds - h.now());
    }

    // Gives -1 when nothing matches. A caller that subtracts `start` then gets a negative time,
    // which fails its check instead of passing by chance.
    double firstTime(const std::string& kind, const std::string& field, const std::string& value) const {
        for (const auto& e : h.record().of(kind))
            if (e.text(field) == value) return e.t;
        return -1;
    }

    // The exact comparison of doubles works because callers ask only for 0 and 1, which are
    // represented exactly.
    std::vector<double> volumeTimes(const std::string& channel, double value) const {
        std::vector<double> times;
        for (const auto& e : h.volumes())
            if (e.text("channel") == channel && e.number("value") == value) times.push_back(e.t);
        return times;
    }

    int javaCalls(const std::string& method) const {
        int n = 0;
        for (const auto& e : h.javaCalls())
            n += e.text("method") == method;
        return n;
    }

    double start = 0;
    Wrenly_MainScreen* title = nullptr;
};

TEST_F(TitleTest, SplashGivesWayToTheTitleAfterHalfASecondWithoutTransition) {
    boot();
    h.tick();
    ASSERT_EQ(h.runningClassName(), SplashScreen::kClassName);
    ASSERT_NE(h.nodeWithPicture("Splash.png"), nullptr);
    const double splashAt = firstTime("scene", "name", SplashScreen::kClassName);
    h.runUntilScene(Wrenly_MainScreen::kClassName, 2.0);
    const auto switches = h.sceneSwitches();
    // Stops the test here if the title's entry is missing, because index 1 is read next.
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].text("via"), "replace");
    // The wait may end up to one frame off; the extra 1e-6 absorbs rounding in the sum of frame
    // times.
    EXPECT_NEAR(switches[1].t - splashAt, 0.5, kFrame + 1e-6);
    EXPECT_GE(count(h.record().texts("java", "method"), "hideMore"), 1);
}

TEST_F(TitleTest, VoiceAndMusicStartOneSecondInAndTheEntranceRunsOnTime) {
    toTitle();
    // Just short of the 1 s mark, so the scales must still be exactly 0 and no sound may have
    // begun.
    at(0.95);
    EXPECT_EQ(count(h.effectFiles(), "orwin tha wrenly.mp3"), 0);
    EXPECT_TRUE(h.musicFiles().empty());
    EXPECT_EQ(title->view().titleBoard->scale(), 0.f);
    EXPECT_EQ(title->view().sprPlay->scale(), 0.f);
    EXPECT_EQ(title->view().sprMusic->scale(), 0.f);

    at(1.05);
    EXPECT_FLOAT_EQ(title->view().titleDismiss->positionY(), 827.f); // drops in from 2 s
    const double voice = firstTime("effect", "file", "orwin tha wrenly.mp3");
    EXPECT_NEAR(voice - start, 1.0, 2 * kFrame);
    EXPECT_NEAR(firstTime("music", "file", "main screen.mp3") - start, 1.0, 2 * kFrame);
    EXPECT_EQ(kiln::audio().backgroundMusic(), "main screen.mp3");
    EXPECT_TRUE(kiln::audio().backgroundMusicLoops());
    // Every effect is stopped just before the voice.
    bool stopAll = false;
    // An event counts as a stop of everything when it has an "all" field, whatever the field's
    // value.
    for (const auto& e : h.effectStops())
        stopAll |= e.field("all") != nullptr;
    EXPECT_TRUE(stopAll);
    EXPECT_EQ(count(h.record().texts("java", "method"), "mainScreenTrue"), 1);

    at(2.2); // board 0.5 s, play button 1.1 s after its 1 s wait, switches by 1.0 s of the entrance
    EXPECT_FLOAT_EQ(title->view().titleBoard->scale(), 1.f);
    EXPECT_FLOAT_EQ(title->view().titleName->scale(), 1.f);
    EXPECT_FLOAT_EQ(title->view().sprPlay->scale(), 1.f);
    EXPECT_FLOAT_EQ(title->view().sprMusic->scale(), 1.f);
    EXPECT_FLOAT_EQ(title->view().sprVoice->scale(), 1.f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(title->view().titlePipe[i]->opacity(), 255) << i;
    EXPECT_EQ(title->view().titlePipe[3]->opacity(), 0); // no entrance shows pipe 4
    EXPECT_FLOAT_EQ(title->view().sprShutter->scaleY(), 1.f);
    EXPECT_FLOAT_EQ(title->view().sprCar->positionX(), 1300.f);

    // The parts that drop in from 2 s have reached their resting places by now.
    at(3.2);
    EXPECT_FLOAT_EQ(title->view().titleDismiss->positionY(), 550.f);
    EXPECT_FLOAT_EQ(title->view().titleScrew2->positionY(), 675.f);

    at(5.05); // shutter rolls up from 3 s to 5 s, the van drives in from 3.5 s to 4.5 s
    // Near zero a relative float comparison leaves almost no slack, so this one uses an absolute
    // tolerance.
    EXPECT_NEAR(title->view().sprShutter->scaleY(), 0.f, 1e-4);
    EXPECT_FLOAT_EQ(title->view().sprCar->positionX(), 913.f);
    EXPECT_EQ(h.runningClassName(), Wrenly_MainScreen::kClassName);
}

TEST_F(TitleTest, NarrowLayoutSqueezesTheLayerAndShiftsTheGarage) {
    toTitle(play::kNarrowFrame);
    // The layer is narrowed to 0.8 while the background is widened to 1.3, which comes to 1.04
    // across, so the picture still covers its full width.
    EXPECT_FLOAT_EQ(title->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(title->view().sprBG->scaleX(), 1.3f);
    // Garage parts move right by 130 and the switch moves left by 130, in layer coordinates before
    // the squeeze: the shutter goes from 926 to 1056, the music switch from 60 to -70.
    EXPECT_FLOAT_EQ(title->view().sprShutter->positionX(), 926.f + 130.f);
    EXPECT_FLOAT_EQ(title->view().sprMusic->positionX(), 60.f - 130.f);
    // The van's drive ends at 4.5 s, so it stands still here.
    at(5);
    EXPECT_FLOAT_EQ(title->view().sprCar->positionX(), 913.f + 130.f);
}

// The two switches: a tap flips the global, the volume and the picture; a second tap within 1 s is
// refused; both are on again after a restart.
struct SwitchCase {
    const char* name;
    // Selects both the sprite to tap and the global to watch.
    bool music;
    // The channel name as the volume events carry it.
    const char* channel;
    const char* offPicture;
    const char* onPicture;
};

class SwitchTest : public TitleTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, FlipsOncePerSecondAndTouchesOnlyTheGlobalAndTheVolume) {
    const SwitchCase& c = GetParam();
    toTitle();
    at(2.2);
    const kiln::Sprite* button = c.music ? title->view().sprMusic : title->view().sprVoice;
    // A reference, not a copy, so that every check below reads the global as it is at that moment.
    const int& flag = c.music ? music : effects;
    // Taken before the first tap, so that writes made while booting do not count against the
    // switch.
    const auto settingsBefore = h.settingWrites().size();

    h.tap(button);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(button->pictureName(), c.offPicture);
    // Exactly one change to 0 so far; volumeTimes covers the whole record, not just the last tap.
    EXPECT_EQ(volumeTimes(c.channel, 0).size(), 1u);
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1);

    h.advance(0.3);
    h.tap(button); // within 1 s: refused
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(button->pictureName(), c.offPicture);
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1);

    // More than 1.3 s have now passed since the accepted tap, which is beyond the 1 s guard.
    h.advance(1.0);
    h.tap(button);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(button->pictureName(), c.onPicture);
    EXPECT_EQ(volumeTimes(c.channel, 1).size(), 1u);

    // This third flip leaves the global at 0 on purpose: the 1 found after the restart then has to
    // come from a reset and cannot be a leftover.
    h.advance(1.1);
    h.tap(button);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(h.settingWrites().size(), settingsBefore); // nothing is stored

    // `title` and `button` belong to the screen from before the restart, so the checks that follow
    // go through layer().
    restart();
    h.runUntilScene(Wrenly_MainScreen::kClassName, 2.0);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(layer()->view().sprMusic->pictureName(), "UI_sound_on.png");
    EXPECT_EQ(layer()->view().sprVoice->pictureName(), "UI_micon.png");
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(SwitchCase{"Music", true, "music", "UI_sound_off.png", "UI_sound_on.png"},
                      SwitchCase{"Voice", false, "effects", "UI_micoff.png", "UI_micon.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, SwitchPicturesFollowTheGlobalsWhenTheScreenIsBuilt) {
    toTitle();
    // The globals must change before createScene(), because the test is about the pictures chosen
    // while the screen is being built.
    music = 0;
    effects = 0;
    kiln::director().replace(Wrenly_MainScreen::createScene());
    h.tick();
    Wrenly_MainScreen* again = layer();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->view().sprMusic->pictureName(), "UI_sound_off.png");
    EXPECT_EQ(again->view().sprVoice->pictureName(), "UI_micoff.png");
}

TEST_F(TitleTest, PlayTapLeavesOneSecondLaterThroughTheRoundFade) {
    toTitle();
    at(2.5);
    h.tap(title->view().sprPlay);
    // The tap returns after holding the finger down for kTapHold, so the moment of the touch lies
    // that much earlier.
    const double tapped = h.now() - play::Harness::kTapHold;
    EXPECT_TRUE(isPlayTap);
    EXPECT_FALSE(title->touchListener->isEnabled());
    EXPECT_GT(title->view().sprBG->runningActionCount(), 0u); // the 2 s busy gate
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1);
    EXPECT_GE(count(h.record().texts("java", "method"), "hideMore"), 1);

    h.tap(title->view().sprPlay); // a second tap changes nothing
    EXPECT_EQ(count(h.effectFiles(), "Other button.mp3"), 1);
    h.tick(2);
    EXPECT_EQ(count(h.effectFiles(), "particleSound.mp3"), 1); // the sparkle at the touch

    // While a transition plays, it is itself the running scene, so a cast of the running scene
    // shows when the fade begins.
    h.runUntil([&] { return dynamic_cast<TransitionRoundFade*>(h.runningScene()) != nullptr; }, 2.0,
               "the round fade");
    EXPECT_NEAR(h.now() - tapped, 1.0, 2 * kFrame);
    auto* fade = dynamic_cast<TransitionRoundFade*>(h.runningScene());
    EXPECT_FLOAT_EQ(fade->duration(), 0.6f);
    ASSERT_NE(fade->incoming(), nullptr);
    EXPECT_EQ(fade->incoming()->className(), LevelScreen::kClassName);

    h.runUntilScene(LevelScreen::kClassName, 2.0);
    // 1.0 s of waiting plus the 0.6 s fade. The tolerance is a frame wider because a second scene
    // change is involved.
    EXPECT_NEAR(h.now() - tapped, 1.6, 3 * kFrame);
    // A replace, not a push: the title does not stay on the stack beneath the map.
    EXPECT_EQ(h.sceneSwitches().back().text("via"), "replace");
    EXPECT_EQ(kiln::audio().backgroundMusic(), "main screen.mp3"); // the music plays on
    EXPECT_EQ(javaCalls("showInterstitialAd"), 0);
}

TEST_F(TitleTest, WithTheAdFlagTheAdvertComesFirstAndThePlainFadeIsShort) {
    toTitle();
    isshowFullAdAtLevelScreenFromService = true;
    at(2.5);
    h.tap(title->view().sprPlay);
    const double tapped = h.now() - play::Harness::kTapHold;
    // Waits for any kind of transition. A wrong kind then fails at the cast below, with its class
    // name printed, instead of running out of time here.
    h.runUntil([&] { return dynamic_cast<kiln::Transition*>(h.runningScene()) != nullptr; }, 2.0, "a fade");
    auto* fade = dynamic_cast<kiln::FadeTransition*>(h.runningScene());
    ASSERT_NE(fade, nullptr) << h.runningClassName();
    EXPECT_FLOAT_EQ(fade->duration(), 0.1f);
    EXPECT_EQ(javaCalls("showInterstitialAd"), 1);
    h.runUntilScene(LevelScreen::kClassName, 1.0);
    // 1.0 s of waiting plus the 0.1 s fade.
    EXPECT_NEAR(h.now() - tapped, 1.1, 3 * kFrame);
}

TEST_F(TitleTest, HeroIdlesOnTrackOneAndAnswersTapsOnlyOutsideItsGuard) {
    toTitle();
    const kiln::SkeletonNode* hero = title->view().hero;
    ASSERT_NE(hero, nullptr);
    h.tick(); // the idle cycle's first frame
    const kiln::TrackEntry* current = hero->current(1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->animationName(), "Idle");
    // The idle queue stands behind the looping start: random idle, "Idle", "Idle_EB".
    ASSERT_NE(current->next(), nullptr);
    // The entry right behind the loop is picked at random, so only its presence is checked; names
    // are compared from the second entry on.
    ASSERT_NE(current->next()->next(), nullptr);
    EXPECT_EQ(current->next()->next()->animationName(), "Idle");
    ASSERT_NE(current->next()->next()->next(), nullptr);
    EXPECT_EQ(current->next()->next()->next()->animationName(), "Idle_EB");

    at(2.2);
    h.tap(hero);
    EXPECT_EQ(hero->current(1)->animationName(), "Tap1");
    EXPECT_EQ(count(h.effectFiles(), "tap2.mp3"), 1);
    // The whole answer is queued with the tap, so the chain can be walked now without playing the
    // animations.
    const kiln::TrackEntry* tap = hero->current(1);
    ASSERT_NE(tap->next(), nullptr);
    EXPECT_EQ(tap->next()->animationName(), "Tap2");
    ASSERT_NE(tap->next()->next(), nullptr);
    EXPECT_EQ(tap->next()->next()->animationName(), "Tap3");
    ASSERT_NE(tap->next()->next()->next(), nullptr);
    EXPECT_EQ(tap->next()->next()->next()->animationName(), "Idle");
    // The closing idle has to loop, otherwise the track would run out after the taps.
    EXPECT_TRUE(tap->next()->next()->next()->loop());

    // Tap1 + Tap2 + Tap3 = 2.8 s: a guard of 2 whole seconds.
    h.advance(1.8);
    // Still inside the guard, so the sound count stays at 1. The next tap, 0.3 s later, falls past
    // 2 s and is answered.
    h.tap(hero);
    EXPECT_EQ(count(h.effectFiles(), "tap2.mp3"), 1);
    h.advance(0.3);
    h.tap(hero);
    EXPECT_EQ(count(h.effectFiles(), "tap2.mp3"), 2);

    // Idle again once the taps are through, and the idle cycle queues behind the loop.
    h.advance(4.0);
    // The second answer also lasts 2.8 s, so 4 s are enough for it to finish.
    ASSERT_NE(hero->current(1), nullptr);
    EXPECT_NE(hero->current(1)->next(), nullptr);
}

TEST_F(TitleTest, TitleBoardIgnoresTapsForTwoSecondsAfterTheVoice) {
    toTitle();
    // The voice started at 1.0 s, so this tap comes 0.7 s after it and is ignored; the single play
    // counted is the automatic one. The tap at 3.1 s comes 2.1 s after the voice and is answered.
    at(1.7);
    h.tap(title->view().titleBoard);
    EXPECT_EQ(count(h.effectFiles(), "orwin tha wrenly.mp3"), 1);
    at(3.1);
    h.tap(title->view().titleBoard);
    EXPECT_EQ(count(h.effectFiles(), "orwin tha wrenly.mp3"), 2);
    EXPECT_GT(title->view().titleLayer->runningActionCount(), 0u);
}

TEST_F(TitleTest, PrivacyLabelOpensTheConfiguredPage) {
    toTitle();
    // No file has been named yet, so this tap uses the address from the content root.
    h.tap(title->view().lblPrivacy);
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.urls()[0], "https://wrenly.example.org/privacy-policy");

    const std::string file = storeFile + ".config.json";
    std::ofstream(file) << R"({"privacyPolicyPage": "https://other.example.net/privacy"})";
    // Named while the title is already on screen: the second tap must open the new page, so the
    // address is looked up at the tap and not when the label is built.
    setConfigFile(file);
    h.tap(title->view().lblPrivacy);
    // The record keeps the first page too, hence 2.
    ASSERT_EQ(h.urls().size(), 2u);
    EXPECT_EQ(h.urls()[1], "https://other.example.net/privacy");
    std::remove(file.c_str());
}

TEST_F(TitleTest, BackKeyIsHandedToTheJavaSideAtOnce) {
    toTitle();
    h.back();
    EXPECT_EQ(javaCalls("getInstance"), 1);
    // The game itself does not leave the title; it only makes the call.
    EXPECT_EQ(h.runningClassName(), Wrenly_MainScreen::kClassName);
}

TEST_F(TitleTest, MoreAppsPlaceholderHasNoAreaSoItsLinkNeverOpens) {
    toTitle();
    MoreAppBTNImgUrl = {"https://apps.example.org/one"};
    // Aims at a point, the corner of the placeholder's box, because there is no area to tap. The
    // link list is filled first, so a missing link cannot be the reason that nothing opens.
    h.tap(title->view().sprMoreApp->worldBoundingBox().origin);
    EXPECT_TRUE(h.urls().empty());
}

TEST_F(TitleTest, RecipesPlayFromTheSplashToTheLevelMapAndSayWhereTheGameStops) {
    boot();
    play::Recipes recipes;
    // The recipes must be in the book before the player starts to use it.
    installMenuRecipes(recipes);
    play::Player player(h, recipes, {});
    const play::PlayResult result = player.play({1});
    // Stopping at the map is the expected result, so the run must report itself as incomplete and
    // give the reason in its message.
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.scene, LevelScreen::kClassName);
    EXPECT_NE(result.message.find("the level map is not built yet"), std::string::npos) << result.message;
    const std::vector<std::string> expected{SplashScreen::kClassName, Wrenly_MainScreen::kClassName,
                                            LevelScreen::kClassName};
    // Compares the full list in order, so an extra or repeated scene fails as well as a missing
    // one.
    EXPECT_EQ(h.sceneNames(), expected);
}
