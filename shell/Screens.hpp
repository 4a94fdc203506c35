// A seam: declared here in the shell, filled in above it. The menu screens the rest of the game
// starts by name: the first screen at start-up, the level map that a job's end, the drive and the
// pause popup's Yes go back to, and the pause popup itself. The menus fill these in
// (menus/Screens.cpp); the application, the story and the toolkit call them through this header, so
// nothing below the menus needs to know their classes.
#pragma once

namespace kiln {
class Node;
class Scene;
} // namespace kiln

// The splash screen's scene: what the application runs first.
kiln::Scene* createFirstScene();
// The level map's scene.
kiln::Scene* createMapScene();
// A new pause popup added to `host` at z, with the scene under it frozen; null when none could be
// made.
kiln::Node* addPausePopup(kiln::Node* host, int z);
