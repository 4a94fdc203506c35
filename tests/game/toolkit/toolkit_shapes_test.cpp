#include "toolkit_fixture.hpp"

#include "toolkit/GB2ShapeCache.hpp"

#include "kiln/plist.hpp"
#include "kiln/sprite.hpp"
#include "kit/log_faults.hpp"

#include <algorithm>
#include <cmath>

namespace {

std::string shapeFile(const char* name) {
    return std::string(WRENLY_SOURCE_DIR) + "/tests/game/shapes/" + name;
}

std::vector<b2Fixture*> fixturesOf(b2Body* body) {
    std::vector<b2Fixture*> out;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        out.push_back(f);
    std::reverse(out.begin(), out.end()); // Box2D keeps the newest first
    return out;
}

} // namespace

class ShapesTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        cache = gbox2d::GB2ShapeCache::getInstance();
        cache->reset();
    }
    // A static body at the origin carrying the named shape.
    b2Body* bodyWith(const std::string& shape) {
        b2BodyDef def;
        b2Body* body = world.CreateBody(&def);
        cache->addFixturesToBody(body, shape);
        return body;
    }
    std::size_t logsMentioning(const std::string& text) const {
        std::size_t n = 0;
        for (const std::string& line : h.logLines())
            n += line.find(text) != std::string::npos;
        return n;
    }

    gbox2d::GB2ShapeCache* cache = nullptr;
    b2World world{b2Vec2(0.f, -10.f)};
};

TEST_F(ShapesTest, PolygonEntryGivesOneFixturePerPolygonInFileOrderWithTheEntrysProperties) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    EXPECT_EQ(cache->getPtmRatio(), 32.f);
    EXPECT_EQ(cache->anchorPointForShape("ThreePolys"), kiln::Vec2(0.25f, 0.75f));
    const auto fixtures = fixturesOf(bodyWith("ThreePolys"));
    ASSERT_EQ(fixtures.size(), 3u);
    const int expectedCounts[] = {4, 3, 3};
    const int* id = nullptr;
    for (std::size_t i = 0; i < 3; ++i) {
        b2Fixture* f = fixtures[i];
        ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(static_cast<const b2PolygonShape*>(f->GetShape())->m_count, expectedCounts[i]) << i;
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 2.f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, 2);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);
        id = reinterpret_cast<const int*>(f->GetUserData().pointer);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(*id, 7);
    }
    // The square {0,0}..{32,32} at 32 px per metre is the unit square.
    const auto* square = static_cast<const b2PolygonShape*>(fixtures[0]->GetShape());
    EXPECT_NEAR(square->m_centroid.x, 0.5f, 1e-5f);
    EXPECT_NEAR(square->m_centroid.y, 0.5f, 1e-5f);
    EXPECT_EQ(cache->bodyDef("ThreePolys")->fixtures->callbackData, 7);

    // Redefining the shape leaves the id that earlier bodies point at intact.
    AddGB2ShapeFile(shapeFile("good.plist"));
    EXPECT_EQ(*id, 7);
}

TEST_F(ShapesTest, CircleIsScaledByTheFilesRatioAndAFixtureWithoutIdHasNoUserData) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    const auto fixtures = fixturesOf(bodyWith("Ball"));
    ASSERT_EQ(fixtures.size(), 1u);
    ASSERT_EQ(fixtures[0]->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(fixtures[0]->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 2.f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 1.f);
    EXPECT_FLOAT_EQ(circle->m_p.y, 0.f);
    EXPECT_EQ(fixtures[0]->GetUserData().pointer, 0u);
    EXPECT_EQ(cache->bodyDef("Ball")->fixtures->callbackData, 0);
    EXPECT_FALSE(fixtures[0]->IsSensor());
    EXPECT_EQ(fixtures[0]->GetFilterData().maskBits, 3);
}

TEST_F(ShapesTest, EntryRulesOfTheFormat) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    // A lower-case type adds no fixture; the entry after it still counts, and the body is registered.
    EXPECT_EQ(fixturesOf(bodyWith("LowerCase")).size(), 1u);
    // A body without fixture entries is not registered.
    EXPECT_FALSE(cache->hasShape("NoFixtures"));
    // The list ends at its first empty element.
    EXPECT_EQ(fixturesOf(bodyWith("StopsAtEmpty")).size(), 1u);
    // Filter values keep their low 16 bits.
    const b2Filter bits = fixturesOf(bodyWith("WideBits"))[0]->GetFilterData();
    EXPECT_EQ(bits.categoryBits, 1);
    EXPECT_EQ(bits.maskBits, 0xFFFF);
    EXPECT_EQ(bits.groupIndex, -1);
}

TEST_F(ShapesTest, ASecondFileWinsForANameItDefinesAndSetsTheRatio) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    b2Body* before = bodyWith("Ball");
    AddGB2ShapeFile(shapeFile("second.plist"));
    EXPECT_EQ(cache->getPtmRatio(), 64.f);
    const auto* circle = static_cast<const b2CircleShape*>(fixturesOf(bodyWith("Ball"))[0]->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 1.f);
    EXPECT_FLOAT_EQ(circle->m_p.y, 1.f);
    EXPECT_TRUE(cache->hasShape("ThreePolys")); // the rest stays
    // A body made earlier keeps its own fixtures.
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(before->GetFixtureList()->GetShape())->m_radius, 2.f);

    AddGB2ShapeFile(shapeFile("no-bodies.plist"));
    EXPECT_EQ(cache->getPtmRatio(), 16.f); // the ratio is taken even when no body follows
}

TEST_F(ShapesTest, BrokenEntriesAreRejectedOneByOneWithALogLineNamingFileAndBody) {
    AddGB2ShapeFile(shapeFile("broken.plist"));
    const struct {
        const char* body;
        bool registered;
        std::size_t fixtures;
    } cases[] = {
        {"Nine", true, 1},            // 9 vertices skipped, the square kept
        {"Two", true, 0},             // fewer than 3 vertices
        {"Collinear", true, 0},       // no area
        {"Welded", true, 0},          // points Box2D would weld into one
        {"BadPoint", true, 1},        // a malformed vertex skips its polygon only
        {"NoAnchor", false, 0},       // a required key of the body
        {"MissingFriction", true, 1}, // a required key of one entry
        {"NoType", true, 0},
        {"BadCircle", true, 0}, // negative radius; no position
        {"PolygonWithoutPolygons", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cache->hasShape(c.body), c.registered) << c.body;
        if (c.registered) {
            EXPECT_EQ(fixturesOf(bodyWith(c.body)).size(), c.fixtures) << c.body;
        }
        if (std::string(c.body) != "PolygonWithoutPolygons") {
            EXPECT_EQ(logsMentioning("body \"" + std::string(c.body) + "\""),
                      std::string(c.body) == "BadCircle" ? 2u : 1u)
                << c.body;
        }
    }
    EXPECT_GE(logsMentioning("broken.plist"), 9u);
}

TEST_F(ShapesTest, FilesWithoutAUsableRatioLoadNothing) {
    test_kit::allowLogFault("no-such-file.plist"); // a file that is not there is one of the cases
    AddGB2ShapeFile(shapeFile("second.plist"));
    for (const char* file : {"zero-ratio.plist", "no-metadata.plist", "no-such-file.plist"}) {
        h.clearRecords();
        AddGB2ShapeFile(shapeFile(file));
        EXPECT_FALSE(cache->hasShape("Ghost")) << file;
        EXPECT_EQ(cache->getPtmRatio(), 64.f) << file;
        EXPECT_GE(logsMentioning(file), 1u) << file;
    }
}

TEST_F(ShapesTest, AnUnknownShapeAddsNoFixture) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    EXPECT_TRUE(fixturesOf(bodyWith("Nobody")).empty());
    EXPECT_EQ(logsMentioning("Nobody"), 1u);
    EXPECT_EQ(cache->anchorPointForShape("Nobody"), kiln::Vec2());
}

TEST_F(ShapesTest, BodyHelpersPlaceBodiesAt32PixelsPerMetre) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    kiln::Sprite* pipe = kiln::Sprite::create("Indication_Hand.png");
    stage->addChild(pipe);
    for (bool dynamic : {false, true}) {
        b2Body* body = AddBodyUsingShapes(&world, pipe, "ThreePolys", 476.f, 377.f, dynamic);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 14.875f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, 11.78125f);
        EXPECT_EQ(body->GetType(), dynamic ? b2_dynamicBody : b2_staticBody);
        EXPECT_TRUE(body->IsBullet());
        EXPECT_EQ(body->IsAwake(), dynamic); // Box2D never keeps a static body awake
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_TRUE(body->IsSleepingAllowed());
        EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<std::uintptr_t>(pipe));
        EXPECT_EQ(fixturesOf(body).size(), 3u);
    }
    EXPECT_EQ(AddBodyUsingShapes(nullptr, pipe, "ThreePolys", 0, 0, false), nullptr);

    b2Body* wall = AddWall(&world, 64.f, 16.f, 320.f, 32.f);
    EXPECT_EQ(wall->GetType(), b2_staticBody);
    EXPECT_FALSE(wall->IsBullet());
    EXPECT_FLOAT_EQ(wall->GetPosition().x, 10.f);
    b2Fixture* w = wall->GetFixtureList();
    EXPECT_FLOAT_EQ(w->GetFriction(), 1.f);
    EXPECT_FLOAT_EQ(w->GetRestitution(), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<const b2PolygonShape*>(w->GetShape())->m_vertices[2].x, 2.f);

    b2Body* box = AddBox(&world, stage, "Round_Indication.png", 64.f, 64.f); // 120 x 120
    EXPECT_EQ(box->GetType(), b2_dynamicBody);
    EXPECT_TRUE(box->IsBullet());
    auto* sprite = reinterpret_cast<kiln::Node*>(box->GetUserData().pointer);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->parent(), stage);
    EXPECT_EQ(sprite->localZ(), 10);
    EXPECT_FLOAT_EQ(static_cast<const b2PolygonShape*>(box->GetFixtureList()->GetShape())->m_vertices[2].x,
                    60.f / 32.f);
}

// A world step reads no clock: the profile Box2D keeps of its phases stays at zero, however much
// the step has to do.
TEST_F(ShapesTest, AWorldStepReadsNoClock) {
    AddGB2ShapeFile(shapeFile("good.plist"));
    kiln::Sprite* pipe = kiln::Sprite::create("Indication_Hand.png");
    stage->addChild(pipe);
    AddWall(&world, 640.f, 16.f, 320.f, 0.f);
    for (int i = 0; i < 40; ++i)
        AddBodyUsingShapes(&world, pipe, "ThreePolys", 40.f + 12.f * static_cast<float>(i), 200.f, true);
    float profiled = 0.f;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.f / 60.f, 8, 3);
        const b2Profile& p = world.GetProfile();
        profiled += p.step + p.collide + p.solve + p.solveInit + p.solveVelocity + p.solvePosition +
                    p.broadphase + p.solveTOI;
    }
    EXPECT_EQ(profiled, 0.f);
}

namespace {

// A shape file of one body, "Odd", with one fixture entry: `shape` holds its type and geometry.
std::string oneBody(const std::string& ratio, const std::string& density, const std::string& shape) {
    return R"(<plist><dict><key>metadata</key><dict><key>ptm_ratio</key><real>)" + ratio +
           R"(</real></dict><key>bodies</key><dict><key>Odd</key><dict><key>anchorpoint</key><string>{0,0}</string>)"
           R"(<key>fixtures</key><array><dict><key>filter_categoryBits</key><integer>1</integer>)"
           R"(<key>filter_maskBits</key><integer>65535</integer><key>filter_groupIndex</key><integer>0</integer>)"
           R"(<key>friction</key><real>0.5</real><key>density</key><real>)" +
           density + R"(</real><key>restitution</key><real>0</real><key>isSensor</key><integer>0</integer>)" +
           shape + "</dict></array></dict></dict></dict></plist>";
}

std::string circle(const std::string& radius, const std::string& position) {
    return R"(<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>)" +
           radius + R"(</real><key>position</key><string>)" + position + "</string></dict>";
}

std::string polygon(const std::vector<std::string>& points) {
    std::string s = R"(<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array><array>)";
    for (const std::string& p : points)
        s += "<string>" + p + "</string>";
    return s + "</array></array>";
}

} // namespace

// Shapes Debian's Box2D would abort on (its assertions are kept) are refused with a line naming
// the file, before Box2D sees them; whatever is registered makes a dynamic body that steps.
TEST_F(ShapesTest, ShapesBox2DWouldAbortOnAreRefusedBeforeItSeesThem) {
    const std::vector<std::string> square = {"{0,0}", "{32,0}", "{32,32}", "{0,32}"};
    const struct {
        const char* name;
        std::string file;
        const char* logged;
    } cases[] = {
        {"TinyRatio", oneBody("1e-300", "1", polygon(square)), "\"ptm_ratio\" 1e-300 is outside"},
        {"HugeRadius", oneBody("32", "1", circle("1e300", "{0,0}")), "reaches past 1000 m"},
        {"FarPoints", oneBody("32", "1", polygon({"{0,0}", "{1e7,0}", "{0,1e7}"})), "past 1000 m"},
        {"DensityPastAFloat", oneBody("32", "1e39", circle("16", "{0,0}")), "malformed value"},
        {"NegativeDensity", oneBody("32", "-1", circle("16", "{0,0}")), "below 0"},
        {"InfiniteMass", oneBody("32", "1e37", circle("32000", "{0,0}")), "mass or inertia"},
        // A tiny circle far from its body: its inertia about its own centre vanishes in float.
        {"FarTinyCircle", oneBody("32", "1", circle("0.01", "{31999,0}")), "mass or inertia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache->reset();
        h.clearRecords();
        cache->addShapesWithPlist(kiln::parsePlist(c.file, c.name).textForm(), c.name);
        EXPECT_EQ(logsMentioning(c.logged), 1u);
        EXPECT_EQ(logsMentioning(std::string("\"") + c.name + "\""), 1u);
        b2Body* body = AddBodyUsingShapes(&world, nullptr, "Odd", 100.f, 100.f, true);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetFixtureList(), nullptr);
        world.Step(1.f / 60.f, 8, 3);
        world.DestroyBody(body);
    }
    // Sane neighbours of the same shapes still load as before.
    cache->reset();
    cache->addShapesWithPlist(
        kiln::parsePlist(oneBody("0.5", "1000", circle("400", "{100,0}")), "ok").textForm(), "ok");
    b2Body* body = AddBodyUsingShapes(&world, nullptr, "Odd", 100.f, 100.f, true);
    ASSERT_NE(body->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetShape()->m_radius, 800.f);
    world.Step(1.f / 60.f, 8, 3);
    EXPECT_TRUE(std::isfinite(body->GetPosition().y));
}
