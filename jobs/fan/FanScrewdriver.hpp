// Pieces shared by the fan's screwdriver work: the driver's three-frame turn, the tap hint that
// bobs over a snapped driver, bounds-checked lookups into the scenes' small sprite arrays and the
// held mark on a dragged part.
#pragma once

#include "kiln/geometry.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace kiln {
class Action;
class Node;
} // namespace kiln

namespace fan {

// "Ph4_FanInner_Dissmis_2.png", "_3", "_1" at 0.2 s per frame (0.6 s).
kiln::Action* driverTurn();
// Forever: placed `from` above the node's point (negative: below), moved in 0.5 s to `to`.
kiln::Action* bobHint(kiln::Vec2 at, float from, float to);

// True for a part that is being dragged: its tag reads 1.
bool held(const kiln::Node* n);

// The element at a 0-based index, or null when the index lies outside the array.
template <class T, std::size_t N> T* at(const std::array<T*, N>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

} // namespace fan
