/*
 * Creates the fridge scenes' sparkle layer; a failure is logged and null returned.
 */
#include "jobs/fridge/FridgeScene.hpp"

#include "kiln/log.hpp"

ParticleSetup* FridgeScene::createParticleLayer() {
    ParticleSetup* layer = createSparkleLayer(kParticleZ);
    if (!layer) kiln::log("fridge: the sparkle layer could not be built");
    return layer;
}
