/*
 * Keeps one shared virtual clock, reset in place so references stay valid.
 */
#include "kiln/clock.hpp"

namespace kiln {

VirtualClock& clock() {
    static VirtualClock c;
    return c;
}

void resetClock() {
    clock() = VirtualClock{};
}

} // namespace kiln
