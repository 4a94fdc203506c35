// A seam: declared here in the shell, filled in above it. Which job each level plays: the class name
// of its hub scene and the factory that builds it. The job folders fill the table
// (jobs/LevelHubs.cpp); the drive, the recipes and the tests read it through this header, so nothing
// below the jobs needs to know them.
#pragma once

#include <span>

namespace kiln {
class Scene;
} // namespace kiln

struct LevelHub {
    int level;
    const char* className;
    kiln::Scene* (*createScene)();
};

// Levels 1 to 6 in order.
std::span<const LevelHub> levelHubs();
// The hub of a level; null outside 1 to 6.
const LevelHub* levelHub(int level);
