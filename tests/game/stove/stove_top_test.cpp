// The stove top's parts popup: it must be opened first, keeps its hint across closing and opening,
// says its prompt once, and the screwdriver seats only on a screw in its hole and turns only when
// the seated screwdriver is touched and moved.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"

#include "kiln/sprite.hpp"

namespace {

using R = Wrenly_Phase5_StovRepair;

// The screwdriver's snap points, one per screw, and the drop place of the plate and the pan
// supporter (popup space).
kiln::Vec2 snapAt(int i) {
    constexpr kiln::Vec2 kSnap[] = {{741.62f, 637.58f}, {345.28f, 639.58f}, {513.f, 370.02f}};
    return designPoint(kSnap[i]);
}
kiln::Vec2 stoveTop() {
    return designPoint(240.45f, 201.3f);
}
kiln::Vec2 dropPlace() {
    return designPoint(505.17f, 466.23f);
}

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
        h.tap(s->toWorldSpace(stoveTop()));
        h.advance(0.6);
        ASSERT_TRUE(s->popupOpen());
    }
    // Opens the popup, lifts the pan supporter and waits for the panel: the screws are next.
    void toScrews() {
        open();
        h.advance(0.5); // the close button's first second
        h.tap(inPopup(s->view().panSupporter->position()));
        ASSERT_EQ(s->view().stage, R::Stage::Unscrew);
        h.runUntil([&] { return s->view().toolPanel->runningActionCount() == 0 && !s->popupBusy(); }, 3.0,
                   "the panel");
    }
    // The screwdriver taken from the panel and set down at a point of the popup in one move, so that
    // it passes over no other snap box on its way.
    void carryDriverTo(kiln::Vec2 carriedAt) {
        h.press(onPanel(s->view().panelTool));
        h.tick();
        h.jumpTo(inPopup(carriedAt + kiln::Vec2{30.f, 80.f}));
        h.release();
    }

    R* s = nullptr;
};

// The stove top opens the popup when a 1 x 1 box at the touch meets the circle of radius 96 round
// (240.45, 201.3): from the right, 95.5 off meets it and 96.5 off does not.
TEST_F(StoveTopTest, TheStoveTopOpensWithinItsRadius) {
    h.tap(s->toWorldSpace(stoveTop() + kiln::Vec2{96.5f, 0.f}));
    h.advance(0.6);
    EXPECT_FALSE(s->popupOpen());
    h.tap(s->toWorldSpace(stoveTop() + kiln::Vec2{95.5f, 0.f}));
    h.advance(0.6);
    EXPECT_TRUE(s->popupOpen());
}

TEST_F(StoveTopTest, ThePopupOpensFirstAndKeepsItsHint) {
    // A tap where the pan supporter will be does nothing while the popup is closed.
    h.tap(inPopup(s->view().panSupporter->position()));
    EXPECT_EQ(s->view().stage, R::Stage::LiftSupporter);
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

// The screwdriver seats on a screw when it is set within the 60 x 60 box (window units) round the
// screw's snap point, and only while that screw is in its hole: set exactly on the point of a screw
// that is out or tight, it seats nowhere.
TEST_F(StoveTopTest, TheScrewdriverSeatsOnlyInTheSnapBoxOfAScrewInItsHole) {
    struct Row {
        int screw;
        unsigned char opacity; // 255 in its hole, 0 out, 254 tight
        kiln::Vec2 off;        // from the snap point, window units
        bool seats;
    };
    const Row rows[] = {
        {0, 255, {29.f, 0.f}, true},  {0, 255, {31.f, 0.f}, false}, {1, 255, {-29.f, 29.f}, true},
        {1, 255, {0.f, 31.f}, false}, {2, 255, {0.f, -29.f}, true}, {2, 255, {-31.f, -31.f}, false},
        {0, 0, {0.f, 0.f}, false},    {2, 254, {0.f, 0.f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "screw " << row.screw << " at " << int(row.opacity) << ", off ("
                                          << row.off.x << ", " << row.off.y << ")");
        SetUp();
        toScrews();
        s->screwForTest(row.screw)->setOpacity(row.opacity);
        // The carried screwdriver hangs at the finger plus (-30, -80).
        carryDriverTo(snapAt(row.screw) + row.off);
        EXPECT_EQ(s->view().screwContacts[row.screw], row.seats ? 1 : 0);
        if (row.seats) {
            EXPECT_EQ(s->view().carriedItem->position(), snapAt(row.screw));
        }
    }
}

TEST_F(StoveTopTest, ATouchOnTheSeatedScrewdriverTurnsOnlyWithAMove) {
    toScrews();
    carryDriverTo(snapAt(2));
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

// A touch the system cancels (a call comes in) ends as a lift: the screwdriver carried goes back to
// the panel, the pause button shows again, and the first try after that takes the screwdriver.
TEST_F(StoveTopTest, ACancelledCarryEndsAsALiftAndTheScrewdriverIsTakenAgain) {
    toScrews();
    h.press(onPanel(s->view().panelTool));
    h.tick();
    // Over the middle of the plate, in no snap box (design (600, 450) in the popup).
    h.moveTo(inPopup(designPoint(600.f, 450.f)));
    ASSERT_EQ(s->view().dragMode, R::Carry::Loosening);
    ASSERT_FALSE(s->menuButton->isVisible());
    h.cancel();
    h.tick();
    EXPECT_TRUE(s->menuButton->isVisible());
    EXPECT_EQ(s->view().dragMode, R::Carry::Nothing);
    h.advance(0.7); // the screwdriver's 0.5 s glide home, the 0.6 s busy close button
    EXPECT_EQ(s->view().panelTool->opacity(), 255);
    EXPECT_EQ(s->view().carriedItem->position(), JobScene::kParked);
    h.press(onPanel(s->view().panelTool));
    h.tick();
    EXPECT_EQ(s->view().dragMode, R::Carry::Loosening) << "taken again at the first try";
    EXPECT_EQ(s->view().panelTool->opacity(), 0);
    h.release();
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
    // The plate hangs at the finger plus (0, 80); it drops into place within the 60 x 60 box round
    // the drop place. Set down just outside, it glides back.
    const kiln::Vec2 plateHome = s->view().plate->parent()->toWorldSpace(s->view().plate->position());
    h.press(plateHome);
    h.tick();
    h.jumpTo(inPopup(dropPlace() + kiln::Vec2{31.f, -80.f}));
    h.release();
    EXPECT_EQ(s->view().stage, R::Stage::PlateBack);
    h.runUntil([&] { return s->view().plate->runningActionCount() == 0 && !s->popupBusy(); }, 2.0,
               "the plate back");
    h.press(plateHome);
    h.tick();
    h.jumpTo(inPopup(dropPlace() + kiln::Vec2{29.f, -29.f - 80.f}));
    h.release();
    ASSERT_EQ(s->view().stage, R::Stage::ScrewsBack);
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
