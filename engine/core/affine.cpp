/*
 * Inverts a 2D affine transform and computes the axis-aligned bounds of a transformed rectangle.
 */
#include "kiln/affine.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {

bool Affine::invert(Affine& out) const {
    float det = determinant();
    // On failure out keeps its old value.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    float inv = 1.f / det;
    // Built apart from out, so a transform can be inverted into itself.
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    out = r;
    return true;
}

Rect Affine::applyToRect(const Rect& r) const {
    // Rotation or skew can make any corner the extreme one, so all four are mapped.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace kiln
