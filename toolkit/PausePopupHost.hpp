// The menu button's part in a scene that hosts the pause popup, the same in the story scenes and
// the job scenes: the press and the popup's opening over the scene.
#pragma once

#include <functional>

namespace kiln {
class Action;
class Node;
} // namespace kiln

// The press: all effects stopped, the button's tap sound, and input off while the button runs
// `press`; then `open` runs (it switches input back on). A press cut short because the button's
// scene left meanwhile gives input back as its actions go.
void pressPauseButton(kiln::Node* button, kiln::Action* press, std::function<void()> open);
// The same with the fade to 150 and back (0.2 s each).
void pressPauseButton(kiln::Node* button, std::function<void()> open);

// The pause popup over the host at z: input back on, the popup added and the scene under it frozen.
// Null, with the scene running on, when no popup can be made, and when the host's scene is no
// longer the running one or a switch away from it is pending (then input comes back, at once or
// at the end of the transition that runs).
kiln::Node* showPausePopup(kiln::Node* host, int z);
