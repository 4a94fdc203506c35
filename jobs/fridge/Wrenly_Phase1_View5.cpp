/*
 * Computes the plug's start, home and socket positions from design points; the header hands these
 * functions to the base scene as pointers, so their signatures must match its steps.
 */
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"

#include "shell/Globals.hpp"

kiln::Scene* Wrenly_Phase1_View5::createScene() {
    return makeScene<Wrenly_Phase1_View5>(kClassName);
}

kiln::Vec2 Wrenly_Phase1_View5::plugStart() {
    return {kPlugHome.x * POSX() - static_cast<float>(I5_Width / 2), kPlugHome.y * POSY()};
}

kiln::Vec2 Wrenly_Phase1_View5::plugHome() {
    return designPoint(kPlugHome);
}

kiln::Vec2 Wrenly_Phase1_View5::plugInSocket() {
    // The left shift is the margin divided by 2.5, not by 2 as in plugStart: a margin of 100 would
    // give 40 here and 50 there.
    return {kPlugRest.x * POSX() - static_cast<float>(I5_Width) / 2.5f, kPlugRest.y * POSY()};
}
