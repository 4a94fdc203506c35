// The stove top's parts popup: it must be opened first, keeps its hint across closing and opening,
// says its prompt once, and the screwdriver seats only on a screw in its hole and turns only when
// the seated screwdriver is touched and moved.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"

#include "kiln/sprite.hpp"

namespace {

using R = Wrenly_Phase5_StovRepair;

class StoveTopTest : public StoveTest {
  protected:
    void SetUp() override {
        boot();
        push(R::createScene());
        s = layer<R>(Wrenly_Phase5_StovRepair::kClassName);
        ASSERT_NE(s, nullptr);
    }
    kiln::Vec2 inPopup(kiln::Vec2 p) const { return s->stovePopup->toWorldSpace(p); }
    kiln::Vec2 onPanel(const kiln::Node* n) const { return s->toolPanel->toWorldSpace(n->position()); }
    void open() {
        h.tap(s->toWorldSpace(R::stoveTopCentre()));
        h.advance(0.6);
        ASSERT_TRUE(s->popupOpen());
    }
    // Opens the popup, lifts the pan supporter and waits for the panel: stage 2.
    void toScrews() {
        open();
        h.advance(0.5); // the close button's first second
        h.tap(inPopup(s->panSupporter->position()));
        ASSERT_EQ(s->stage, 2);
        h.runUntil([&] { return s->toolPanel->runningActionCount() == 0 && !s->popupBusy(); }, 3.0,
                   "the panel");
    }
    void carryDriverTo(kiln::Vec2 carriedAt) {
        h.press(onPanel(s->panelTool));
        h.tick();
        h.moveTo(inPopup(carriedAt + kiln::Vec2{30.f, 80.f}));
        h.release();
    }

    R* s = nullptr;
};

TEST_F(StoveTopTest, ThePopupOpensFirstAndKeepsItsHint) {
    // A tap where the pan supporter will be does nothing while the popup is closed.
    h.tap(inPopup(s->panSupporter->position()));
    EXPECT_EQ(s->stage, 1);
    EXPECT_FALSE(s->popupOpen());
    open();
    EXPECT_EQ(effectCount("Remove the parts carefully.mp3"), 1);
    EXPECT_EQ(s->hintNumber, 2);
    const kiln::Vec2 firstHint = s->hintHand->position();
    EXPECT_NE(firstHint, JobScene::kParked);

    h.advance(0.5);
    h.tap(inPopup(s->closeButton->position()));
    h.advance(0.8);
    EXPECT_FALSE(s->popupOpen());
    EXPECT_EQ(s->stovePopup->scaleX(), 0.f);
    EXPECT_EQ(s->hintNumber, 2);
    open();
    EXPECT_EQ(effectCount("Remove the parts carefully.mp3"), 1)
        << "the prompt comes at the first opening only";
    EXPECT_NEAR(s->hintHand->position().distance(firstHint), 0.f, 30.f);
}

TEST_F(StoveTopTest, TheScrewdriverSeatsOnlyOnAScrewInItsHole) {
    toScrews();
    s->screws[0]->setOpacity(0); // as if it were out already
    carryDriverTo(R::snapPoint(0) + kiln::Vec2{3.f, 3.f});
    EXPECT_EQ(s->screwContacts[0], 0);
    h.runUntil([&] { return s->panelTool->opacity() == 255 && !s->popupBusy(); }, 2.0,
               "the screwdriver home");

    carryDriverTo(R::snapPoint(1));
    EXPECT_EQ(s->screwContacts[1], 1);
    EXPECT_EQ(s->carriedItem->position(), R::snapPoint(1));
}

TEST_F(StoveTopTest, ATouchOnTheSeatedScrewdriverTurnsOnlyWithAMove) {
    toScrews();
    carryDriverTo(R::snapPoint(2));
    ASSERT_EQ(s->screwContacts[2], 1);
    h.advance(0.6);
    const kiln::Vec2 driver = inPopup(s->carriedItem->position());
    // Touched and lifted: only the turn hint again.
    h.tap(driver);
    EXPECT_EQ(s->screwContacts[2], 1);
    EXPECT_EQ(s->hintNumber, 9);
    h.tick(2);
    EXPECT_NE(s->hintHand->position(), JobScene::kParked);
    // Touched and moved: a turn.
    h.press(driver);
    h.tick();
    h.moveTo(driver + kiln::Vec2{4.f, 0.f});
    h.release();
    EXPECT_EQ(s->screwContacts[2], 2);
    EXPECT_GT(s->carriedItem->runningActionCount(), 0u);
    // While it plays its turn, a touch on it arms nothing.
    h.press(driver);
    h.tick();
    h.moveTo(driver + kiln::Vec2{4.f, 0.f});
    h.release();
    EXPECT_EQ(s->screwContacts[2], 2);
}

} // namespace
