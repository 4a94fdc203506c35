// The one random source. Every draw of the game goes through random32(); tests either seed it
// or hand it a scripted sequence of values.
#pragma once

#include <cstdint>
#include <vector>

namespace kiln {

std::uint32_t random32();
void seedRandom(std::uint64_t seed);
// Values are returned in order; once used up the seeded generator takes over again.
void scriptRandom(std::vector<std::uint32_t> values);

// One draw as a fraction of the 32-bit range: divided by 2^32 - 1, from 0 to 1 both included.
float randomFraction();
// One draw divided by 2^32: from 0 up to, but not including, 1.
float randomFractionBelowOne();

} // namespace kiln
