// Recipes for the air-conditioner job (level 6): the room hub with its remote, the wall switch
// before and after the repair, the outdoor-unit wash, the compressor service and the front-cover
// cleaning. Gestures are aimed at the scenes' own nodes and points; the scene's hint hand, with the
// pause button at 255 (the scenes' input gate), says when a scene is ready for the next gesture.
#pragma once

#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"

namespace play {
class Harness;
class Recipes;
} // namespace play

void installAirconRecipes(play::Recipes& recipes);

// Each plays its scene from where it stands: up to the push of the next scene, or to its own exit.
void playAirconHub(play::Harness& h);
void playAirconSwitch(play::Harness& h);
void playAirconWash(play::Harness& h);
void playAirconCompressor(play::Harness& h);
// The compressor service up to the moment it reaches `stage`; tests start there.
void playAirconCompressorTo(play::Harness& h, Wrenly_Phase6_CompressorInner::Stage stage);
void playAirconCleaning(play::Harness& h);
