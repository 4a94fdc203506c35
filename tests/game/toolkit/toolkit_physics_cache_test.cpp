/*
 * Loads shape files from the source tree into the physics shape cache and checks the body models
 * it builds, how it attaches them to sprites and what it keeps after a bad file. The cache is
 * reached through getInstance and can outlive a test, so the fixture empties it first; leftover
 * bodies would upset the counts. Tests load a file, then look bodies up by name.
 */
#include "toolkit_fixture.hpp"

#include "toolkit/PhysicsShapeCache.hpp"

#include "kiln/sprite.hpp"
#include "kit/log_faults.hpp"

namespace {
// The path starts at the source directory fixed at build time, so the tests run from any working
// directory.
std::string shapeFile(const char* name) {
    return std::string(WRENLY_SOURCE_DIR) + "/tests/game/shapes/" + name;
}
} // namespace

class PhysicsCacheTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        cache = PhysicsShapeCache::getInstance();
        cache->removeAllShapes();
    }
    PhysicsShapeCache* cache = nullptr;
};

TEST_F(PhysicsCacheTest, BuildsBodiesWithTheirPropertiesShapesAndMasks) {
    ASSERT_TRUE(cache->addShapesWithFile(shapeFile("physics-bodies.plist"), 2.f));
    EXPECT_EQ(cache->bodyCount(), 3u);

    PhysicsBodyModel* crate = cache->createBodyWithName("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->dynamic);
    EXPECT_FALSE(crate->gravityEnabled);
    EXPECT_TRUE(crate->rotationEnabled);
    EXPECT_TRUE(crate->dampingOn);
    EXPECT_FLOAT_EQ(crate->linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(crate->velocityLimit, 100.f);
    ASSERT_EQ(crate->shapes().size(), 2u); // one shape per polygon
    const PhysicsShapeModel& box = crate->shapes()[0];
    EXPECT_EQ(box.kind, PhysicsShapeModel::Kind::Polygon);
    EXPECT_EQ(box.vertices[2], kiln::Vec2(10.f, 5.f)); // divided by the scale factor
    EXPECT_FLOAT_EQ(box.material.density, 2.f);
    EXPECT_FLOAT_EQ(box.material.friction, 0.25f);
    EXPECT_EQ(box.tag, 3);
    EXPECT_EQ(box.group, -2);
    EXPECT_EQ(box.categoryMask, -1);
    EXPECT_EQ(box.collisionMask, 1);
    EXPECT_EQ(box.contactTestMask, 2);
    // Mass is density times area after scaling. The box has an area of 50 here; a scale factor of
    // 2 divides areas by 4, so in file units it would be 200.
    EXPECT_FLOAT_EQ(box.mass(), 2.f * 50.f);
    // The body's mass is the sum over its shapes: 100 for the box and 4 for the second polygon,
    // 104 in all.
    EXPECT_FLOAT_EQ(crate->mass(), 2.f * 50.f + 2.f * 2.f);

    PhysicsBodyModel* wheel = cache->createBodyWithName("Wheel");
    ASSERT_EQ(wheel->shapes().size(), 1u);
    EXPECT_EQ(wheel->shapes()[0].kind, PhysicsShapeModel::Kind::Circle);
    EXPECT_FLOAT_EQ(wheel->shapes()[0].radius, 4.f);
    EXPECT_EQ(wheel->shapes()[0].offset, kiln::Vec2(1.f, 2.f));

    // A polygon entry without polygons is no error: it gives no shape.
    ASSERT_NE(cache->createBodyWithName("Hollow"), nullptr);
    EXPECT_TRUE(cache->createBodyWithName("Hollow")->shapes().empty());
}

TEST_F(PhysicsCacheTest, APictureNameFindsTheBodyOfItsBaseName) {
    ASSERT_TRUE(cache->addShapesWithFile(shapeFile("physics-bodies.plist")));
    // Compares pointers: both names must lead to the same stored definition, not to two equal
    // ones.
    EXPECT_EQ(cache->getBodyDef("Crate.png"), cache->getBodyDef("Crate"));
    // Only the last extension is dropped, which leaves "Crate.old", a name the file lacks. Cutting
    // at the first dot would wrongly find "Crate".
    EXPECT_EQ(cache->getBodyDef("Crate.old.png"), nullptr);

    kiln::Sprite* sprite = kiln::Sprite::create("Round_Indication.png");
    stage->addChild(sprite);
    EXPECT_TRUE(cache->setBodyOnSprite("Crate.png", sprite, 42));
    ASSERT_NE(physicsBodyOf(sprite), nullptr);
    EXPECT_EQ(physicsBodyOf(sprite)->tag, 42);
    // Attaching a body also moves the sprite's anchor, here from the centre to the point stored
    // with the shape. Code that places the sprite by its anchor will see it shift.
    EXPECT_EQ(sprite->anchor(), kiln::Vec2(0.5f, 0.25f));

    kiln::Sprite* other = kiln::Sprite::create("Round_Indication.png");
    other->setTag(5);
    // An unknown name must leave the sprite as it was: no body, its own tag 5 instead of 42, and
    // the anchor still at the centre.
    EXPECT_FALSE(cache->setBodyOnSprite("Nobody", other, 42));
    EXPECT_EQ(physicsBodyOf(other), nullptr);
    EXPECT_EQ(other->tag(), 5);
    EXPECT_EQ(other->anchor(), kiln::Vec2(0.5f, 0.5f));
    EXPECT_EQ(h.logLines().back(), "WARNING: PhysicsBody with name \"Nobody\", not found!");
}

TEST_F(PhysicsCacheTest, BadFilesFollowTheirRules) {
    test_kit::allowLogFault("no-such.plist"); // a file that is not there is one of the rules
    EXPECT_FALSE(cache->addShapesWithFile(shapeFile("physics-format2.plist")));
    EXPECT_FALSE(cache->addShapesWithFile(shapeFile("no-such.plist")));
    EXPECT_EQ(cache->bodyCount(), 0u);
    // A missing key: nothing of the file, not even the good body before it.
    EXPECT_FALSE(cache->addShapesWithFile(shapeFile("physics-missing-key.plist")));
    EXPECT_EQ(cache->bodyCount(), 0u);
    // An unknown fixture type stops the load; the bodies read before it stay.
    EXPECT_FALSE(cache->addShapesWithFile(shapeFile("physics-bad-type.plist")));
    EXPECT_NE(cache->getBodyDef("First"), nullptr);
    EXPECT_EQ(cache->getBodyDef("Odd"), nullptr);
    EXPECT_EQ(cache->getBodyDef("Never"), nullptr);
}

TEST_F(PhysicsCacheTest, RemovingAFileDropsOnlyItsBodies) {
    ASSERT_TRUE(cache->addShapesWithFile(shapeFile("physics-bodies.plist")));
    // The load reports failure yet leaves one body behind, so the cache holds 3 + 1 = 4. Removing
    // the first file takes its three and must spare that one.
    EXPECT_FALSE(cache->addShapesWithFile(shapeFile("physics-bad-type.plist")));
    ASSERT_EQ(cache->bodyCount(), 4u);
    EXPECT_TRUE(cache->removeShapesWithFile(shapeFile("physics-bodies.plist")));
    EXPECT_EQ(cache->bodyCount(), 1u);
    EXPECT_TRUE(cache->removeAllShapes());
    EXPECT_EQ(cache->bodyCount(), 0u);
    EXPECT_EQ(h.logLines().back(), " PEShapeCache removeAllbodys");
}
