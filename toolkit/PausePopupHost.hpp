// The menu button's part in a scene that hosts the pause popup, the same in the story scenes and
// the job scenes: the press and the popup's opening over the scene.
#pragma once

#include <functional>

namespace kiln {
class Node;
}
class ExitPopup;

// The press: all effects stopped, the button's tap sound, and input off while the button fades to
// 150 and back (0.2 s each); then `open` runs (it switches input back on).
void pressPauseButton(kiln::Node* button, std::function<void()> open);

// The pause popup over the host at z: input back on, the popup added and the scene under it frozen.
// Null, with the scene running on, when no popup can be made.
ExitPopup* showPausePopup(kiln::Node* host, int z);
