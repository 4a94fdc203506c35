// The stove overview's step machine: tags say what a tap does, every hit spends its object, the
// burner answers only inside its rectangle, and the follow-ups queued at a push run just after the
// sub-scene pops.
#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_StovView.hpp"
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"

#include "kiln/sprite.hpp"

namespace {

using O = Wrenly_Phase5_StovView;

class StoveOverviewTest : public StoveTest {
  protected:
    void SetUp() override {
        boot();
        push(O::createScene());
        s = layer<O>(Wrenly_Phase5_StovView::kClassName);
        ASSERT_NE(s, nullptr);
    }
    kiln::Vec2 at(kiln::Vec2 layerPoint) const { return s->toWorldSpace(layerPoint); }
    void tapNode(const kiln::Node* n) { h.tap(at(n->position())); }
    // Plays the regulator on and off and the vessel aside: the valve is the target.
    void toValveStep() {
        tapNode(s->view().regulator);
        h.advance(1.1);
        tapNode(s->view().regulator);
        h.advance(1.1);
        tapNode(s->view().vessel);
        h.advance(1.1);
        ASSERT_EQ(s->view().gasValve->tag(), O::kForward);
    }

    O* s = nullptr;
};

TEST_F(StoveOverviewTest, StepOneAndTheRegulatorsTurns) {
    EXPECT_EQ(s->view().regulator->tag(), O::kForward);
    EXPECT_FLOAT_EQ(s->view().regulator->rotation(), -45.f);
    h.tick();
    EXPECT_GE(effectAt("Rotate the regulator.mp3"), 0);
    EXPECT_EQ(s->hintHand->position(), s->view().regulator->position());

    tapNode(s->view().regulator);
    EXPECT_EQ(s->view().regulator->tag(), O::kSpent);
    EXPECT_EQ(s->hintHand->position(), JobScene::kParked);
    // A second tap during the 1 s turn does nothing: the regulator is spent.
    h.advance(0.3);
    tapNode(s->view().regulator);
    h.advance(0.8);
    EXPECT_FLOAT_EQ(s->view().regulator->rotation(), 90.f);
    EXPECT_EQ(s->view().regulator->tag(), O::kReverse); // step 2
    tapNode(s->view().regulator);
    h.advance(1.1);
    EXPECT_FLOAT_EQ(s->view().regulator->rotation(), -45.f);
    EXPECT_EQ(s->view().vessel->tag(), O::kForward); // step 3
    EXPECT_GE(effectAt("Put the vessel aside.mp3"), 0);
}

TEST_F(StoveOverviewTest, AHitOnANonTargetSpendsItUntilItsStepComes) {
    tapNode(s->view().vessel);
    EXPECT_EQ(s->view().vessel->tag(), O::kSpent);
    EXPECT_EQ(s->view().vessel->position(), designPoint(250.43f, 225.27f)) << "home";
    // Its step still gives it its tag.
    tapNode(s->view().regulator);
    h.advance(1.1);
    tapNode(s->view().regulator);
    h.advance(1.1);
    EXPECT_EQ(s->view().vessel->tag(), O::kForward);
    tapNode(s->view().vessel);
    h.advance(1.1);
    EXPECT_EQ(s->view().vessel->position(), designPoint(5.83f, 198.31f)) << "aside";
}

// The valve's and the wall switch's follow-ups are queued at the push for 1.01 s against the 1 s
// fade: the overview runs its actions until the fade ends, so the last 0.01 s runs just after the
// return, and the picture must not change while the close-up is on its way or on top. At 1/60 s
// frames the fade's last frame already crosses 1.01 s; 1/240 s frames are fine enough to see it.
TEST_F(StoveOverviewTest, TheValvesAndTheSwitchsFollowUpsRunJustAfterThePop) {
    constexpr double kFine = 1.0 / 240;
    kiln::director().setFrameInterval(static_cast<float>(kFine));
    struct Case {
        const kiln::Sprite* target;
        const char* closeUp;
        void (*play)(play::Harness&);
        const char* before;
        const char* after;
    };
    toValveStep();
    const Case cases[] = {
        {s->view().gasValve, Wrenly_Phase5_ValvView::kClassName, playValvView, "p5_StoveView_Valve_1.png",
         "p5_StoveView_Valve_0.png"},
        {s->view().wallSwitch, Wrenly_Phase5_SwichView::kClassName, playSwichView,
         "p5_StoveView_Switch_1.png", "p5_StoveView_Switch_0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeUp);
        ASSERT_EQ(c.target->tag(), O::kForward);
        ASSERT_EQ(c.target->pictureName(), c.before);
        tapNode(c.target);
        h.runUntilScene(c.closeUp, 3.0);
        EXPECT_EQ(c.target->pictureName(), c.before) << "changed before the close-up came on top";
        c.play(h);
        ASSERT_EQ(h.runningClassName(), Wrenly_Phase5_StovView::kClassName);
        EXPECT_EQ(c.target->pictureName(), c.before) << "changed while the close-up was on top";
        const double back = h.now();
        h.runUntil([&] { return c.target->pictureName() == std::string(c.after); }, 1.0, "the new picture");
        // The overview ran its actions for the fade and the frame that started it: 2 frames are left.
        EXPECT_NEAR(h.now() - back, 2 * kFine, 1e-6);
        // The next step 0.5 s later: the switch's after the valve, the burner's after the switch.
        const kiln::Node* next =
            c.target == s->view().gasValve ? s->view().wallSwitch : s->view().burnerFlames;
        h.runUntil([&] { return next->tag() == O::kForward; }, 1.0, "the next step");
        EXPECT_NEAR(h.now() - back, 2 * kFine + 0.5, 1e-6);
    }
}

// The burner's rectangle: origin at the flames' position minus (70, 30), 140 x 60. One unit outside
// each side (just below it still on the stove picture) does nothing; one unit inside either corner
// pushes the stove top.
TEST_F(StoveOverviewTest, TheBurnerAnswersOnlyInsideItsRectangle) {
    for (const kiln::Vec2 inside :
         {kiln::Vec2{-69.f, -29.f}, kiln::Vec2{69.f, -29.f}, kiln::Vec2{-69.f, 29.f}}) {
        SCOPED_TRACE(::testing::Message() << "inside at (" << inside.x << ", " << inside.y << ")");
        SetUp();
        // The vessel aside, then straight to step 6: the burner is the target.
        toValveStep();
        s->setAction(O::Step::StoveTop);
        ASSERT_EQ(s->view().burnerFlames->tag(), O::kForward);
        const kiln::Vec2 flames = s->view().burnerFlames->position();
        ASSERT_TRUE(s->view().stove->boundingBox().containsPoint(flames + kiln::Vec2{0.f, -31.f}));
        for (const kiln::Vec2 outside :
             {kiln::Vec2{-71.f, 0.f}, kiln::Vec2{71.f, 0.f}, kiln::Vec2{0.f, -31.f}, kiln::Vec2{0.f, 31.f}}) {
            for (const kiln::Sprite* other :
                 {s->view().regulator, s->view().vessel, s->view().gasValve, s->view().wallSwitch})
                ASSERT_FALSE(other->boundingBox().containsPoint(flames + outside)) << "another object there";
            h.tap(at(flames + outside));
            h.advance(0.5);
            EXPECT_EQ(h.runningClassName(), Wrenly_Phase5_StovView::kClassName);
            EXPECT_EQ(s->view().burnerFlames->tag(), O::kForward)
                << "outside at (" << outside.x << ", " << outside.y << ")";
        }
        h.tap(at(flames + inside));
        EXPECT_EQ(s->view().burnerFlames->tag(), O::kSpent);
        h.runUntilScene(Wrenly_Phase5_StovRepair::kClassName, 3.0);
    }
}

TEST_F(StoveOverviewTest, TheFinishBurnsAndPops) {
    s->setAction(O::Step::RegulatorLit);
    h.advance(0.1);
    tapNode(s->view().regulator);
    h.advance(1.05);
    EXPECT_EQ(s->view().burnerFlames->opacity(), 255);
    EXPECT_GE(effectAt("Well done the stove is working properly again.mp3"), 0);
    h.advance(4.0);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase5_StovView::kClassName);
    h.runUntilScene("Base", 2.0);
}

TEST_F(StoveOverviewTest, WhileThePauseButtonFadesEveryTouchIsRefused) {
    h.tap(at(s->menuButton->position()));
    h.advance(0.1);
    EXPECT_FALSE(s->gateOpen());
    tapNode(s->view().regulator);
    EXPECT_EQ(s->view().regulator->tag(), O::kForward);
    h.advance(0.4);
    // The pause popup is open over the scene, which stands frozen.
    EXPECT_TRUE(play::Harness::isPaused(s));
    EXPECT_EQ(s->view().regulator->tag(), O::kForward);
}

} // namespace
