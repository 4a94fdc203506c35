// Pieces shared by the fan's screwdriver work: the driver's three-frame turn, the tap hint that
// bobs over a snapped driver, bounds-checked lookups into the scenes' small sprite arrays and the
// marks a carried part and a popup's close button keep in their tags.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace kiln {
class Action;
} // namespace kiln

namespace fan {

// "Ph4_FanInner_Dissmis_2.png", "_3", "_1" at 0.2 s per frame (0.6 s).
kiln::Action* driverTurn();
// Forever: placed `from` above the node's point (negative: below), moved in 0.5 s to `to`.
kiln::Action* bobHint(kiln::Vec2 at, float from, float to);

// A carried part's mark: where it started, put down (or let go short), on the finger, or put where
// it goes.
enum class Carry { AtRest = -1, Down = 0, Held = 1, Placed = 2 };
// A popup's close button: the popup open, or shrunk away by the player until the restore tap.
enum class Close { Open = 0, Minimised = 1 };

template <class Mark> void mark(kiln::Node* n, Mark m) {
    n->setTag(static_cast<int>(m));
}
template <class Mark> bool marked(const kiln::Node* n, Mark m) {
    return n && n->tag() == static_cast<int>(m);
}
// True for a part that is on a finger.
bool held(const kiln::Node* n);

// The element at a 0-based index, or null when the index lies outside the array.
template <class T, std::size_t N> T* at(const std::array<T*, N>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

} // namespace fan
