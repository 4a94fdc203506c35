/*
 * Plays a particle effect with its sound after a delay. ResetParticle stores the request in
 * complete and point and arms a one-shot timer; ResetTimer reads both when it fires, so a change
 * made in between takes effect.
 */
#include "toolkit/ParticleSetup.hpp"

#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/ref.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

ParticleSetup* ParticleSetup::create() {
    return kiln::makeAuto<ParticleSetup>();
}

kiln::Scene* ParticleSetup::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName("ParticleSetup");
    if (ParticleSetup* layer = create()) scene->addChild(layer);
    return scene;
}

void ParticleSetup::ResetParticle(bool completeEffect, kiln::Vec2 at, float delay) {
    complete = completeEffect ? 1 : 0;
    point = at;
    // The scheduler would keep a pending timer's own time; the newest request sets the delay.
    unschedule(&ParticleSetup::ResetTimer);
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float) {
    const bool burst = complete != 0;
    // The sound starts before the particle file is loaded, so it is heard even when loading fails.
    PlaySFX(burst ? "View Complate Particle.mp3" : "particleSound.mp3");
    const char* file = burst ? "PhaseCompleteParticle.plist" : "eventPartical1.plist";
    kiln::ParticleSystem* system = kiln::ParticleSystem::create(file);
    if (!system) {
        kiln::log("ParticleSetup: \"%s\" could not be loaded; no sparkle", file);
        return;
    }
    system->setScaleX(POSX());
    system->setScaleY(POSY());
    if (burst) {
        system->setPosition(512.f * POSX(), 0.f); // the bottom centre of the design space
        addChild(system, 9990);
    } else {
        // The point is used unscaled, so callers pass it in the layer's own coordinates; the burst
        // ignores it.
        system->setPosition(point);
        addChild(system, 10000);
    }
    system->resetSystem();
}
