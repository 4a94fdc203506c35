// Rigid-body shapes for Box2D: the shape cache reads named body shapes from shape property lists
// ("metadata" with "ptm_ratio", then "bodies") and adds their fixtures to Box2D bodies; the body
// helpers build bodies at 32 pixels per metre. Shape files are outside input: a polygon that is
// not 3 to 8 distinct, non-collinear points, a ratio outside 0.001 to 10^6, geometry more than
// 1000 m from its body, a fixture that would leave a dynamic body without a positive, finite mass
// and inertia, a missing key or a malformed number is rejected with one log line naming the file
// and the body, never handed to Box2D (whose assertions would end the program).
#pragma once

#include "kiln/geometry.hpp"

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Node;
class PlistValue;
} // namespace kiln

namespace gbox2d {

// "{12,34}": two finite numbers in braces separated by a comma (spaces allowed); none otherwise.
std::optional<kiln::Vec2> pointFromText(std::string_view text);

// One fixture of a body definition, in a list kept in file order. It owns its shape.
struct FixtureDef {
    std::unique_ptr<FixtureDef> next;
    b2FixtureDef fixture;
    int callbackData = 0; // the fixture's "id", 0 when absent
    std::unique_ptr<b2Shape> shape;
    ~FixtureDef(); // unlinks the rest of the list without deep recursion
};

struct BodyDef {
    std::unique_ptr<FixtureDef> fixtures;
    kiln::Vec2 anchorPoint; // as written in the file, unconverted
    std::size_t fixtureCount() const;
};

class GB2ShapeCache {
  public:
    // Created on first use and kept for the whole program.
    static GB2ShapeCache* getInstance();
    bool init() { return true; }

    // Reads the file through the property-list reader and adds (or replaces) its bodies.
    void addShapesWithFile(const std::string& plist);
    // The same for a property list already read, in its text form; `plist` names it in log lines.
    void addShapesWithPlist(const kiln::PlistValue& root, const std::string& plist);
    // Creates a fixture on the body for each fixture of the named shape, in file order. An unknown
    // name adds nothing (one log line).
    void addFixturesToBody(b2Body* body, const std::string& shape);
    // The named shape's anchor point; (0, 0) and a log line for an unknown name.
    kiln::Vec2 anchorPointForShape(const std::string& shape);
    // Drops every body definition.
    void reset();

    float getPtmRatio() const { return ptmRatio_; }
    const BodyDef* bodyDef(const std::string& shape) const; // null when unknown
    bool hasShape(const std::string& shape) const { return bodyDef(shape) != nullptr; }
    std::size_t shapeCount() const { return shapes_.size(); }
    std::vector<std::string> shapeNames() const; // in name order

  private:
    GB2ShapeCache() = default;
    // The fixtures' user data points at an id held here: one holder per distinct value, kept for the
    // cache's life, so bodies made before a shape was redefined (or the cache reset) stay valid.
    const int* internId(int id);

    std::map<std::string, std::unique_ptr<BodyDef>> shapes_;
    float ptmRatio_ = 32.f;
    std::set<int> ids_;
};

} // namespace gbox2d

// Loads a shape file into the cache.
void AddGB2ShapeFile(const std::string& plist);
// A body in the world at (x / 32, y / 32), dynamic or static, with the node as its user data,
// marked as a bullet, carrying the named shape's fixtures. Null (and a log line) without a world.
b2Body* AddBodyUsingShapes(b2World* world, kiln::Node* node, const std::string& shape, float x, float y,
                           bool dynamic);
// A sprite from the picture, scaled (POSX, POSY), added to the parent at z 10, and a dynamic bullet
// body at (x / 32, y / 32) carrying it, with one box fixture of the sprite's unscaled content size.
b2Body* AddBox(b2World* world, kiln::Node* parent, const std::string& picture, float x, float y);
// A static body at (x / 32, y / 32) with one box fixture of half extents (halfWidth / 32,
// halfHeight / 32): friction 1, restitution 0.1, density 1.
b2Body* AddWall(b2World* world, float halfWidth, float halfHeight, float x, float y);
