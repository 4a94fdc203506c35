// Plain value types shared by every module of the stand-in.
#pragma once

#include <cmath>
#include <cstdint>

namespace kiln {

// Does plane arithmetic and box hit tests on small copyable values. A Rect is a Vec2 origin plus a
// Size, and its edges and centre are worked out from those on every call, so nothing needs
// refreshing after a field changes. Both sides of a test must be given in the same space.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact float comparison with no tolerance, so results reached by different arithmetic may
    // compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr Vec2 center() const { return {midX(), midY()}; }
    // A box without area contains nothing: parked or empty sprites must never take a touch.
    constexpr bool containsPoint(Vec2 p) const {
        // Without this, the inclusive test below would accept the origin of a zero-sized box.
        if (size.width <= 0.f || size.height <= 0.f) return false;
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool intersectsRect(const Rect& o) const {
        // Edges that only touch count: x ranges 0..10 and 10..15 meet, since 10 < 10 is false.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // Rectangle against circle: the closest point of the box lies within the radius.
    bool intersectsCircle(Vec2 c, float radius) const {
        // Clamping leaves a centre inside the box unchanged, giving distance 0.
        float nx = std::fmax(minX(), std::fmin(c.x, maxX()));
        float ny = std::fmax(minY(), std::fmin(c.y, maxY()));
        float dx = c.x - nx, dy = c.y - ny;
        // Squared lengths avoid a root: box 0..10 on both axes, centre (13, 14), radius 5 gives 9
        // + 16 <= 25, a hit.
        return dx * dx + dy * dy <= radius * radius;
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

// Defaults to opaque white.
struct Color4 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

} // namespace kiln
