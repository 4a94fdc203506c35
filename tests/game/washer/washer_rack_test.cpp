// The drying rack: a cloth hangs only when a free place's point lies in its box, places are tried
// from left to right, a cloth let go elsewhere slides back and is live again, the cloth returned
// last is taken first, and the scene pops 3 s after the third cloth.
#include "washer_fixture.hpp"

#include "jobs/washer/Wrenly_Phase3_View5.hpp"

namespace {

using Rack = Wrenly_Phase3_View5;

// The rack's places (a cloth hangs when one lies in its box) and where the hung cloth comes to rest,
// on the wide layout; cloth 2, the last made and the first taken, lies at (498, 282).
constexpr kiln::Vec2 kRackPlaces[] = {{295, 664}, {514, 656}, {738, 647}};
constexpr kiln::Vec2 kSnapPoints[] = {{303, 654}, {515, 647}, {736, 650}};
constexpr kiln::Vec2 kLastClothStart{498, 282};

class WasherRackTest : public WasherTest {
  protected:
    void SetUp() override {
        boot();
        s = push<Rack>(Rack::createScene(), Wrenly_Phase3_View5::kClassName);
        ASSERT_NE(s, nullptr);
    }
    kiln::Vec2 local(kiln::Vec2 layerPoint) const { return s->toWorldSpace(layerPoint); }
    // A point the three clothes all cover at the start.
    kiln::Vec2 bucket() const { return local({480, 200}); }
    kiln::Sprite* held() const { return dynamic_cast<kiln::Sprite*>(s->getChildByTag(s->dragTag())); }

    Rack* s = nullptr;
};

TEST_F(WasherRackTest, TouchesWaitThreeSecondsThenTheLastMadeIsTakenFirst) {
    advanceTo(2.9);
    h.press(bucket());
    EXPECT_EQ(s->dragMode(), Rack::Nothing);
    h.release();
    advanceTo(3.05);
    EXPECT_NEAR(effectAt("Hang the wet clothes on the drying rack.mp3"), 1.0, 0.05);
    EXPECT_TRUE(hinting(s));
    h.press(bucket());
    ASSERT_EQ(s->dragMode(), Rack::Cloth);
    EXPECT_EQ(s->dragTag(), 1002);
    EXPECT_EQ(held(), s->cloths()[2]);
    EXPECT_FALSE(s->menuButton->isVisible());
    EXPECT_EQ(s->cloths()[2]->position(), s->touchPoint); // hanging from the finger
    EXPECT_EQ(s->cloths()[2]->opacity(), Rack::OpacityUsed);
}

TEST_F(WasherRackTest, ReleasedBelowTheRackItGoesBackAndIsTakenFirstAgain) {
    advanceTo(3.05);
    h.press(bucket());
    kiln::Sprite* cloth = held();
    ASSERT_EQ(cloth, s->cloths()[2]);
    const kiln::Vec2 home = designPoint(kLastClothStart);
    h.moveTo(local({300, 420}));
    h.release();
    EXPECT_EQ(cloth->tag(), 1003);
    EXPECT_EQ(s->tagCounter(), 1004);
    EXPECT_TRUE(s->menuButton->isVisible());
    h.advance(0.31);
    EXPECT_EQ(cloth->position(), home);
    EXPECT_EQ(cloth->opacity(), Rack::OpacityUsed);
    h.advance(0.11);
    EXPECT_EQ(cloth->opacity(), Rack::OpacityLive);
    EXPECT_TRUE(hinting(s));
    // Cloth 2 (tag 1001) lies there too; the returned one (tag 1003) comes first.
    h.press(bucket());
    EXPECT_EQ(held(), cloth);
    h.release();
}

TEST_F(WasherRackTest, HangsOnlyOnAFreePlaceInItsBoxAndPopsAfterTheThird) {
    advanceTo(3.05);
    const kiln::Vec2 p0 = designPoint(kRackPlaces[0]), p1 = designPoint(kRackPlaces[1]);
    // Held just below a place, the place's point is not in the cloth's box: no hang.
    h.press(bucket());
    h.moveTo(local({p1.x, 450}));
    h.moveTo(local({p1.x, p1.y - 5}));
    EXPECT_EQ(s->dragMode(), Rack::Cloth);
    // Just above it, it hangs on place 1 (place 0 is free but far).
    h.moveTo(local({p1.x, p1.y + 10}));
    EXPECT_EQ(s->dragMode(), Rack::Nothing);
    EXPECT_TRUE(s->placeTaken(1));
    EXPECT_FALSE(s->placeTaken(0));
    h.release();
    h.advance(0.25);
    EXPECT_EQ(s->cloths()[2]->position(), designPoint(kSnapPoints[1]));
    EXPECT_EQ(s->cloths()[2]->localZ(), Rack::kHungZ);
    EXPECT_EQ(effectCount("cloth hang.mp3"), 1);
    // A hung cloth cannot be taken again.
    h.press(centre(s->cloths()[2]));
    EXPECT_EQ(s->dragMode(), Rack::Nothing);
    h.release();

    // The next cloth, carried over the taken place, goes on to a free one.
    h.press(bucket());
    h.moveTo(local({p1.x, 450}));
    h.moveTo(local({p1.x, p1.y + 10}));
    EXPECT_EQ(s->dragMode(), Rack::Cloth);
    h.moveTo(local({p0.x, p0.y + 10}));
    EXPECT_TRUE(s->placeTaken(0));
    h.release();

    h.advance(0.5);
    playBackToBase(30);
    EXPECT_EQ(effectCount("cloth hang.mp3"), 3);
}

// With today's pictures a cloth's box never holds two places at once, so the order in which the
// places are tried is seen only with wider clothes: carried in one jump to where its box holds all
// three, each cloth takes the leftmost free place.
TEST_F(WasherRackTest, WhereTheBoxHoldsSeveralFreePlacesTheLeftmostIsTaken) {
    for (kiln::Sprite* cloth : s->cloths())
        cloth->setContentSize({1000, 200});
    advanceTo(3.05);
    const kiln::Vec2 above = local({designPoint(kRackPlaces[1]).x, designPoint(kRackPlaces[0]).y + 20});
    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE("cloth " + std::to_string(place + 1));
        h.runUntil([&] { return s->dragMode() == Rack::Nothing && takesTouches(s); }, 2.0, "a cloth to take");
        h.press(bucket());
        ASSERT_EQ(s->dragMode(), Rack::Cloth);
        h.jumpTo(above);
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(s->placeTaken(e), e <= place) << "place " << e;
        h.release();
        h.advance(0.3);
    }
}

// A second finger while a cloth is held is refused, so it can neither take another cloth (the
// first would stay in the air, its place never filled) nor let go of the first; a hold the system
// cancels lets the cloth go as a lift does. All three clothes still hang.
TEST_F(WasherRackTest, OneClothAtATimeAndACancelledHoldLetsGo) {
    advanceTo(3.05);
    h.press(bucket());
    ASSERT_EQ(s->dragTag(), 1002);
    kiln::Sprite* first = held();
    h.tick();
    h.press(centre(s->cloths()[0]), 2);
    EXPECT_EQ(s->dragTag(), 1002);
    EXPECT_EQ(s->cloths()[0]->opacity(), Rack::OpacityLive);
    h.release(2);
    EXPECT_EQ(s->dragMode(), Rack::Cloth); // the first finger still holds its cloth
    h.cancel();
    EXPECT_EQ(s->dragMode(), Rack::Nothing);
    EXPECT_TRUE(s->menuButton->isVisible());
    h.advance(0.45);
    EXPECT_EQ(first->opacity(), Rack::OpacityLive);
    EXPECT_EQ(first->position(), designPoint(kLastClothStart));
    playBackToBase(30);
    EXPECT_EQ(effectCount("cloth hang.mp3"), 3);
}

// The scene may leave while the recipe holds a cloth (here it is replaced as soon as one is taken):
// the recipe ends through the player's scene-moved-on path instead of reading the gone scene.
TEST_F(WasherRackTest, TheRecipeEndsWhenTheSceneLeavesDuringADrag) {
    bool replaced = false;
    const Rack* rack = s;
    const int task = kiln::director().addFrameStartTask([&] {
        if (replaced || rack->dragMode() != Rack::Cloth) return;
        replaced = true;
        kiln::director().replace(kiln::Scene::create());
    });
    EXPECT_THROW(playWasherDryingRack(h), play::SceneMovedOn);
    kiln::director().removeFrameStartTask(task);
    EXPECT_TRUE(replaced);
}

TEST_F(WasherRackTest, TheThirdClothEndsTheSceneThreeSecondsLater) {
    std::vector<double> hangs;
    advanceTo(3.05);
    for (int i = 0; i < 3; ++i) {
        h.runUntil([&] { return takesTouches(s) && s->dragMode() == Rack::Nothing; }, 3.0, "ready");
        kiln::Sprite* cloth = nullptr;
        for (kiln::Sprite* c : s->cloths())
            if (c->opacity() == Rack::OpacityLive && (!cloth || c->tag() > cloth->tag())) cloth = c;
        ASSERT_NE(cloth, nullptr);
        h.press(centre(cloth));
        const kiln::Vec2 p = designPoint(kRackPlaces[i]);
        h.moveTo(local({p.x, 450}));
        h.moveTo(local({p.x, p.y + 10}));
        hangs.push_back(h.now());
        h.release();
    }
    EXPECT_FALSE(takesTouches(s));
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 5.0, "the pop");
    EXPECT_NEAR(h.now() - hangs.back(), 3.0, 0.1);
}

} // namespace
