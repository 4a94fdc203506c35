/*
 * Loads named body definitions from plist files into a map and builds PhysicsBodyModel objects
 * from them. Reader turns one file's bodies into BodyDef records, and these enter bodyDefs_ only
 * after the reading has ended, so a malformed file leaves earlier definitions alone.
 * createBodyWithName copies a definition into a new model, and setBodyOnSprite attaches such a
 * model to a sprite. Since the values are copied, models already built do not change when their
 * definition is replaced or removed.
 */
#include "toolkit/PhysicsShapeCache.hpp"

#include "kiln/log.hpp"
#include "kiln/plist.hpp"
#include "kiln/sprite.hpp"
#include "toolkit/GB2ShapeCache.hpp"

#include <cmath>
#include <new>
#include <optional>
#include <utility>

namespace {

// A fresh reference-counted record held only by the returned handle.
template <class T> kiln::Retained<T> fresh() {
    T* object = new T();
    kiln::Retained<T> handle(object);
    // The handle holds its own reference, so the one that came with new is given up here; without
    // this the record would never be freed.
    object->release();
    return handle;
}

// One file's reading: any missing or mistyped required key makes the whole file fail.
class Reader {
  public:
    Reader(const std::string& file, float scale) : file_(file), scale_(scale) {}

    // Two separate outcomes: ok() turning false discards the whole file, while badType() only ends
    // the reading and keeps the bodies before it.
    bool ok() const { return ok_; }
    bool badType() const { return badType_; }

    void fail(const std::string& body, const std::string& key) {
        // Only the first failure is logged. The readers below return a default after a failure, so
        // callers can go on without a check after each key.
        if (ok_)
            kiln::log("physics shapes \"%s\", body \"%s\": \"%s\" missing or malformed; nothing loaded",
                      file_.c_str(), body.c_str(), key.c_str());
        ok_ = false;
    }

    float real(const kiln::PlistValue& d, const std::string& body, const char* key) {
        const kiln::PlistValue* v = d.find(key);
        // The finite check keeps NaN and infinity out of the definitions, where they would spread
        // into mass and moment.
        if (!v || !v->isNumber() || !std::isfinite(v->asDouble())) {
            fail(body, key);
            return 0.f;
        }
        return v->asFloat();
    }
    int integer(const kiln::PlistValue& d, const std::string& body, const char* key) {
        const kiln::PlistValue* v = d.find(key);
        if (!v || !v->isNumber()) {
            fail(body, key);
            return 0;
        }
        // Keeps the low 32 bits, so a mask written as 4294967295 becomes -1, all bits set, the
        // same as one written as -1.
        return static_cast<int>(static_cast<std::uint32_t>(v->asInt() & 0xFFFFFFFF));
    }
    bool flag(const kiln::PlistValue& d, const std::string& body, const char* key) {
        const kiln::PlistValue* v = d.find(key);
        if (!v || !(v->isBool() || v->isNumber())) {
            fail(body, key);
            return false;
        }
        return v->asBool();
    }
    kiln::Vec2 point(const kiln::PlistValue& d, const std::string& body, const char* key) {
        const kiln::PlistValue* v = d.find(key);
        std::optional<kiln::Vec2> p = v && v->isString() ? gbox2d::pointFromText(v->text()) : std::nullopt;
        if (!p) {
            fail(body, key);
            return {};
        }
        return *p;
    }

    // Returns a record even after a failure, possibly half filled, so the caller must look at ok()
    // and badType() before keeping it.
    kiln::Retained<PhysicsShapeCache::BodyDef> body(const std::string& name, const kiln::PlistValue& d) {
        auto def = fresh<PhysicsShapeCache::BodyDef>();
        if (!d.isDict()) {
            fail(name, "(body)");
            return def;
        }
        def->anchorPoint = point(d, name, "anchorpoint");
        def->isDynamic = flag(d, name, "is_dynamic");
        def->affectedByGravity = flag(d, name, "affected_by_gravity");
        def->allowsRotation = flag(d, name, "allows_rotation");
        def->linearDamping = real(d, name, "linear_damping");
        def->angularDamping = real(d, name, "angular_damping");
        def->velocityLimit = real(d, name, "velocity_limit");
        def->angularVelocityLimit = real(d, name, "angular_velocity_limit");
        const kiln::PlistValue* fixtures = d.find("fixtures");
        if (!fixtures || !fixtures->isArray()) {
            fail(name, "fixtures");
            return def;
        }
        for (const kiln::PlistValue& f : fixtures->items()) {
            // A failed number or mask does not leave the loop by itself; this check stops before
            // the next fixture.
            if (!ok_ || badType_) break;
            auto fixture = fresh<PhysicsShapeCache::FixtureData>();
            fixture->density = real(f, name, "density");
            fixture->restitution = real(f, name, "restitution");
            fixture->friction = real(f, name, "friction");
            fixture->tag = integer(f, name, "tag");
            fixture->group = integer(f, name, "group");
            fixture->categoryMask = integer(f, name, "category_mask");
            fixture->collisionMask = integer(f, name, "collision_mask");
            fixture->contactTestMask = integer(f, name, "contact_test_mask");
            const kiln::PlistValue* type = f.find("fixture_type");
            if (!type || !type->isString()) {
                fail(name, "fixture_type");
                break;
            }
            if (type->text() == "CIRCLE") {
                fixture->fixtureType = PhysicsShapeCache::FixtureData::Circle;
                const kiln::PlistValue& circle = f["circle"];
                const kiln::Vec2 c = point(circle, name, "position");
                // The scale is a divisor: at scale 2 a position of (30, 60) becomes (15, 30) and a
                // radius of 10 becomes 5.
                fixture->center = {c.x / scale_, c.y / scale_};
                fixture->radius = real(circle, name, "radius") / scale_;
            } else if (type->text() == "POLYGON") {
                fixture->fixtureType = PhysicsShapeCache::FixtureData::Polygon;
                // The key is optional: without it the fixture holds no polygons and later adds no
                // shape to the body.
                if (const kiln::PlistValue* polygons = f.find("polygons")) {
                    for (const kiln::PlistValue& points : polygons->items()) {
                        auto polygon = fresh<PhysicsShapeCache::Polygon>();
                        for (const kiln::PlistValue& pt : points.items()) {
                            std::optional<kiln::Vec2> p =
                                pt.isString() ? gbox2d::pointFromText(pt.text()) : std::nullopt;
                            if (!p) {
                                fail(name, "polygons");
                                // Leaves only the loop over this polygon's points; the failure
                                // already recorded makes the caller drop the file.
                                break;
                            }
                            polygon->vertices.push_back({p->x / scale_, p->y / scale_});
                        }
                        fixture->polygons.push_back(polygon);
                    }
                }
            } else {
                kiln::log("physics shapes \"%s\", body \"%s\": unknown fixture type \"%s\"; load stopped",
                          file_.c_str(), name.c_str(), type->text().c_str());
                badType_ = true;
                break;
            }
            def->fixtures.push_back(fixture);
        }
        return def;
    }

  private:
    // A reference and not a copy, so the string given to the constructor must outlive the reader.
    const std::string& file_;
    float scale_;
    bool ok_ = true;
    bool badType_ = false;
};

// Shared by loading and removing, so both accept the same files: a non-empty root whose metadata
// has the number 1 as format.
bool formatOne(const kiln::PlistValue& root, const std::string& file) {
    const kiln::PlistValue* format = root["metadata"].find("format");
    if (root.empty() || !format || !format->isNumber() || format->asInt() != 1) {
        kiln::log("physics shapes \"%s\": empty or not format 1", file.c_str());
        return false;
    }
    return true;
}

} // namespace

PhysicsShapeCache* PhysicsShapeCache::getInstance() {
    // Built on the first call and destroyed at program exit, which runs the destructor below.
    static PhysicsShapeCache instance;
    return &instance;
}

// At program exit the log may already be gone: the same release, without the line.
PhysicsShapeCache::~PhysicsShapeCache() {
    for (auto& [name, def] : bodyDefs_)
        safeDeleteBodyDef(def.get());
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& plist) {
    return addShapesWithFile(plist, 1.f);
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& plist, float scaleFactor) {
    // Written as a negated comparison so that NaN is refused too; "scaleFactor <= 0" would let it
    // through. An infinite scale would divide finite coordinates down to zero.
    if (!(scaleFactor > 0.f) || !std::isfinite(scaleFactor)) {
        kiln::log("physics shapes \"%s\": scale %g is not positive", plist.c_str(),
                  static_cast<double>(scaleFactor));
        return false;
    }
    const kiln::PlistValue root = kiln::readPlist(plist);
    if (!formatOne(root, plist)) return false;
    const kiln::PlistValue& bodies = root["bodies"];
    if (!bodies.isDict()) {
        kiln::log("physics shapes \"%s\": no \"bodies\"; nothing loaded", plist.c_str());
        return false;
    }
    Reader reader(plist, scaleFactor);
    // Holds the finished definitions until the loop is over, so that returning early leaves
    // bodyDefs_ untouched.
    std::vector<std::pair<std::string, kiln::Retained<BodyDef>>> read;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string& name = bodies.keys()[i];
        kiln::Retained<BodyDef> def = reader.body(name, bodies.items()[i]);
        if (!reader.ok()) return false; // nothing of a file with a missing key
        // With bodies A, B and C, where B has an unknown fixture type, A is stored, B and C are
        // not, and the result is false.
        if (reader.badType()) break;    // the bodies before it stay
        read.emplace_back(name, def);
    }
    for (auto& [name, def] : read) {
        // A definition already stored under this name is emptied and then replaced, so the latest
        // load wins.
        if (auto it = bodyDefs_.find(name); it != bodyDefs_.end()) safeDeleteBodyDef(it->second.get());
        bodyDefs_[name] = def;
    }
    // False does not mean that nothing was loaded: after an unknown fixture type, the bodies read
    // before it are in the cache.
    return !reader.badType();
}

// Reads the file again to learn which names to drop, so it must still be readable. Names alone
// decide: a definition of the same name that came from another file is removed as well.
bool PhysicsShapeCache::removeShapesWithFile(const std::string& plist) {
    const kiln::PlistValue root = kiln::readPlist(plist);
    if (!formatOne(root, plist)) return false;
    for (const std::string& name : root["bodies"].keys()) {
        auto it = bodyDefs_.find(name);
        // A name that is not in the cache is passed over and does not make the call fail.
        if (it == bodyDefs_.end()) continue;
        safeDeleteBodyDef(it->second.get());
        bodyDefs_.erase(it);
    }
    return true;
}

bool PhysicsShapeCache::removeAllShapes() {
    kiln::log("%s", " PEShapeCache removeAllbodys");
    for (auto& [name, def] : bodyDefs_)
        safeDeleteBodyDef(def.get());
    bodyDefs_.clear();
    return true;
}

// Tries the exact name first, then the name without its last extension: "crate.png" finds "crate",
// and "a.b.png" falls back to "a.b" but not to "a". The pointer is not retained, so it must not be
// kept across a load or removal that touches this name.
PhysicsShapeCache::BodyDef* PhysicsShapeCache::getBodyDef(const std::string& name) {
    if (auto it = bodyDefs_.find(name); it != bodyDefs_.end()) return it->second.get();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        if (auto it = bodyDefs_.find(name.substr(0, dot)); it != bodyDefs_.end()) return it->second.get();
    return nullptr;
}

// The model comes back autoreleased, so a caller that wants to keep it must retain it or attach it
// to a node.
PhysicsBodyModel* PhysicsShapeCache::createBodyWithName(const std::string& name) {
    const BodyDef* def = getBodyDef(name);
    if (!def) {
        kiln::log("WARNING: PhysicsBody with name \"%s\", not found!", name.c_str());
        return nullptr;
    }
    PhysicsBodyModel* body = PhysicsBodyModel::create();
    if (!body) return nullptr;
    setBodyProperties(body, def);
    for (const kiln::Retained<FixtureData>& f : def->fixtures) {
        const PhysicsMaterial material{f->density, f->restitution, f->friction};
        if (f->fixtureType == FixtureData::Circle) {
            PhysicsShapeModel shape;
            shape.kind = PhysicsShapeModel::Kind::Circle;
            shape.material = material;
            shape.radius = f->radius;
            shape.offset = f->center;
            setShapeProperties(shape, f.get());
            // addShape computes mass and moment at once, so material, radius and offset have to be
            // set before this call.
            body->addShape(std::move(shape));
            continue;
        }
        // One fixture can yield several shapes: three polygons give three, each with the fixture's
        // full material, masks and tag.
        for (const kiln::Retained<Polygon>& p : f->polygons) {
            PhysicsShapeModel shape;
            shape.kind = PhysicsShapeModel::Kind::Polygon;
            shape.material = material;
            shape.vertices = p->vertices;
            shape.offset = f->center; // zero for polygons
            setShapeProperties(shape, f.get());
            body->addShape(std::move(shape));
        }
    }
    return body;
}

void PhysicsShapeCache::setBodyProperties(PhysicsBodyModel* body, const BodyDef* def) {
    if (!body || !def) return;
    body->gravityEnabled = def->affectedByGravity;
    body->dynamic = def->isDynamic;
    body->rotationEnabled = def->allowsRotation;
    // Derived, not read from the file: one non-zero value is enough, so linear 0 with angular 0.5
    // switches damping on.
    body->dampingOn = def->linearDamping != 0.f || def->angularDamping != 0.f;
    body->linearDamping = def->linearDamping;
    body->angularDamping = def->angularDamping;
    body->velocityLimit = def->velocityLimit;
    body->angularVelocityLimit = def->angularVelocityLimit;
}

void PhysicsShapeCache::setShapeProperties(PhysicsShapeModel& shape, const FixtureData* fixture) {
    if (!fixture) return;
    shape.group = fixture->group;
    shape.categoryMask = fixture->categoryMask;
    shape.collisionMask = fixture->collisionMask;
    shape.contactTestMask = fixture->contactTestMask;
    shape.tag = fixture->tag;
}

// The tag goes on the body only; its shapes keep the tags of their fixtures. A body the sprite
// carried before is replaced.
bool PhysicsShapeCache::setBodyOnSprite(const std::string& name, kiln::Sprite* sprite, int tag) {
    PhysicsBodyModel* body = createBodyWithName(name);
    if (!body || !sprite) return false;
    body->tag = tag;
    setPhysicsBody(sprite, body);
    // The lookup cannot give null here, because createBodyWithName has just found the same name in
    // the same map.
    sprite->setAnchor(getBodyDef(name)->anchorPoint);
    return true;
}

// Empties the record without freeing it; the memory goes when the last handle lets go, so callers
// still erase or overwrite the map entry. Null is accepted, and the result is true in both cases.
bool PhysicsShapeCache::safeDeleteBodyDef(BodyDef* def) {
    if (!def) return true;
    for (kiln::Retained<FixtureData>& f : def->fixtures)
        f->polygons.clear();
    def->fixtures.clear();
    return true;
}
