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
    kiln::Vec2 inPopup(kiln::Vec2 p) const { return s->view().popup->toWorldSpace(p); }
    kiln::Vec2 onPanel(const kiln::Node* n) const { return s->view().toolPanel->toWorldSpace(n->position()); }
    void open() {
        h.tap(s->toWorldSpace(R::stoveTopCentre()));
        h.advance(0.6);
        ASSERT_TRUE(s->popupOpen());
    }
    // Opens the popup, lifts the pan supporter and waits for the panel: stage 2.
    void toScrews() {
        open();
        h.advance(0.5); // the close button's first second
        h.tap(inPopup(s->view().panSupporter->position()));
        ASSERT_EQ(s->view().stage, 2);
        h.runUntil([&] { return s->view().toolPanel->runningActionCount() == 0 && !s->popupBusy(); }, 3.0,
                   "the panel");
    }
    void carryDriverTo(kiln::Vec2 carriedAt) {
        h.press(onPanel(s->view().panelTool));
        h.tick();
        h.moveTo(inPopup(carriedAt + kiln::Vec2{30.f, 80.f}));
        h.release();
    }

    R* s = nullptr;
};

TEST_F(StoveTopTest, ThePopupOpensFirstAndKeepsItsHint) {
    // A tap where the pan supporter will be does nothing while the popup is closed.
    h.tap(inPopup(s->view().panSupporter->position()));
    EXPECT_EQ(s->view().stage, 1);
    EXPECT_FALSE(s->popupOpen());
    open();
    EXPECT_EQ(effectCount("Remove the parts carefully.mp3"), 1);
    EXPECT_EQ(s->view().hintNumber, 2);
    const kiln::Vec2 firstHint = s->hintHand->position();
    EXPECT_NE(firstHint, JobScene::kParked);

    h.advance(0.5);
    h.tap(inPopup(s->view().closeButton->position()));
    h.advance(0.8);
    EXPECT_FALSE(s->popupOpen());
    EXPECT_EQ(s->view().popup->scaleX(), 0.f);
    EXPECT_EQ(s->view().hintNumber, 2);
    open();
    EXPECT_EQ(effectCount("Remove the parts carefully.mp3"), 1)
        << "the prompt comes at the first opening only";
    EXPECT_NEAR(s->hintHand->position().distance(firstHint), 0.f, 30.f);
}

TEST_F(StoveTopTest, TheScrewdriverSeatsOnlyOnAScrewInItsHole) {
    toScrews();
    s->screwForTest(0)->setOpacity(0); // as if it were out already
    carryDriverTo(R::snapPoint(0) + kiln::Vec2{3.f, 3.f});
    EXPECT_EQ(s->view().screwContacts[0], 0);
    h.runUntil([&] { return s->view().panelTool->opacity() == 255 && !s->popupBusy(); }, 2.0,
               "the screwdriver home");

    carryDriverTo(R::snapPoint(1));
    EXPECT_EQ(s->view().screwContacts[1], 1);
    EXPECT_EQ(s->view().carriedItem->position(), R::snapPoint(1));
}

TEST_F(StoveTopTest, ATouchOnTheSeatedScrewdriverTurnsOnlyWithAMove) {
    toScrews();
    carryDriverTo(R::snapPoint(2));
    ASSERT_EQ(s->view().screwContacts[2], 1);
    h.advance(0.6);
    const kiln::Vec2 driver = inPopup(s->view().carriedItem->position());
    // Touched and lifted: only the turn hint again.
    h.tap(driver);
    EXPECT_EQ(s->view().screwContacts[2], 1);
    EXPECT_EQ(s->view().hintNumber, 9);
    h.tick(2);
    EXPECT_NE(s->hintHand->position(), JobScene::kParked);
    // Touched and moved: a turn.
    h.press(driver);
    h.tick();
    h.moveTo(driver + kiln::Vec2{4.f, 0.f});
    h.release();
    EXPECT_EQ(s->view().screwContacts[2], 2);
    EXPECT_GT(s->view().carriedItem->runningActionCount(), 0u);
    // While it plays its turn, a touch on it arms nothing.
    h.press(driver);
    h.tick();
    h.moveTo(driver + kiln::Vec2{4.f, 0.f});
    h.release();
    EXPECT_EQ(s->view().screwContacts[2], 2);
}

TEST_F(StoveTopTest, AScrewCarriedWhenASecondFingerTakesAnotherGoesBackToThePanel) {
    // Up to the screws lying on the panel after the burner service: the recipes play the rest.
    playStovRepair(h);
    while (h.runningClassName() != R::kClassName) {
        ASSERT_LT(h.now(), 600.0) << "the stove top did not come back";
        if (const play::Recipe* recipe = recipes.find(h.runningClassName())) (*recipe)(h);
        h.tick();
    }
    s = layer<R>(R::kClassName);
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return s->view().plate->runningActionCount() == 0 && !s->popupBusy(); }, 10.0,
               "the plate back");
    h.press(s->view().plate->parent()->toWorldSpace(s->view().plate->position()));
    h.tick();
    h.moveTo(inPopup(R::platePlace() - kiln::Vec2{0.f, 80.f}));
    h.release();
    ASSERT_EQ(s->view().stage, 6);
    h.runUntil([&] { return s->view().toolPanel->runningActionCount() == 0 && !s->popupBusy(); }, 3.0,
               "the panel");

    h.press(onPanel(s->view().panelSlots[0]));
    h.tick();
    h.moveTo(onPanel(s->view().panelSlots[0]) + kiln::Vec2{0.f, 60.f});
    ASSERT_EQ(s->view().panelSlots[0]->opacity(), 0) << "the first screw is in the finger";
    h.press(onPanel(s->view().panelSlots[1]), 2);
    h.tick();
    h.release(2);
    h.release();
    h.advance(1.0);
    int onPanelOrIn = 0;
    for (int i = 0; i < R::kScrews; ++i)
        onPanelOrIn += (s->view().panelSlots[i]->opacity() == 255) + (s->view().screws[i]->opacity() == 255);
    EXPECT_EQ(onPanelOrIn, R::kScrews) << "no screw is lost";
    EXPECT_EQ(s->view().panelSlots[0]->opacity(), 255) << "the first screw is back in its slot";
    // And the job still finishes.
    playStovRepair(h);
    EXPECT_EQ(h.runningClassName(), "Base");
}

} // namespace
