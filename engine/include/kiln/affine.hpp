// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

#include "kiln/geometry.hpp"

namespace kiln {

struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: (this * other)(p) = this(other(p))
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // A transform without an inverse (a scale of 0 somewhere) gives false and leaves `out` alone.
    bool invert(Affine& out) const;
    // The axis-aligned box enclosing the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

} // namespace kiln
