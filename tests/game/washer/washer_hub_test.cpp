// The laundry room hub: its hand-shake with the dialogue (the socket answers only once the arrival
// lines are done, the script is held back through the repair and the laundry and let go once,
// after the drying rack), the repair chain's timing, and the laundry's rules: tags and returns of
// the clothes, the bottles, the wash countdown.
#include "menus/LevelScreen.hpp"
#include "washer_fixture.hpp"

#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "jobs/washer/Wrenly_Phase3_View5.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/label.hpp"

namespace {

using Hub = Wrenly_Phase3_View1;

// The room's points on the wide layout: the socket (radius 5), the door's taps to open and close it
// the first time and to open it again, the drum where a dirty cloth drops, the detergent's place.
constexpr kiln::Vec2 kSocket{290, 630};
constexpr kiln::Vec2 kFirstOpen{293, 340};
constexpr kiln::Vec2 kFirstClose{142, 340};
constexpr kiln::Vec2 kSecondOpen{244, 342};
constexpr kiln::Vec2 kDrum{191, 340};
constexpr kiln::Vec2 kDetergentHome{941, 525};

class WasherHubTest : public WasherTest {
  protected:
    void open(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        replaceWith(Hub::createScene());
        hub = hubLayer();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->view().dialogueLayer, nullptr);
    }
    Hub* hubLayer() const { return layer<Hub>(Wrenly_Phase3_View1::kClassName); }
    kiln::Sprite* dialogueNode() const { return hub->view().dialogueLayer->dialogueNode; }
    bool onTop() const { return hubLayer() == hub; }

    // The arrival lines, the socket and the three repair scenes, up to the laundry's start.
    void toLaundry() {
        waitForHandOver(h);
        h.runUntil(
            [&] {
                return hub->view().socketArmed && takesTouches(hub) && !hub->menuButton->runningActionCount();
            },
            2.0, "the socket armed");
        h.tap(at(hub, kSocket));
        ASSERT_TRUE(hub->view().chainStarted);
        const double end = h.now() + 200;
        while (!(onTop() && !hub->view().subScenesPending)) {
            ASSERT_LT(h.now(), end);
            const std::string name = h.runningClassName();
            const play::Recipe* recipe =
                name == Wrenly_Phase3_View1::kClassName ? nullptr : recipes.find(name);
            if (recipe)
                (*recipe)(h);
            else
                h.tick();
            if (name == Wrenly_Phase3_View4::kClassName) replugPopped = h.now();
        }
    }
    void waitStage(Hub::Stage stage, double budget = 5.0) {
        h.runUntil(
            [&] {
                return onTop() && hub->view().stage == stage && takesTouches(hub) &&
                       hub->view().dragMode == Hub::Nothing;
            },
            budget, "stage " + std::to_string(static_cast<int>(stage)));
    }
    kiln::Vec2 inMachine(const kiln::Node* n) const {
        return hub->view().machineLayer->toWorldSpace(n->boundingBox().center());
    }

    Hub* hub = nullptr;
    double replugPopped = 0;
};

TEST_F(WasherHubTest, TheSocketWaitsForTheArrivalLinesAndTheFallbackIsCancelled) {
    open();
    EXPECT_EQ(whichLevel, 2);
    EXPECT_EQ(hub->view().dialogueLayer->localZ(), 1);
    // Early on, and until the arrival lines end, the socket does not start the repair.
    advanceTo(1.0);
    h.tap(at(hub, kSocket));
    advanceTo(5.0);
    h.tap(at(hub, kSocket));
    EXPECT_FALSE(hub->view().chainStarted);
    h.runUntil([&] { return hub->view().dialogueLayer->dialogueState == 3; }, 12.0, "the arrival lines");
    EXPECT_LT(since(), 10.0);
    h.tick(2);
    EXPECT_TRUE(hinting(hub));
    EXPECT_EQ(hub->runningActionCount(), 0u); // the 10 s fallback is gone
    EXPECT_TRUE(dialogueNode()->isPaused());
    // The 100 x 100 box around the finger meets the socket's radius of 5 from 54 units beside it,
    // not from 56.
    h.tap(at(hub, kSocket + kiln::Vec2{56, 0}));
    EXPECT_FALSE(hub->view().chainStarted);
    h.tap(at(hub, kSocket + kiln::Vec2{54, 0}));
    EXPECT_TRUE(hub->view().chainStarted);
    EXPECT_FALSE(takesTouches(hub));
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase3_View2::kClassName; }, 1.0,
               "the unplug scene");
}

TEST_F(WasherHubTest, TheMenuButtonFreezesTheHubFromTheStart) {
    open();
    advanceTo(0.5);
    h.tap(centre(hub->menuButton));
    h.advance(0.5);
    bool popup = false;
    for (kiln::Node* n : h.nodes())
        popup = popup || h.pictureOf(n) == "Exit_Popup.png";
    EXPECT_TRUE(popup);
    // The hub and its dialogue are frozen: the arrival lines neither go on nor end.
    EXPECT_TRUE(hub->isPaused());
    EXPECT_TRUE(hub->view().dialogueLayer->isPaused());
    EXPECT_TRUE(dialogueNode()->isPaused());
    const std::size_t voices = h.effects().size();
    const int state = hub->view().dialogueLayer->dialogueState;
    h.advance(12.0);
    EXPECT_EQ(h.effects().size(), voices);
    EXPECT_EQ(hub->view().dialogueLayer->dialogueState, state);
    // "No" lets them run to their end.
    answerPausePopupNo(h);
    EXPECT_FALSE(hub->isPaused());
    h.runUntil([&] { return hub->view().dialogueLayer->dialogueState == 3; }, 12.0, "the arrival lines");
}

TEST_F(WasherHubTest, TheDialogueIsHeldBackUntilAfterTheDryingRack) {
    open();
    toLaundry();
    // After the re-plug scene: black for 0.1 s, the door hint and its prompt 1.6 s after the return.
    EXPECT_TRUE(dialogueNode()->isPaused());
    EXPECT_EQ(hub->view().dialogueLayer->dialogueState, 3);
    waitStage(Hub::OpenDoor);
    EXPECT_NEAR(h.now() - replugPopped, 2.6, 0.1);
    const double prompt = effectAt("Open the door of the machine.mp3") + t0;
    EXPECT_NEAR(prompt - replugPopped, 1.6, 0.1);
    EXPECT_TRUE(dialogueNode()->isPaused());
    // The pause popup's "No" during the laundry leaves the script held: the closing lines wait.
    ASSERT_NE(openPausePopup(h), nullptr);
    answerPausePopupNo(h);
    h.advance(2.0);
    EXPECT_TRUE(dialogueNode()->isPaused());
    EXPECT_EQ(hub->view().dialogueLayer->dialogueState, 3);
    waitStage(Hub::OpenDoor);

    // The rest of the laundry and the drying rack by their recipes.
    (*recipes.find(Wrenly_Phase3_View1::kClassName))(h);
    ASSERT_EQ(h.runningClassName(), Wrenly_Phase3_View5::kClassName);
    EXPECT_TRUE(dialogueNode()->isPaused());
    (*recipes.find(Wrenly_Phase3_View5::kClassName))(h);
    // The pop lets every node of the hub's scene run, the script too, for 0.1 s; then the hub holds it
    // once more and lets it go 1 s later.
    const double back = h.now();
    EXPECT_FALSE(dialogueNode()->isPaused());
    h.runUntil([&] { return hub->view().laundryDone; }, 1.0, "the hub back from the drying rack");
    EXPECT_NEAR(h.now() - back, 0.1, 0.05);
    EXPECT_TRUE(dialogueNode()->isPaused());
    h.runUntil([&] { return !dialogueNode()->isPaused(); }, 3.0, "the dialogue let go");
    EXPECT_NEAR(h.now() - back, 1.1, 0.05);
    for (const kiln::Sprite* cloth : hub->view().basketCloths)
        EXPECT_FALSE(cloth->isVisible());
    EXPECT_EQ(hub->view().dialogueLayer->dialogueState, 3); // the closing lines are still to come
    giveHighFive(h);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
}

TEST_F(WasherHubTest, DirtyClothesTakeOrderAndReturn) {
    open();
    toLaundry();
    waitStage(Hub::OpenDoor);
    // Out of turn: the power button and the powder box do nothing.
    h.tap(inMachine(hub->view().powerButton));
    h.tap(inMachine(hub->view().powderBoxLid));
    EXPECT_EQ(hub->view().powerButton->opacity(), Hub::OpacityLive);
    h.tap(at(hub, kFirstOpen));
    waitStage(Hub::DirtyClothes);
    // Where the clothes overlap, the one made last (tag 1002) is taken first.
    const kiln::Vec2 overlap = hub->toWorldSpace(designPoint(615, 100));
    h.press(overlap);
    ASSERT_EQ(hub->view().dragMode, Hub::DirtyCloth);
    EXPECT_EQ(hub->view().dragTag, 1002);
    EXPECT_FALSE(hub->menuButton->isVisible());
    // Let go away from the drum: back to its place in 0.3 s, with a new tag, taken first again.
    h.moveTo(hub->toWorldSpace(designPoint(400, 300)));
    h.release();
    EXPECT_EQ(hub->view().basketCloths[2]->tag(), 1003);
    EXPECT_EQ(hub->view().basketTagCounter, 1004);
    h.advance(0.32);
    EXPECT_EQ(hub->view().basketCloths[2]->position(), hub->view().basketSlots[2]);
    EXPECT_EQ(hub->view().basketCloths[2]->opacity(), Hub::OpacityLive);
    h.press(overlap);
    EXPECT_EQ(hub->view().dragTag, 1003);
    // Held with the drum point inside its box, it drops in; the drum copy shows 0.2 s later.
    const kiln::Vec2 drum = designPoint(kDrum);
    h.moveTo(hub->toWorldSpace({drum.x, drum.y - 40}));
    EXPECT_EQ(hub->view().dragMode, Hub::Nothing);
    h.release();
    h.advance(0.25);
    EXPECT_TRUE(hub->view().machineCloths[2]->isVisible());
    EXPECT_EQ(hub->view().machineCloths[2]->tag(), 2003);
    EXPECT_FLOAT_EQ(hub->view().machineCloths[2]->scaleX(), 0.8f);
    EXPECT_EQ(effectCount("cloth put.mp3"), 1);
}

// A second finger while a cloth is held is refused: it would take another cloth and leave the
// first in the air for good, one short in the drum, and the door would never be asked for. A hold
// the system cancels sends the cloth back to the basket as a lift does.
TEST_F(WasherHubTest, OneClothAtATimeAndACancelledHoldGoesBack) {
    open();
    toLaundry();
    waitStage(Hub::OpenDoor);
    h.tap(at(hub, kFirstOpen));
    waitStage(Hub::DirtyClothes);
    h.press(hub->toWorldSpace(designPoint(615, 100)));
    ASSERT_EQ(hub->view().dragTag, 1002);
    h.tick();
    h.press(centre(hub->view().basketCloths[0]), 2);
    EXPECT_EQ(hub->view().dragTag, 1002);
    EXPECT_EQ(hub->view().basketCloths[0]->opacity(), Hub::OpacityLive);
    h.release(2);
    EXPECT_EQ(hub->view().dragMode, Hub::DirtyCloth);
    h.cancel();
    EXPECT_EQ(hub->view().dragMode, Hub::Nothing);
    EXPECT_TRUE(hub->menuButton->isVisible());
    h.advance(0.32);
    EXPECT_EQ(hub->view().basketCloths[2]->position(), hub->view().basketSlots[2]);
    EXPECT_EQ(hub->view().basketCloths[2]->opacity(), Hub::OpacityLive);
    // All three still go in, and the door is asked for.
    const kiln::Vec2 drum = designPoint(kDrum);
    for (int i = 0; i < 3; ++i) {
        h.runUntil([&] { return takesTouches(hub) && hub->view().dragMode == Hub::Nothing; }, 2.0, "a cloth");
        const kiln::Sprite* next = nullptr;
        for (const kiln::Sprite* c : hub->view().basketCloths)
            if (c->opacity() == Hub::OpacityLive && (!next || c->tag() > next->tag())) next = c;
        ASSERT_NE(next, nullptr);
        flick(centre(next), hub->toWorldSpace({drum.x, drum.y - 40}));
    }
    waitStage(Hub::CloseDoor);
}

// A cloth let go short reads as used for its 0.3 s slide back to the basket. The third cloth,
// dropped in with a quick finger meanwhile, leaves the drum one short: the door waits until the
// returning cloth is in too.
TEST_F(WasherHubTest, AClothOnItsWayBackIsNotInTheDrum) {
    open();
    toLaundry();
    waitStage(Hub::OpenDoor);
    h.tap(at(hub, kFirstOpen));
    waitStage(Hub::DirtyClothes);
    // The live clothes, the one taken first where they overlap (the highest tag) first.
    auto live = [&] {
        std::vector<const kiln::Sprite*> out;
        for (const kiln::Sprite* b : hub->view().basketCloths)
            if (b->opacity() == Hub::OpacityLive) out.push_back(b);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->tag() > b->tag(); });
        return out;
    };
    const kiln::Vec2 intoDrum = hub->toWorldSpace(designPoint(191, 300));
    flick(centre(live()[0]), intoDrum);
    ASSERT_EQ(live().size(), 2u);
    const kiln::Sprite* shortOne = live()[0];
    const kiln::Sprite* third = live()[1];
    h.press(centre(shortOne));
    ASSERT_EQ(hub->view().dragMode, Hub::DirtyCloth);
    h.tick();
    h.release();
    flick(centre(third), intoDrum);
    ASSERT_EQ(third->opacity(), Hub::OpacityUsed);
    h.advance(5.0);
    EXPECT_EQ(hub->view().stage, Hub::DirtyClothes);
    EXPECT_EQ(effectAt("Close the door.mp3"), -1);
    EXPECT_EQ(shortOne->opacity(), Hub::OpacityLive);
    EXPECT_TRUE(takesTouches(hub));
    const auto basket = hub->view().basketCloths;
    const auto k = std::find(basket.begin(), basket.end(), shortOne) - basket.begin();
    EXPECT_FALSE(hub->view().machineCloths[k]->isVisible());
    flick(centre(shortOne), intoDrum);
    waitStage(Hub::CloseDoor);
    for (const kiln::Sprite* inDrum : hub->view().machineCloths)
        EXPECT_TRUE(inDrum->isVisible());
}

TEST_F(WasherHubTest, BottlesAndTheWash) {
    open();
    toLaundry();
    // Play up to the powder box with the recipe's own moves.
    waitStage(Hub::OpenDoor);
    h.tap(at(hub, kFirstOpen));
    for (int i = 0; i < 3; ++i) {
        waitStage(Hub::DirtyClothes);
        const kiln::Sprite* c = nullptr;
        for (const kiln::Sprite* b : hub->view().basketCloths)
            if (b->opacity() == Hub::OpacityLive && (!c || b->tag() > c->tag())) c = b;
        ASSERT_NE(c, nullptr);
        h.press(centre(c));
        h.moveTo(hub->toWorldSpace(designPoint(191, 300)));
        h.release();
    }
    waitStage(Hub::CloseDoor);
    h.tap(at(hub, kFirstClose));
    waitStage(Hub::OpenBox);
    h.tap(inMachine(hub->view().powderBoxLid));
    waitStage(Hub::Detergent);

    // The detergent released beside the box slides home in 0.2 s and is live 0.5 s later.
    h.press(centre(hub->view().detergent));
    h.moveTo(hub->toWorldSpace(designPoint(400, 500)));
    h.release();
    h.advance(0.22);
    EXPECT_EQ(hub->view().detergent->position(), designPoint(kDetergentHome));
    EXPECT_EQ(hub->view().detergent->opacity(), Hub::OpacityUsed);
    h.advance(0.5);
    EXPECT_EQ(hub->view().detergent->opacity(), Hub::OpacityLive);
    // Poured: the powder rises to full.
    h.press(centre(hub->view().detergent));
    h.moveTo(inMachine(hub->view().powderBoxLid));
    h.release();
    h.advance(2.1);
    EXPECT_FLOAT_EQ(hub->view().powderFill->scaleY(), POSY());
    waitStage(Hub::StainRemover);
    // The stain remover shows its open picture while held and pouring, the closed one once home.
    h.press(centre(hub->view().stainRemover));
    EXPECT_EQ(hub->view().stainRemover->pictureName(), "Ph3_V1_Thumb_color_1.png");
    h.moveTo(inMachine(hub->view().powderBoxLid));
    h.release();
    h.advance(1.0);
    EXPECT_EQ(hub->view().stainRemover->pictureName(), "Ph3_V1_Thumb_color_1.png");
    EXPECT_FLOAT_EQ(hub->view().powderFill->scaleY(), POSY()); // already full
    waitStage(Hub::CloseBox);
    EXPECT_EQ(hub->view().stainRemover->pictureName(), "Ph3_V1_Thumb_color.png");
    h.tap(inMachine(hub->view().powderBoxLid));
    waitStage(Hub::PowerOn);

    // The wash: 0:08 at the tap, 0:00 8 s later, wet clothes at 1 s, stop at 10 s, door at 13.1 s.
    h.tap(inMachine(hub->view().powerButton));
    const double on = h.now();
    EXPECT_EQ(hub->view().timerLabel->text(), "0:08");
    h.advance(1.02);
    EXPECT_EQ(hub->view().machineCloths[0]->pictureName(), "Ph3_MachineCloth_1.png");
    EXPECT_GT(hub->view().machineCloths[0]->runningActionCount(), 0u); // still spinning
    h.runUntil([&] { return hub->view().timerLabel->text() == "0:00"; }, 9.0, "the countdown");
    EXPECT_NEAR(h.now() - on, 8.0, 0.05);
    h.runUntil([&] { return hub->view().powerButton->pictureName() == "Ph3_V1_power_off.png"; }, 3.0,
               "the wash end");
    EXPECT_NEAR(h.now() - on, 10.0, 0.05);
    EXPECT_EQ(hub->view().machineLayer->position(), kiln::Vec2(0, 0));
    waitStage(Hub::OpenDoorAgain, 5.0);
    EXPECT_NEAR(h.now() - on, 13.1, 0.05);

    // A wet cloth let go away from the basket flies back into the drum and is live again 0.3 s
    // later, with a new tag.
    h.tap(at(hub, kSecondOpen));
    waitStage(Hub::WetClothes);
    h.press(inMachine(hub->view().machineCloths[2]));
    ASSERT_EQ(hub->view().dragMode, Hub::WetCloth);
    const int taken = hub->view().dragTag;
    h.moveTo(hub->toWorldSpace(designPoint(400, 400)));
    h.release();
    h.advance(0.45);
    kiln::Sprite* back = dynamic_cast<kiln::Sprite*>(
        hub->view().machineLayer->getChildByTag(hub->view().machineTagCounter - 1));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->tag(), taken);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->opacity(), Hub::OpacityLive);
}

} // namespace
