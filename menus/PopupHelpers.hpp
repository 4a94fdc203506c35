// What the rating and update popups share: the dimmed screen behind them, the pieces popping in,
// and the store page their "yes" answer opens.
#pragma once

namespace kiln {
class Action;
class Node;
class Sprite;
} // namespace kiln

// Two "PopUp_Bg.png" sheets at the window centre, one over the other, for a darker dim; the lower
// one is returned (a popup's busy timer runs on it).
kiln::Sprite* dimScreen(kiln::Node* popup);

// A piece that pops in after `delay`: at once to `from`, then 0.9, 1.1 and 1 (0.27 s each).
kiln::Action* popIn(float delay, float from);

// The game's store page, through the application; a log line when there is none.
void openStorePage();
