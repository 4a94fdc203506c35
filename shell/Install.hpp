// The one call that wires the game into the stand-in: registers the native entry that creates the
// application object, the per-frame hand-over of the Java side's calls, and the scene recipes.
// The `wrenly` command and the tests call it before booting.
#pragma once

void installWrenlyGame();
