// The washing-machine scenes' frame: the overlay-hint job scene, its black cover at z 1000.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/input.hpp"

using WasherScene = OverlayHintScene;

// The template hears began, moved and ended. A touch the system cancels (a call, a palm on the
// glass, the same finger pressed again) must end a drag as a lift does, or the held item would
// stay in the air for good.
inline void endDragOnCancel(WasherScene* scene) {
    if (scene->touchListener)
        scene->touchListener->onCancelled = [scene](kiln::Touch* t, kiln::TouchEvent* e) {
            scene->onTouchesEnded(t, e);
        };
}
