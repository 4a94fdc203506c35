// Named physics-body definitions for bodies on nodes (the data-only model of PhysicsBodyModel.hpp),
// read from property lists whose "metadata" "format" is 1. A file that lacks a required key is
// reported and nothing of it is loaded.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"
#include "toolkit/PhysicsBodyModel.hpp"

#include <map>
#include <string>
#include <vector>

namespace kiln {
class Sprite;
}

class PhysicsShapeCache {
  public:
    struct Polygon : kiln::Ref {
        std::vector<kiln::Vec2> vertices;
        int numVertices() const { return static_cast<int>(vertices.size()); }
    };
    struct FixtureData : kiln::Ref {
        enum Type { Polygon = 0, Circle = 1 };
        int fixtureType = Polygon;
        float density = 0.f, restitution = 0.f, friction = 0.f;
        int tag = 0, group = 0, categoryMask = 0, collisionMask = 0, contactTestMask = 0;
        kiln::Vec2 center;
        float radius = 0.f;
        std::vector<kiln::Retained<PhysicsShapeCache::Polygon>> polygons;
    };
    struct BodyDef : kiln::Ref {
        kiln::Vec2 anchorPoint;
        std::vector<kiln::Retained<FixtureData>> fixtures;
        bool isDynamic = false, affectedByGravity = false, allowsRotation = false;
        float linearDamping = 0.f, angularDamping = 0.f, velocityLimit = 0.f, angularVelocityLimit = 0.f;
    };

    static PhysicsShapeCache* getInstance();

    // With the content scale factor (1 on this platform) as the scale.
    bool addShapesWithFile(const std::string& plist);
    bool addShapesWithFile(const std::string& plist, float scaleFactor);
    bool removeShapesWithFile(const std::string& plist);
    bool removeAllShapes();

    // The body of that name, else of the name cut before its last "." (a picture's file name finds
    // the body of its base name); null when neither exists.
    BodyDef* getBodyDef(const std::string& name);
    // Null (with a warning) when there is no such body.
    PhysicsBodyModel* createBodyWithName(const std::string& name);
    void setBodyProperties(PhysicsBodyModel* body, const BodyDef* def);
    void setShapeProperties(PhysicsShapeModel& shape, const FixtureData* fixture);
    // Puts a new body of that name on the sprite with the tag and the definition's anchor point;
    // false (sprite untouched) when there is no such body.
    bool setBodyOnSprite(const std::string& name, kiln::Sprite* sprite, int tag);
    bool safeDeleteBodyDef(BodyDef* def);

    std::size_t bodyCount() const { return bodyDefs_.size(); }

    ~PhysicsShapeCache();

  private:
    PhysicsShapeCache() = default;
    std::map<std::string, kiln::Retained<BodyDef>> bodyDefs_;
};
