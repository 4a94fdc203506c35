// Key codes the stand-in delivers. Only the device's back key matters to the game; on a desktop the
// escape key plays its part.
#pragma once

namespace kiln {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 27,
    Enter = 35,
    Space = 59,
};

// The event object handed to key handlers; defined by the input module.
class KeyEvent;

} // namespace kiln
