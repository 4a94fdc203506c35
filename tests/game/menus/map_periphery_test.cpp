// The two screens nothing in the game opens yet: the loading screen and the language popup.
#include "map_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "menus/LanguageSelection.hpp"
#include "menus/LoadingScreen.hpp"

#include "kiln/progress.hpp"
#include "kiln/settings.hpp"
#include "kiln/sprite.hpp"

#include <string>
#include <vector>

// `start` does for another screen what enterMap does for the map: it clears the records, sets
// `t0`, replaces the running scene and ticks once, so that the fixture's timing and effect helpers
// count from the new screen. The tests then follow that screen by its view, by the stored settings
// or by the class of the running scene. The last test chains several screens and collects the
// files each phase could not load.
class PeripheryTest : public MapTest {
  protected:
    // Takes the scene's maker and not a finished scene, so that creation runs after the records
    // are cleared and whatever it loads is still on record. Returns null when another scene runs
    // or no child has the wanted type.
    template <class T> T* start(kiln::Scene* (*make)(), const char* className) {
        h.clearRecords();
        t0 = h.now();
        kiln::director().replace(make());
        h.tick();
        if (h.runningClassName() != className) return nullptr;
        for (kiln::Node* child : h.runningScene()->children())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
};

TEST_F(PeripheryTest, LoadingScreenFillsItsBarThenGivesWayToTheMapWhateverTheTouches) {
    isFirstTimeIntro = false;
    LoadingScreen* loading = start<LoadingScreen>(&LoadingScreen::createScene, LoadingScreen::kClassName);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->view().progressBar, nullptr);
    // Half of the 1.5 s fill, so an even fill stands near 50 percent.
    advanceTo(0.75);
    EXPECT_GT(loading->view().progressBar->percentage(), 40.f);
    EXPECT_LT(loading->view().progressBar->percentage(), 60.f);
    h.tap({512, 384});
    advanceTo(1.5 + 2 * kFrame);
    EXPECT_FLOAT_EQ(loading->view().progressBar->percentage(), 100.f);
    EXPECT_EQ(loading->view().progressBar->opacity(), 255);
    // The full bar is held for 0.3 s: at 1.75 s the loading screen still runs, and from 1.5 + 0.3
    // = 1.8 s the map takes over.
    advanceTo(1.75);
    EXPECT_EQ(h.runningClassName(), LoadingScreen::kClassName);
    advanceTo(1.8 + 3 * kFrame);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName) << "a plain replace, no transition";
}

TEST_F(PeripheryTest, LanguageButtonsStoreTheirIdAndLeaveThePopupOpenWithItsButtonsOff) {
    const struct {
        int button;
        // Ids do not follow the order of the buttons: button 0 stores 54, button 8 stores 2.
        int id;
    } cases[] = {{0, 54}, {8, 2}, {10, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        boot();
        LanguageSelection* popup =
            start<LanguageSelection>(&LanguageSelection::createScene, LanguageSelection::kClassName);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->view().languageItems[c.button], nullptr);
        h.tap(popup->view().languageItems[c.button]);
        EXPECT_EQ(LanguageID, c.id);
        // The default of -1 is none of the ids, so a setting that was not written fails here.
        EXPECT_EQ(kiln::settings().getInt("MyMultiLanguageID", -1), c.id);
        EXPECT_TRUE(kiln::settings().getBool("IsLocalAppLanguage", false));
        EXPECT_EQ(effectCount("otherbutton.mp3"), 1);

        // A second choice does nothing; the popup stays.
        h.tap(popup->view().languageItems[(c.button + 1) % LanguageSelection::kLanguages]);
        // Closing is refused too once a language is chosen. The 1 s wait is well beyond the 0.4 s
        // within which an accepted close removes the popup.
        h.tap(popup->view().closeItem);
        h.advance(1);
        EXPECT_EQ(LanguageID, c.id);
        EXPECT_EQ(effectCount("otherbutton.mp3"), 1);
        EXPECT_EQ(popup->parent(), h.runningScene());
    }
}

TEST_F(PeripheryTest, LanguageCloseRemovesThePopupAfterItsPulse) {
    LanguageSelection* popup =
        start<LanguageSelection>(&LanguageSelection::createScene, LanguageSelection::kClassName);
    ASSERT_NE(popup, nullptr);
    // Holds the popup alive past its removal, so that its parent can still be read at the end.
    kiln::Retained<LanguageSelection> keep(popup);
    h.tap(popup->view().closeItem);
    h.advance(0.2);
    EXPECT_EQ(popup->parent(), h.runningScene());
    h.advance(0.2);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(LanguageID, 13) << "closing chooses nothing";
}

// Every picture and sound the map, its introduction and popups, the loading screen and the language
// popup load is supplied. (The speaking figures' skeleton files belong with the phone call's.)
TEST_F(PeripheryTest, EveryFileTheseScreensLoadIsInTheContent) {
    // Each entry starts the records afresh: gather what each phase found missing.
    std::vector<std::string> missing;
    auto gather = [&] {
        for (const std::string& file : h.missingFiles())
            if (!file.ends_with(".json") && !file.ends_with(".atlas")) missing.push_back(file);
    };
    reportNewerVersion(true);
    isFirstTimeIntro = true;
    enterMap();
    h.advance(20); // the whole introduction
    // Has to come before the next entry, which clears the records.
    gather();
    // With three jobs done the rating popup goes before the update popup, although a newer version
    // is reported. Opening it sets the count back to 0, so the entry after it gets the update
    // popup.
    HowManyTimePlayLevels = 3;
    enterMap();
    h.advance(4); // the rating popup
    gather();
    enterMap();
    h.advance(4); // the update popup
    h.tap(map()->view().houses[0]);
    h.advance(2); // the drive and the sparkle
    gather();
    start<LoadingScreen>(&LoadingScreen::createScene, LoadingScreen::kClassName);
    h.advance(1);
    gather();
    start<LanguageSelection>(&LanguageSelection::createScene, LanguageSelection::kClassName);
    h.advance(1);
    gather();
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
