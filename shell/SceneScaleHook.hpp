// The scene scale hook: after every push, replace and pop, the scene that is leaving stops its own
// actions (the scene node's, not its children's) and returns to a vertical scale of 1, and the
// scene coming in takes the stored "Scale_Ratio" as its vertical scale.
#pragma once

namespace kiln {
class Scene;
}

// "Scale_Ratio" as the hook applies it: a value that is absent, 0, negative or not finite reads
// as 1 (start-up always writes 1.0; a zero scale would leave every scene invisible and untouchable).
float storedSceneScale();

void applySceneScale(kiln::Scene* running, kiln::Scene* incoming);
// Installs applySceneScale as the director's after-switch hook.
void installSceneScaleHook();
