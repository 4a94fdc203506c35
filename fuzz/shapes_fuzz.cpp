// Shape files are content: whatever they hold, the shape cache must hand Box2D nothing that trips
// its assertions (Debian's Box2D keeps them), as a static and as a dynamic body, through one step.
#include "scratch.hpp"

#include "toolkit/GB2ShapeCache.hpp"

#include "kiln/plist.hpp"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gbox2d::GB2ShapeCache* cache = gbox2d::GB2ShapeCache::getInstance();
    cache->reset();
    cache->addShapesWithPlist(kiln::parsePlist(fuzz::bytes(data, size), "fuzz.plist").textForm(),
                              "fuzz.plist");

    b2World world(b2Vec2(0.f, -10.f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(50.f, 1.f);
    ground->CreateFixture(&floor, 0.f);
    for (const std::string& name : cache->shapeNames()) {
        (void)cache->anchorPointForShape(name);
        AddBodyUsingShapes(&world, nullptr, name, 476.f, 377.f, false);
        b2Body* body = AddBodyUsingShapes(&world, nullptr, name, 320.f, 64.f, true);
        cache->addFixturesToBody(body, name); // twice on one body: the sum must hold as well
    }
    world.Step(1.f / 60.f, 8, 3);
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y)) std::abort();
    return 0;
}
