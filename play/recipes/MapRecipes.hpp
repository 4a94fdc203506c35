// Recipes for the level map and what it opens over itself (the hero's introduction, the rating
// and update popups), and for the loading screen.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

class LevelScreen;

// LevelScreen: waits for the entry popup (if any) and closes it (the introduction by Skip, the
// rating popup by "Later", the update popup by "No"), waits for the 2 s touch gate, taps the house
// of the harness's wanted level and waits for the phone call; when another finger chose first, it
// waits for the map to give way to whatever that finger chose. LoadingScreen: waits for the map.
// Installed after the menu recipes, this replaces their stand-in for the map.
void installMapRecipes(play::Recipes& recipes);

// The level map's layer, when the map runs (also while its entry transition is finishing).
LevelScreen* levelMap(play::Harness& h);
// Closes whatever the map has opened over itself, once its entry popups have been decided.
void dismissMapPopups(play::Harness& h);
// Waits for the map to take touches, then taps house `level` (1 to 6); false (and no tap) when
// another finger has chosen a house, or home, first.
bool chooseHouse(play::Harness& h, int level);
