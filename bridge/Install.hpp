// The one call that wires the game into the stand-in: it registers the native entry, which the
// device runs when it loads the game's library and which creates the application object and hands
// the Java side's queued calls over at the start of every frame. The `wrenly` command and the tests
// call it before booting. It lives beside the bridge, above the shell, because the application it
// creates calls the Java side.
#pragma once

void installWrenlyGame();
