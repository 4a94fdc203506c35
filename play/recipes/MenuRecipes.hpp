// Recipes for the splash, the title screen and the level map's stand-in.
#pragma once

namespace play {
class Recipes;
}

// SplashScreen: waits for the title screen. Wrenly_MainScreen: waits for the play button to be ready,
// taps it and waits for LevelScreen. LevelScreen (until the level map is built): stops play and
// says so.
void installMenuRecipes(play::Recipes& recipes);
