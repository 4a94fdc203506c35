// Recipes for the fridge's back panel (level 4): the two pipes wiped with the cotton along each
// pipe's channel, the wires joined, the plug box's screws, cover and inner plugs, the vacuum and the
// broom. The recipe reads the scene's stage and popups and plays on from wherever the scene stands.
#pragma once

#include "kiln/geometry.hpp"

#include <functional>
#include <vector>

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFridgePanelRecipes(play::Recipes& recipes);

// Plays the back panel from where it stands to its pop.
void playFridgeBackPanel(play::Harness& h);
// The same, stopping as soon as `stop` holds (it is asked before every gesture).
void playFridgeBackPanelUntil(play::Harness& h, const std::function<bool()>& stop);

// The cotton's way through each pipe's channel, in its popup's space: from the cotton's start past
// every dirt spot, the spots in the order the way meets them.
const std::vector<kiln::Vec2>& waterCottonWay();
const std::vector<kiln::Vec2>& oilCottonWay();
