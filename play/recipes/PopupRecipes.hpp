// Recipes for the pause popup, and a way through each job hub that leaves it by the popup's "Yes".
#pragma once

#include "kiln/geometry.hpp"

namespace play {
class Harness;
class Recipes;
} // namespace play

class ExitPopup;

// The pause popup open in the running scene (the one that is not leaving already), or null.
ExitPopup* openPausePopupOf(play::Harness& h);
// Taps the running scene's menu button ("UI_Menu.png") and waits for the popup; returns it.
ExitPopup* openPausePopup(play::Harness& h);
// Taps "No" on the open popup and waits until it has closed.
void answerPausePopupNo(play::Harness& h);
// With the first finger down: a second finger taps the menu button at `menuAt` (screen point), the
// first lifts while the button's press holds input off (so nothing hears that lift), and the popup
// that opens is answered "No".
void liftUnheardUnderThePausePress(play::Harness& h, kiln::Vec2 menuAt);
// Taps "Yes" on the open popup and waits for the level map.
void answerPausePopupYes(play::Harness& h);

// The class of the hub of a level (1..6); "" for any other number.
const char* hubClassName(int level);
// True once a hub recipe has marked the level's hub as reached since the last boot (the mark is a
// note in the harness).
bool hubReached(const play::Harness& h, int level);

// For each of the six hubs: marks its level as reached, then leaves through the pause popup's "Yes"
// to the level map, so the next level can be played from there.
void installHubRecipes(play::Recipes& recipes);
