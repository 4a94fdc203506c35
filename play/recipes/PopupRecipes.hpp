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
// Carries on from a pause popup that other hands left over the running scene: one still asking is
// answered "No", one answered a moment ago is waited out (it goes 0.4 s after the tap), so that the
// next tap lands on the scene and not on the closing popup. Ends the recipe (play::SceneMovedOn)
// when the answer was "Yes" and the scene has gone.
void letPausePopupGo(play::Harness& h);
// Has every recipe installed for a job hub first let a pause popup over the hub go: the hub
// recipes of the jobs start from a hub that takes taps.
void letPausePopupGoAtEveryHub(play::Recipes& recipes);

// The class of the hub of a level (1..6); "" for any other number.
const char* hubClassName(int level);
// True once a hub recipe has marked the level's hub as reached since the last boot (the mark is a
// note in the harness).
bool hubReached(const play::Harness& h, int level);

// For each of the six hubs: marks its level as reached, then leaves through the pause popup's "Yes"
// to the level map, so the next level can be played from there.
void installHubRecipes(play::Recipes& recipes);
