/*
 * Turns physics shape files in plist form into Box2D fixture definitions, keeps them by body name
 * in one shared cache, and builds bodies from them. Loading runs from the plist text through
 * Reader, which converts pixels to metres with the file's own ratio and drops, with a log line,
 * entries Box2D would assert on. A file must be loaded before bodies ask for its shapes; an
 * unknown name only logs. Fixture user data points at ids owned by the cache. The free functions
 * at the end place bodies at 32 pixels per metre and return null when the world is missing or
 * inside its step.
 */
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
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace gbox2d {

// Each pass takes the next record out of `rest` before the old one is deleted, so the deleted
// record has an empty `next` and its own destructor ends at once. The depth of calls stays
// constant however long the list is.
FixtureDef::~FixtureDef() {
    // A long list would otherwise be destroyed by one nested call per record.
    std::unique_ptr<FixtureDef> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

// Walks the whole list on each call, as no count is stored; a body with no fixtures gives 0.
std::size_t BodyDef::fixtureCount() const {
    std::size_t n = 0;
    for (const FixtureDef* f = fixtures.get(); f; f = f->next.get())
        ++n;
    return n;
}

namespace {

// ---- Reading values from their text form ----------------------------------------------------------

std::string_view trimmed(std::string_view s) {
    // The cast matters: std::isspace is undefined for a negative char, which a byte of a UTF-8
    // sequence can be where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Null stands for both a missing key and a container value, so callers need one test for either.
// The pointer refers into the plist value and is good only while that value lives.
const std::string* scalarText(const kiln::PlistValue* v) {
    if (!v || v->isDict() || v->isArray()) return nullptr;
    return &v->text();
}

// A leading real number; none when the text does not start with one or it is not finite.
std::optional<double> realOf(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    const std::string s(trimmed(text));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(s.c_str(), &end);
    // Trailing text is accepted here: "12px" gives 12. ERANGE turns away overflow such as "1e999",
    // and the finite test turns away "inf" and "nan", which strtod itself accepts.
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
    // The limit lies just under 2^53 (about 9.007e15), so a whole number that passes was held
    // exactly by the double, and the cast to 64 bits cannot overflow. The cast cuts toward zero:
    // "2.9" gives 2 and "-2.9" gives -2.
    if (!value || std::fabs(*value) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// "{12,34}": two numbers in braces separated by a comma, spaces allowed.
std::optional<kiln::Vec2> pointOf(std::string_view text) {
    text = trimmed(text);
    // The shortest point is "{1,2}", five characters; anything shorter cannot hold two numbers.
    if (text.size() < 5 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    const std::size_t comma = text.find(',');
    // A second comma means three or more parts, so "{1,2,3}" is refused rather than cut to its
    // first two.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view xs = trimmed(text.substr(0, comma)), ys = trimmed(text.substr(comma + 1));
    const std::optional<double> x = realOf(xs), y = realOf(ys);
    if (!x || !y) return std::nullopt;
    // The whole of each part must be the number.
    char* end = nullptr;
    // realOf lets trailing text pass, so each part is parsed once more to see where the number
    // stops: "{12px,34}" fails because `end` is left at "px". The parts are already trimmed, so a
    // space at the end does not count as leftover text.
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

// ---- What Box2D would refuse ---------------------------------------------------------------------

// Shapes are kept within this distance of their body (metres): 31 screens at 32 pixels per metre.
// Past it, float products lose the precision Box2D's mass and inertia sums need.
constexpr float kMaxMetres = 1000.f;
// Fewer pixels per metre than this (one per kilometre) is no ratio a shape editor writes.
constexpr double kMinRatio = 1.0e-3;
constexpr double kMaxRatio = 1.0e6;

// The limit itself is allowed: a coordinate of exactly 1000 passes. The test is made on each axis
// alone, not on the distance from the origin.
bool withinReach(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= kMaxMetres &&
           std::fabs(v.y) <= kMaxMetres;
}

// Box2D's polygon set-up, step for step in the same float arithmetic, without its assertions:
// weld points closer than half the linear slop, wrap the hull from the right-most point, and sum
// the area from the first hull point. Debian's Box2D keeps its assertions, so any polygon that
// would trip one (fewer than 3 points left, a hull of fewer than 3, a hull that does not close, an
// area not above its epsilon) must be refused here. A margin over the epsilon covers rounding.
bool makesPolygon(const std::vector<b2Vec2>& vertices, std::string& why) {
    // The array has a fixed size, so the caller must have checked that there are no more than
    // b2_maxPolygonVertices points before calling.
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (const b2Vec2& v : vertices) {
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop))) {
                unique = false;
                break;
            }
        if (unique) ps[n++] = v;
    }
    if (n < 3) {
        why = "fewer than 3 distinct points";
        return false;
    }
    // The right-most point is sure to be a corner of the hull; among equal x the lowest y wins,
    // which leaves out points in the middle of a vertical right edge.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    // Gift wrapping: from each hull point, pick the next so that no other point lies to the right
    // of the edge. For (0,0), (1,0), (0,1) the start is index 1, then 2, then 0, and the return to
    // index 1 ends the loop with m = 3, counter-clockwise.
    for (int ih = i0;;) {
        // Tested before the write below, so hull[m] stays within the array even when rounding
        // keeps the walk from coming back to its start.
        if (m == n) {
            why = "its hull does not close";
            return false;
        }
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // The candidate must differ from the current point, or the edge `r` would have zero
            // length and every cross product would be 0.
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.f) ie = j;
            // Among points on one line the farthest wins, so a point in the middle of an edge does
            // not become a corner.
            if (c == 0.f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) {
        why = "its points are collinear";
        return false;
    }
    // Sums a fan of triangles around the first hull point. In the example above only the middle
    // step counts: e1 = (-1,1) and e2 = (-1,0) have cross product 1, so the area is 0.5.
    const b2Vec2 s = ps[hull[0]];
    float area = 0.f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2 e1 = ps[hull[i]] - s;
        const b2Vec2 e2 = (i + 1 < m ? ps[hull[i + 1]] : ps[hull[0]]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    // Written as a negated "greater than" so that a NaN area is refused as well.
    if (!(area > 4.f * b2_epsilon)) {
        why = "its points are collinear";
        return false;
    }
    return true;
}

// What b2Body::ResetMassData computes for a dynamic body whose fixtures are `shapes` (in Box2D's
// list order, newest first), with its assertion turned into an answer: the mass, the centred
// rotational inertia and their inverses must all be finite, and the inertia positive if any.
bool massHolds(const std::vector<std::pair<const b2Shape*, float>>& shapes) {
    float mass = 0.f, inertia = 0.f;
    b2Vec2 centre(0.f, 0.f);
    for (const auto& [shape, density] : shapes) {
        // A fixture of density 0 adds neither mass nor inertia. A list of nothing but such
        // fixtures leaves both sums at 0 and passes.
        if (density == 0.f) continue;
        b2MassData md;
        shape->ComputeMass(&md, density);
        mass += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    // Overflow is caught here, before the division and subtraction below work on the sums.
    if (!std::isfinite(mass) || !std::isfinite(inertia) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y) || mass < 0.f)
        return false;
    if (mass > 0.f) {
        // A mass so small that its inverse overflows a float is refused too.
        const float inverse = 1.f / mass;
        if (!std::isfinite(inverse)) return false;
        centre *= inverse;
    }
    if (inertia > 0.f) {
        // The summed inertia is about the body's origin; taking away mass times the squared
        // distance to the centre moves it to the centre of mass. A circle of radius 1 and density
        // 1 at (2,0) has mass pi and inertia 4.5 pi, and 4.5 pi - 4 pi leaves 0.5 pi. For a small
        // shape far out, rounding in this difference can leave 0 or less, which is refused.
        inertia -= mass * b2Dot(centre, centre);
        if (!(inertia > 0.f) || !std::isfinite(1.f / inertia)) return false;
    }
    return true;
}

// A real that a float holds; none past its range.
std::optional<float> asFloat(std::optional<double> v) {
    // Tested before the cast, because converting a double beyond float's range is undefined.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*v);
}

// ---- One file -------------------------------------------------------------------------------------------

class Reader {
  public:
    using Intern = std::function<const int*(int)>;
    Reader(const std::string& file, float ratio, Intern intern)
        : file_(file), ratio_(ratio), intern_(std::move(intern)) {}

    // Only logs. The caller still has to return or continue to skip the part it names.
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
        // An empty first element counts as an empty list, in line with the loop below, which would
        // stop on it at once.
        const kiln::PlistValue* fixtures = dict.find("fixtures");
        if (!fixtures || !fixtures->isArray() || fixtures->empty() || fixtures->at(0).empty()) {
            reject(name, "no fixture entries; not registered");
            return nullptr;
        }
        // From here on the body is registered, even if every entry turns out to be bad; it then
        // has an anchor point but no fixtures.
        auto def = std::make_unique<BodyDef>();
        def->anchorPoint = *anchor;
        // Points at the empty link where the next record goes, so records are appended in file
        // order without walking the list.
        std::unique_ptr<FixtureDef>* tail = &def->fixtures;
        // Holds plain pointers to shapes owned by the records of `def`. Moving a unique_ptr does
        // not move the shape, so they stay good while the list grows.
        std::vector<std::pair<const b2Shape*, float>> made; // newest first, as on a Box2D body
        for (const kiln::PlistValue& entry : fixtures->items()) {
            if (!entry.isDict() || entry.empty()) break; // the list ends at the first empty element
            fixture(name, entry, tail, made);
        }
        return def;
    }

  private:
    void fixture(const std::string& body, const kiln::PlistValue& entry, std::unique_ptr<FixtureDef>*& tail,
                 std::vector<std::pair<const b2Shape*, float>>& made) const {
        // All values are read first and tested together, so an entry with one missing or malformed
        // value adds nothing rather than a fixture with some defaults.
        const auto category = readInt(entry, "filter_categoryBits");
        const auto mask = readInt(entry, "filter_maskBits");
        const auto group = readInt(entry, "filter_groupIndex");
        const auto friction = asFloat(readReal(entry, "friction"));
        const auto density = asFloat(readReal(entry, "density"));
        const auto restitution = asFloat(readReal(entry, "restitution"));
        const auto sensor = readInt(entry, "isSensor");
        const std::string* type = scalarText(entry.find("fixture_type"));
        if (!category || !mask || !group || !friction || !density || !restitution || !sensor || !type) {
            reject(body, "a fixture entry lacks a required key or has a malformed value; entry skipped");
            return;
        }
        if (*density < 0.f || *friction < 0.f) {
            reject(body, "a fixture's density or friction is below 0; entry skipped");
            return;
        }
        b2FixtureDef base;
        // The low 16 bits are kept, going through an unsigned type so that negative values wrap in
        // a defined way: -1 gives 0xFFFF, all categories. For the group, 65535 becomes -1 and
        // 70000 becomes 4464.
        base.filter.categoryBits =
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(*category) & 0xFFFFu);
        base.filter.maskBits = static_cast<std::uint16_t>(static_cast<std::uint64_t>(*mask) & 0xFFFFu);
        base.filter.groupIndex = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(static_cast<std::uint64_t>(*group) & 0xFFFFu));
        base.friction = *friction;
        base.density = *density;
        base.restitution = *restitution;
        base.isSensor = *sensor != 0;
        int callback = 0;
        // The id is optional. Without one the user data pointer stays null, while an id of 0 gives
        // a pointer to a 0, so readers of a fixture can tell the two apart; `callbackData` is 0 in
        // both cases.
        if (entry.contains("id")) {
            const auto id = readInt(entry, "id");
            if (!id || *id < INT32_MIN || *id > INT32_MAX) {
                reject(body, "a fixture \"id\" is not an integer; entry skipped");
                return;
            }
            callback = static_cast<int>(*id);
            base.userData.pointer = reinterpret_cast<std::uintptr_t>(intern_(callback));
        }

        // A body made dynamic from this shape computes its mass after each fixture: refuse the
        // fixture that would leave it without a positive, finite mass and inertia.
        auto append = [&](std::unique_ptr<b2Shape> shape) {
            // The new shape goes in front before the test, since Box2D puts a new fixture at the
            // head of its list and float sums depend on the order. On failure it must come out
            // again: the shape is freed on return, and the pointer would dangle.
            made.insert(made.begin(), {shape.get(), base.density});
            if (!massHolds(made)) {
                made.erase(made.begin());
                reject(body, "a fixture's mass or inertia would not be positive and finite; fixture skipped");
                return;
            }
            auto record = std::make_unique<FixtureDef>();
            // The common settings are copied into every record, so an entry with three polygons
            // gives up to three fixtures with the same filter, material and user data.
            record->fixture = base;
            record->callbackData = callback;
            record->shape = std::move(shape);
            // `base` carries no shape; each copy must point at the shape its own record owns.
            record->fixture.shape = record->shape.get();
            *tail = std::move(record);
            // `tail` is a reference to the caller's variable, so the next entry goes on from here.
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
            // Sizes in the file are pixels: a radius of 64 at a ratio of 32 is 2 m. The division
            // is done in double and narrowed to float only after the range test.
            const double scaled = *radius / ratio_;
            const b2Vec2 at(centre->x / ratio_, centre->y / ratio_);
            if (!(scaled <= kMaxMetres) || !withinReach(at)) {
                reject(body, "a CIRCLE lies or reaches past 1000 m; entry skipped");
                return;
            }
            auto shape = std::make_unique<b2CircleShape>();
            shape->m_radius = static_cast<float>(scaled);
            shape->m_p = at;
            append(std::move(shape));
        } else if (*type == "POLYGON") {
            const kiln::PlistValue* polygons = entry.find("polygons");
            if (!polygons || !polygons->isArray()) return; // a POLYGON entry without polygons adds nothing
            // Each polygon is judged alone; a bad one is skipped and the others of the same entry
            // are still added.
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
                if (!std::all_of(vertices.begin(), vertices.end(), withinReach)) {
                    reject(body, "a polygon vertex lies past 1000 m; polygon skipped");
                    continue;
                }
                // This must come before makesPolygon, whose arrays hold no more than
                // b2_maxPolygonVertices points.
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
                // Set builds the hull afresh, so the winding order in the file does not matter and
                // points inside the hull are dropped. It would assert on a degenerate polygon, so
                // the check above has to come first.
                shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
                append(std::move(shape));
            }
        } else {
            reject(body, "a fixture type is neither \"POLYGON\" nor \"CIRCLE\"; entry adds no fixture");
        }
    }

    // A reference, not a copy: the file name must outlive the reader, as it does in
    // addShapesWithPlist, where the reader is a local.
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

// Inserting an id that is already present gives back the existing element, so equal ids share one
// address. Fixtures keep that address as user data, so elements must not move or be removed while
// such fixtures exist.
const int* GB2ShapeCache::internId(int id) {
    return &*ids_.insert(id).first;
}

void GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    addShapesWithPlist(kiln::readPlistText(plist), plist);
}

// Adds to what is already cached. The metadata is checked in full first, so a refused file changes
// neither the ratio nor the shapes.
void GB2ShapeCache::addShapesWithPlist(const kiln::PlistValue& root, const std::string& plist) {
    const kiln::PlistValue* metadata = root.find("metadata");
    if (!metadata || !metadata->isDict()) {
        kiln::log("shape file \"%s\": no \"metadata\"; nothing loaded", plist.c_str());
        return;
    }
    const std::optional<double> ratio = readReal(*metadata, "ptm_ratio");
    if (!ratio || !(*ratio > 0.0)) {
        kiln::log("shape file \"%s\": \"ptm_ratio\" missing or not positive; nothing loaded", plist.c_str());
        return;
    }
    if (*ratio < kMinRatio || *ratio > kMaxRatio) {
        kiln::log("shape file \"%s\": \"ptm_ratio\" %g is outside %g to %g; nothing loaded", plist.c_str(),
                  *ratio, kMinRatio, kMaxRatio);
        return;
    }
    // Replaced by each file that gets this far. Stored shapes are already in metres, so those from
    // earlier files keep the scale they were read with.
    ptmRatio_ = static_cast<float>(*ratio);

    const kiln::PlistValue* bodies = root.find("bodies");
    if (!bodies || !bodies->isDict() || bodies->empty()) return;
    const Reader reader(plist, ptmRatio_, [this](int id) { return internId(id); });
    // Keys and items run in parallel: the name at index i belongs to the value at index i.
    for (std::size_t i = 0; i < bodies->size(); ++i) {
        const std::string& name = bodies->keys()[i];
        // A null result leaves the map alone, so a bad body does not remove an earlier good one of
        // the same name.
        if (std::unique_ptr<BodyDef> def = reader.body(name, bodies->items()[i]))
            shapes_[name] = std::move(def); // a name defined again takes the new definition
    }
}

// The cache keeps ownership. The pointer is good until the name is defined again or reset() is
// called.
const BodyDef* GB2ShapeCache::bodyDef(const std::string& shape) const {
    auto it = shapes_.find(shape);
    return it == shapes_.end() ? nullptr : it->second.get();
}

// Adds what it can: a fixture refused for its mass is passed over and the later ones are still
// tried, so the body may end up with only part of the shape.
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
    for (const FixtureDef* f = def->fixtures.get(); f; f = f->next.get()) {
        // The check made on loading covers the shape alone, while this body may already carry
        // other fixtures. Bodies that are not dynamic get no mass from their fixtures, and a
        // density of 0 adds none, so both go without the test.
        if (body->GetType() == b2_dynamicBody && f->fixture.density != 0.f) {
            // The body's own fixtures count too: together they must still have a mass.
            std::vector<std::pair<const b2Shape*, float>> shapes{{f->shape.get(), f->fixture.density}};
            // The new shape stands first and the body's own follow from newest to oldest, the
            // order in which Box2D would sum them once the fixture is added.
            for (const b2Fixture* g = body->GetFixtureList(); g; g = g->GetNext())
                shapes.emplace_back(g->GetShape(), g->GetDensity());
            if (!massHolds(shapes)) {
                kiln::log("shape cache: a fixture of \"%s\" would leave the body without a finite mass and "
                          "inertia; not added",
                          shape.c_str());
                continue;
            }
        }
        // Box2D does not allow fixtures to be created during a step, for instance from a contact
        // callback, and asserts on it.
        if (body->GetWorld()->IsLocked()) {
            kiln::log("shape cache: the world is inside its step; \"%s\" adds no fixtures", shape.c_str());
            return;
        }
        // Box2D clones the shape, so the cached definition stays owned here and can serve any
        // number of bodies.
        body->CreateFixture(&f->fixture);
    }
}

// An unknown name gives the same value as a shape whose anchor really is (0, 0); only the log line
// tells them apart.
kiln::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) {
    if (const BodyDef* def = bodyDef(shape)) return def->anchorPoint;
    kiln::log("shape cache: no shape \"%s\"; anchor (0, 0)", shape.c_str());
    return {};
}

std::vector<std::string> GB2ShapeCache::shapeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, def] : shapes_)
        names.push_back(name);
    return names;
}

// Frees the definitions, so pointers from bodyDef() are no longer good. Bodies already built keep
// their own cloned shapes, and the interned ids stay, so the user data of their fixtures remains
// valid.
void GB2ShapeCache::reset() {
    shapes_.clear();
}

} // namespace gbox2d

void AddGB2ShapeFile(const std::string& plist) {
    gbox2d::GB2ShapeCache::getInstance()->addShapesWithFile(plist);
}

namespace {

// Takes the position in pixels: x = 320 becomes 10 m. The 32 is fixed here and does not follow the
// ratio of any shape file. The node is stored as a plain pointer, so the body does not keep it
// alive.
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
    // Asks for continuous collision against other moving bodies too, so that a fast one does not
    // pass through them between two steps.
    body->SetBullet(true);
    // With an unknown shape name this only logs, and the caller gets a body without fixtures
    // rather than null.
    gbox2d::GB2ShapeCache::getInstance()->addFixturesToBody(body, shape);
    return body;
}

b2Body* AddBox(b2World* world, kiln::Node* parent, const std::string& picture, float x, float y) {
    // makeBody tests for this too, but the sprite is created before that call, so a missing world
    // has to be caught first.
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
    // SetAsBox takes half extents, so a picture of 64 by 32 pixels gives 1 by 0.5 and a box of 2 m
    // by 1 m.
    box.SetAsBox(size.width * 0.5f / 32.f, size.height * 0.5f / 32.f);
    b2FixtureDef fixture; // Box2D's defaults: friction 0.2, restitution 0, density 0
    fixture.shape = &box;
    body->CreateFixture(&fixture);
    return body;
}

// The extents are half sizes in pixels, and x and y mark the middle of the wall: a halfWidth of
// 160 becomes 5, a wall 10 m wide. The body carries no node.
b2Body* AddWall(b2World* world, float halfWidth, float halfHeight, float x, float y) {
    b2Body* body = makeBody(world, b2_staticBody, x, y, nullptr, "AddWall");
    if (!body) return nullptr;
    // The negated comparisons catch NaN along with zero and negative values, and the finite tests
    // catch infinity.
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
    // The density gives the wall no mass, as a static body has none.
    fixture.density = 1.f;
    body->CreateFixture(&fixture);
    return body;
}
