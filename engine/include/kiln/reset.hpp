// A clean slate for each test and each boot of the harness: no scenes, listeners, timers, actions,
// effects or pooled objects, the director unpaused on 1/60 s frames, the clock at 0.
#pragma once

namespace kiln {

void resetEngine();

} // namespace kiln
