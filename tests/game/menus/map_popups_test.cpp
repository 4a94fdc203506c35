// The rating and update popups the level map opens on entry: their buttons, the gates against
// early and repeated taps, the store page, and the update popup's once-per-run rule.
#include "map_fixture.hpp"

#include "menus/RateUsPopup.hpp"
#include "menus/UpdateAppPopup.hpp"
#include "shell/Config.hpp"

#include "kiln/sprite.hpp"

class PopupTest : public MapTest {
  protected:
    RateUsPopup* openRating() {
        isFirstTimeIntro = false;
        // Three finished jobs make the rating popup due; the map sets the count back to 0 as it
        // opens.
        HowManyTimePlayLevels = 3;
        enterMap();
        advanceTo(0.75);
        opened = h.now();
        return over<RateUsPopup>();
    }
    UpdateAppPopup* openUpdate() {
        isFirstTimeIntro = false;
        // The answer has to be in place before the map asks for it on entry.
        reportNewerVersion(true);
        enterMap();
        advanceTo(0.75);
        opened = h.now();
        return over<UpdateAppPopup>();
    }
    void advanceFromOpening(double seconds) {
        // Opened at 0.75 s, a wait of 2.6 s ends about 3.35 s after the map was made.
        while (h.now() < opened + seconds - 1e-9)
            h.tick();
    }
    double opened = 0;
};

TEST_F(PopupTest, RatingAnswersCloseThePopupAndOnlyFiveStarOpensTheStore) {
    const struct {
        const char* name;
        bool rate;
    } cases[] = {{"Later", false}, {"5 Star", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        RateUsPopup* popup = openRating();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(HowManyTimePlayLevels, 0);
        advanceFromOpening(2.6); // the buttons have grown
        h.tap(c.rate ? popup->view().rateButton : popup->view().laterButton);
        // Takes back one frame of the time the tap itself used.
        const double tapped = h.now() - h.frameDelta();
        EXPECT_EQ(effectCount("common pick.mp3"), 1);
        while (h.now() < tapped + 0.25)
            h.tick();
        // Still open at 0.25 s and gone at 0.35 s: the popup closes about 0.3 s after the tap, and
        // the store is not opened before 0.25 s.
        ASSERT_NE(over<RateUsPopup>(), nullptr);
        EXPECT_TRUE(h.urls().empty());
        while (h.now() < tapped + 0.35)
            h.tick();
        EXPECT_EQ(over<RateUsPopup>(), nullptr);
        if (c.rate) {
            ASSERT_EQ(h.urls().size(), 1u);
            EXPECT_EQ(h.urls()[0], GameStoreURL());
        } else {
            EXPECT_TRUE(h.urls().empty());
        }
        EXPECT_TRUE(h.settingWrites().empty()) << "no answer is stored";
    }
}

TEST_F(PopupTest, RatingIgnoresTapsBeforeTheButtonsGrowAndAfterAnAnswer) {
    RateUsPopup* popup = openRating();
    ASSERT_NE(popup, nullptr);
    // "Later" grows from 1.5 s on: before that its box is empty.
    advanceFromOpening(1.0);
    // A fixed point where "Later" will stand, since an empty box gives no place to aim at.
    const kiln::Vec2 later{408, 292};
    h.tap(later);
    EXPECT_EQ(effectCount("common pick.mp3"), 0);
    EXPECT_EQ(popup->view().answer, RateUsPopup::Answer::None);

    advanceFromOpening(2.6);
    h.tap(popup->view().rateButton);
    // The first answer stands: one sound, and the one store page that the rating asked for.
    h.tap(popup->view().laterButton);
    h.advance(0.5);
    EXPECT_EQ(effectCount("common pick.mp3"), 1);
    EXPECT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(over<RateUsPopup>(), nullptr);
}

TEST_F(PopupTest, RatingComesBackAfterThreeMoreJobsUnlessRated) {
    ASSERT_NE(openRating(), nullptr);
    // Opening the popup set the count to 0. Two jobs are not enough to bring it back, the third
    // is.
    HowManyTimePlayLevels = 2;
    enterMap();
    advanceTo(0.75);
    EXPECT_EQ(over<RateUsPopup>(), nullptr);
    HowManyTimePlayLevels = 3;
    enterMap();
    advanceTo(0.75);
    EXPECT_NE(over<RateUsPopup>(), nullptr);
}

TEST_F(PopupTest, UpdateOpensOncePerRunAndYesOpensTheStore) {
    UpdateAppPopup* popup = openUpdate();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(isFirstTimeOpenVersion);
    advanceFromOpening(0.2);
    h.tap(popup->view().yesButton); // still scale 0: nothing
    EXPECT_EQ(effectCount("common pick.mp3"), 0);
    advanceFromOpening(1.6);
    const double tapped = h.now();
    h.tap(popup->view().yesButton);
    h.tap(popup->view().noButton); // touches are off for 0.5 s
    EXPECT_EQ(effectCount("common pick.mp3"), 1);
    while (h.now() < tapped + 0.3)
        h.tick();
    // Nearly 0.3 s after the tap the popup is still there; 0.15 s later it has gone.
    EXPECT_NE(over<UpdateAppPopup>(), nullptr);
    h.advance(0.15);
    EXPECT_EQ(over<UpdateAppPopup>(), nullptr);
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.urls()[0], GameStoreURL());

    // A later entry in the same run does not ask again.
    enterMap();
    // The newer version is still reported, so it is the flag set by the first opening that keeps
    // the popup away.
    advanceTo(0.75);
    EXPECT_EQ(over<UpdateAppPopup>(), nullptr);
}

TEST_F(PopupTest, UpdateNoClosesWithoutTheStore) {
    UpdateAppPopup* popup = openUpdate();
    ASSERT_NE(popup, nullptr);
    advanceFromOpening(1.6);
    h.tap(popup->view().noButton);
    h.advance(0.5);
    EXPECT_EQ(over<UpdateAppPopup>(), nullptr);
    EXPECT_TRUE(h.urls().empty());
}
