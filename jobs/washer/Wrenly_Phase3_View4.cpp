/*
 * Creates the socket scene and scales the plug's two points from design to layer units, shifting
 * both left by a third of I5_Width.
 */
#include "jobs/washer/Wrenly_Phase3_View4.hpp"

#include "shell/Globals.hpp"

kiln::Scene* Wrenly_Phase3_View4::createScene() {
    return makeScene<Wrenly_Phase3_View4>(kClassName);
}

kiln::Vec2 Wrenly_Phase3_View4::plugHome() {
    return {kPoints.plugHome.x * POSX() - static_cast<float>(I5_Width / 3), kPoints.plugHome.y * POSY()};
}

kiln::Vec2 Wrenly_Phase3_View4::plugInSocket() {
    return {kPoints.plugRest.x * POSX() - static_cast<float>(I5_Width / 3), kPoints.plugRest.y * POSY()};
}
