// The washing-machine scenes' frame: the overlay-hint job scene, its black cover at z 1000.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

using WasherScene = OverlayHintScene;
