/*
 * Builds the socket scene; SocketOffScene gets its steps from kSteps.
 */
#include "jobs/fridge/Wrenly_Phase1_View2.hpp"

kiln::Scene* Wrenly_Phase1_View2::createScene() {
    return makeScene<Wrenly_Phase1_View2>(kClassName);
}
