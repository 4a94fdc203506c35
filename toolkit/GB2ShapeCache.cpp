#include "toolkit/GB2ShapeCache.hpp"

#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/plist.hpp"
#include "kiln/sprite.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SceneHelpers.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace gbox2d {

FixtureDef::~FixtureDef() {
    // A long list would otherwise be destroyed by one nested call per record.
    std::unique_ptr<FixtureDef> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

std::size_t BodyDef::fixtureCount() const {
    std::size_t n = 0;
    for (const FixtureDef* f = fixtures.get(); f; f = f->next.get())
        ++n;
    return n;
}

namespace {

constexpr float kPixelsPerMetre = 32.f;

// ---- Reading values from their text form ----------------------------------------------------------

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

const std::string* scalarText(const kiln::PlistValue* v) {
    if (!v || v->isDict() || v->isArray()) return nullptr;
    return &v->text();
}

// A leading real number; none when the text does not start with one or it is not finite.
std::optional<double> realOf(std::string_view text) {
    const std::string s(trimmed(text));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> readReal(const kiln::PlistValue& dict, std::string_view key) {
    const std::string* text = scalarText(dict.find(key));
    return text ? realOf(*text) : std::nullopt;
}

// Integers in their text form; a real text gives its whole part. Booleans count as 1 and 0.
std::optional<std::int64_t> readInt(const kiln::PlistValue& dict, std::string_view key) {
    const std::string* text = scalarText(dict.find(key));
    if (!text) return std::nullopt;
    const std::string_view t = trimmed(*text);
    if (t == "true" || t == "YES" || t == "yes") return 1;
    if (t == "false" || t == "NO" || t == "no") return 0;
    const std::optional<double> value = realOf(t);
    if (!value || std::fabs(*value) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// "{12,34}": two numbers in braces separated by a comma, spaces allowed.
std::optional<kiln::Vec2> pointOf(std::string_view text) {
    text = trimmed(text);
    if (text.size() < 5 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view xs = trimmed(text.substr(0, comma)), ys = trimmed(text.substr(comma + 1));
    const std::optional<double> x = realOf(xs), y = realOf(ys);
    if (!x || !y) return std::nullopt;
    // The whole of each part must be the number.
    char* end = nullptr;
    const std::string xstr(xs), ystr(ys);
    std::strtod(xstr.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    std::strtod(ystr.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    if (std::fabs(*x) > 1.0e7 || std::fabs(*y) > 1.0e7) return std::nullopt;
    return kiln::Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

std::optional<kiln::Vec2> readPoint(const kiln::PlistValue& dict, std::string_view key) {
    const std::string* text = scalarText(dict.find(key));
    return text ? pointOf(*text) : std::nullopt;
}

// ---- Polygon checks -----------------------------------------------------------------------------------

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Box2D's polygon set-up welds points closer than half the linear slop and asserts on fewer than
// three points left, on a hull of fewer than three, or on a hull without area. Check all of that
// first, the same way it welds.
bool makesPolygon(const std::vector<b2Vec2>& vertices, std::string& why) {
    constexpr float kWeld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> unique;
    for (const b2Vec2& v : vertices) {
        const bool close = std::any_of(unique.begin(), unique.end(), [&](const b2Vec2& u) {
            return b2DistanceSquared(v, u) < kWeld * kWeld;
        });
        if (!close) unique.push_back(v);
    }
    if (unique.size() < 3) {
        why = "fewer than 3 distinct points";
        return false;
    }
    // Convex hull (monotone chain), collinear points dropped.
    std::sort(unique.begin(), unique.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * unique.size());
    std::size_t k = 0;
    for (const b2Vec2& p : unique) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.f)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.f)
            --k;
        hull[k++] = unique[i];
    }
    const std::size_t count = k - 1;
    double area = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % count];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    area *= 0.5;
    if (count < 3 || area <= 1.0e-6) {
        why = "its points are collinear";
        return false;
    }
    return true;
}

// ---- One file -------------------------------------------------------------------------------------------

class Reader {
  public:
    using Intern = std::function<const int*(int)>;
    Reader(const std::string& file, float ratio, Intern intern)
        : file_(file), ratio_(ratio), intern_(std::move(intern)) {}

    void reject(const std::string& body, const char* what) const {
        kiln::log("shape file \"%s\", body \"%s\": %s", file_.c_str(), body.c_str(), what);
    }

    // Null when the body is not registered (no fixture entries, or its own keys are bad).
    std::unique_ptr<BodyDef> body(const std::string& name, const kiln::PlistValue& dict) const {
        if (!dict.isDict()) {
            reject(name, "not a dictionary; skipped");
            return nullptr;
        }
        const std::optional<kiln::Vec2> anchor = readPoint(dict, "anchorpoint");
        if (!anchor) {
            reject(name, "\"anchorpoint\" missing or not a point; skipped");
            return nullptr;
        }
        const kiln::PlistValue* fixtures = dict.find("fixtures");
        if (!fixtures || !fixtures->isArray() || fixtures->empty() || fixtures->at(0).empty()) {
            reject(name, "no fixture entries; not registered");
            return nullptr;
        }
        auto def = std::make_unique<BodyDef>();
        def->anchorPoint = *anchor;
        std::unique_ptr<FixtureDef>* tail = &def->fixtures;
        for (const kiln::PlistValue& entry : fixtures->items()) {
            if (!entry.isDict() || entry.empty()) break; // the list ends at the first empty element
            fixture(name, entry, tail);
        }
        return def;
    }

  private:
    void fixture(const std::string& body, const kiln::PlistValue& entry,
                 std::unique_ptr<FixtureDef>*& tail) const {
        const auto category = readInt(entry, "filter_categoryBits");
        const auto mask = readInt(entry, "filter_maskBits");
        const auto group = readInt(entry, "filter_groupIndex");
        const auto friction = readReal(entry, "friction");
        const auto density = readReal(entry, "density");
        const auto restitution = readReal(entry, "restitution");
        const auto sensor = readInt(entry, "isSensor");
        const std::string* type = scalarText(entry.find("fixture_type"));
        if (!category || !mask || !group || !friction || !density || !restitution || !sensor || !type) {
            reject(body, "a fixture entry lacks a required key or has a malformed value; entry skipped");
            return;
        }
        b2FixtureDef base;
        base.filter.categoryBits =
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(*category) & 0xFFFFu);
        base.filter.maskBits = static_cast<std::uint16_t>(static_cast<std::uint64_t>(*mask) & 0xFFFFu);
        base.filter.groupIndex = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(*group) & 0xFFFFu));
        base.friction = static_cast<float>(*friction);
        base.density = static_cast<float>(*density);
        base.restitution = static_cast<float>(*restitution);
        base.isSensor = *sensor != 0;
        int callback = 0;
        if (entry.contains("id")) {
            const auto id = readInt(entry, "id");
            if (!id || *id < INT32_MIN || *id > INT32_MAX) {
                reject(body, "a fixture \"id\" is not an integer; entry skipped");
                return;
            }
            callback = static_cast<int>(*id);
            base.userData.pointer = reinterpret_cast<std::uintptr_t>(intern_(callback));
        }

        auto append = [&](std::unique_ptr<b2Shape> shape) {
            auto record = std::make_unique<FixtureDef>();
            record->fixture = base;
            record->callbackData = callback;
            record->shape = std::move(shape);
            record->fixture.shape = record->shape.get();
            *tail = std::move(record);
            tail = &(*tail)->next;
        };

        if (*type == "CIRCLE") {
            const kiln::PlistValue* circle = entry.find("circle");
            const auto radius = circle ? readReal(*circle, "radius") : std::nullopt;
            const auto centre = circle ? readPoint(*circle, "position") : std::nullopt;
            if (!radius || !centre) {
                reject(body, "a CIRCLE entry lacks \"circle\", \"radius\" or \"position\"; entry skipped");
                return;
            }
            if (!(*radius > 0.0)) {
                reject(body, "a CIRCLE radius is not positive; entry skipped");
                return;
            }
            auto shape = std::make_unique<b2CircleShape>();
            shape->m_radius = static_cast<float>(*radius / ratio_);
            shape->m_p.Set(centre->x / ratio_, centre->y / ratio_);
            append(std::move(shape));
        } else if (*type == "POLYGON") {
            const kiln::PlistValue* polygons = entry.find("polygons");
            if (!polygons || !polygons->isArray()) return; // a POLYGON entry without polygons adds nothing
            for (const kiln::PlistValue& polygon : polygons->items()) {
                std::vector<b2Vec2> vertices;
                bool malformed = !polygon.isArray();
                for (const kiln::PlistValue& point : polygon.items()) {
                    const std::string* text = scalarText(&point);
                    const std::optional<kiln::Vec2> p = text ? pointOf(*text) : std::nullopt;
                    if (!p) {
                        malformed = true;
                        break;
                    }
                    vertices.push_back({p->x / ratio_, p->y / ratio_});
                }
                if (malformed) {
                    reject(body, "a polygon vertex is not a point; polygon skipped");
                    continue;
                }
                if (vertices.size() < 3 || vertices.size() > b2_maxPolygonVertices) {
                    reject(body, "a polygon does not have 3 to 8 vertices; polygon skipped");
                    continue;
                }
                std::string why;
                if (!makesPolygon(vertices, why)) {
                    const std::string what = "a polygon is degenerate (" + why + "); polygon skipped";
                    reject(body, what.c_str());
                    continue;
                }
                auto shape = std::make_unique<b2PolygonShape>();
                shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
                append(std::move(shape));
            }
        } else {
            reject(body, "a fixture type is neither \"POLYGON\" nor \"CIRCLE\"; entry adds no fixture");
        }
    }

    const std::string& file_;
    float ratio_;
    Intern intern_;
};

} // namespace

std::optional<kiln::Vec2> pointFromText(std::string_view text) {
    return pointOf(text);
}

GB2ShapeCache* GB2ShapeCache::getInstance() {
    static GB2ShapeCache* instance = new GB2ShapeCache(); // kept to the end of the program
    return instance;
}

const int* GB2ShapeCache::internId(int id) {
    return &*ids_.insert(id).first;
}

void GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    const kiln::PlistValue root = kiln::readPlistText(plist);
    const kiln::PlistValue* metadata = root.find("metadata");
    if (!metadata || !metadata->isDict()) {
        kiln::log("shape file \"%s\": no \"metadata\"; nothing loaded", plist.c_str());
        return;
    }
    const std::optional<double> ratio = readReal(*metadata, "ptm_ratio");
    if (!ratio || !(*ratio > 0.0) || *ratio > 1.0e6) {
        kiln::log("shape file \"%s\": \"ptm_ratio\" missing or not positive; nothing loaded", plist.c_str());
        return;
    }
    ptmRatio_ = static_cast<float>(*ratio);

    const kiln::PlistValue* bodies = root.find("bodies");
    if (!bodies || !bodies->isDict() || bodies->empty()) return;
    const Reader reader(plist, ptmRatio_, [this](int id) { return internId(id); });
    for (std::size_t i = 0; i < bodies->size(); ++i) {
        const std::string& name = bodies->keys()[i];
        if (std::unique_ptr<BodyDef> def = reader.body(name, bodies->items()[i]))
            shapes_[name] = std::move(def); // a name defined again takes the new definition
    }
}

const BodyDef* GB2ShapeCache::bodyDef(const std::string& shape) const {
    auto it = shapes_.find(shape);
    return it == shapes_.end() ? nullptr : it->second.get();
}

void GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) {
    const BodyDef* def = bodyDef(shape);
    if (!def) {
        kiln::log("shape cache: no shape \"%s\"; no fixtures added", shape.c_str());
        return;
    }
    if (!body) {
        kiln::log("shape cache: no body to add \"%s\" to", shape.c_str());
        return;
    }
    for (const FixtureDef* f = def->fixtures.get(); f; f = f->next.get())
        body->CreateFixture(&f->fixture);
}

kiln::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) {
    if (const BodyDef* def = bodyDef(shape)) return def->anchorPoint;
    kiln::log("shape cache: no shape \"%s\"; anchor (0, 0)", shape.c_str());
    return {};
}

void GB2ShapeCache::reset() {
    shapes_.clear();
}

} // namespace gbox2d

void AddGB2ShapeFile(const std::string& plist) {
    gbox2d::GB2ShapeCache::getInstance()->addShapesWithFile(plist);
}

namespace {

b2Body* makeBody(b2World* world, b2BodyType type, float x, float y, kiln::Node* node, const char* who) {
    if (!world) {
        kiln::log("%s: no world", who);
        return nullptr;
    }
    if (world->IsLocked()) {
        kiln::log("%s: the world is inside its step; no body made", who);
        return nullptr;
    }
    b2BodyDef def;
    def.type = type;
    def.position.Set(x / 32.f, y / 32.f);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(node);
    return world->CreateBody(&def);
}

} // namespace

b2Body* AddBodyUsingShapes(b2World* world, kiln::Node* node, const std::string& shape, float x, float y,
                           bool dynamic) {
    b2Body* body =
        makeBody(world, dynamic ? b2_dynamicBody : b2_staticBody, x, y, node, "AddBodyUsingShapes");
    if (!body) return nullptr;
    body->SetBullet(true);
    gbox2d::GB2ShapeCache::getInstance()->addFixturesToBody(body, shape);
    return body;
}

b2Body* AddBox(b2World* world, kiln::Node* parent, const std::string& picture, float x, float y) {
    if (!world) {
        kiln::log("AddBox: no world");
        return nullptr;
    }
    kiln::Sprite* sprite = createSprite(parent, picture, 0.f, 0.f, 10);
    b2Body* body = makeBody(world, b2_dynamicBody, x, y, sprite, "AddBox");
    if (!body) return nullptr;
    body->SetBullet(true);
    const kiln::Size size = sprite->contentSize();
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        kiln::log("AddBox: \"%s\" has no size; the body has no fixture", picture.c_str());
        return body;
    }
    b2PolygonShape box;
    box.SetAsBox(size.width * 0.5f / 32.f, size.height * 0.5f / 32.f);
    b2FixtureDef fixture; // Box2D's defaults: friction 0.2, restitution 0, density 0
    fixture.shape = &box;
    body->CreateFixture(&fixture);
    return body;
}

b2Body* AddWall(b2World* world, float halfWidth, float halfHeight, float x, float y) {
    b2Body* body = makeBody(world, b2_staticBody, x, y, nullptr, "AddWall");
    if (!body) return nullptr;
    if (!(halfWidth > 0.f) || !(halfHeight > 0.f) || !std::isfinite(halfWidth) ||
        !std::isfinite(halfHeight)) {
        kiln::log("AddWall: half extents %g x %g are not positive; the wall has no fixture",
                  static_cast<double>(halfWidth), static_cast<double>(halfHeight));
        return body;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth / 32.f, halfHeight / 32.f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 1.f;
    fixture.restitution = 0.1f;
    fixture.density = 1.f;
    body->CreateFixture(&fixture);
    return body;
}
