/*
 * Supplies just the scene factory; the steps run in SocketOffScene, driven by kSteps.
 */
#include "jobs/washer/Wrenly_Phase3_View2.hpp"

kiln::Scene* Wrenly_Phase3_View2::createScene() {
    return makeScene<Wrenly_Phase3_View2>(kClassName);
}
