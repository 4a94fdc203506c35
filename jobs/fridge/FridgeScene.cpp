#include "jobs/fridge/FridgeScene.hpp"

#include "toolkit/ParticleSetup.hpp"

#include "kiln/log.hpp"

ParticleSetup* FridgeScene::createParticleLayer() {
    particleLayer = ParticleSetup::create();
    if (particleLayer)
        addChild(particleLayer, kParticleZ);
    else
        kiln::log("fridge: the sparkle layer could not be built");
    return particleLayer;
}

void FridgeScene::sparkle(kiln::Vec2 design) {
    if (particleLayer) particleLayer->ResetParticle(false, designPoint(design), 0.f);
}
