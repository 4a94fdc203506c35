/*
 * Serves random numbers from one shared source, which uses up scripted values in order before
 * computing its own.
 */
#include "kiln/random.hpp"

#include <deque>

namespace kiln {
namespace {

// splitmix64: small, fast, and the same on every platform.
struct Source {
    std::uint64_t state = 0x5eedULL;
    std::deque<std::uint32_t> scripted;
    std::uint32_t next() {
        // Scripted draws leave state untouched, so the seeded sequence later resumes where it
        // stood.
        if (!scripted.empty()) {
            std::uint32_t v = scripted.front();
            scripted.pop_front();
            return v;
        }
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
};

Source& source() {
    static Source s;
    return s;
}

} // namespace

std::uint32_t random32() {
    return source().next();
}

void seedRandom(std::uint64_t seed) {
    source().state = seed;
    // Leftover scripted values would otherwise come out ahead of the new seed's sequence.
    source().scripted.clear();
}

float randomFraction() {
    // Dividing by the largest 32-bit value makes both 0 and 1 possible results.
    return static_cast<float>(static_cast<double>(random32()) / 4294967295.0);
}

float randomFractionBelowOne() {
    return static_cast<float>(static_cast<double>(random32()) / 4294967296.0);
}

void scriptRandom(std::vector<std::uint32_t> values) {
    // Replaces any scripted values still waiting.
    source().scripted.assign(values.begin(), values.end());
}

} // namespace kiln
