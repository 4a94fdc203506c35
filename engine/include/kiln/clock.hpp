// The virtual clock. Nothing in the stand-in or the game reads the wall clock: time is what the
// frame loop has advanced, so a run is the same whatever machine plays it.
#pragma once

#include <cstdint>

namespace kiln {

struct VirtualClock {
    double now = 0.0;        // virtual seconds since boot
    std::uint64_t frame = 0; // frames since boot (a frame counts from its start)
    float frameDelta = 1.f / 60.f;
};

VirtualClock& clock();
void resetClock();

} // namespace kiln
