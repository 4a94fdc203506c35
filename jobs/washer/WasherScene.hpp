// The washing-machine scenes' frame: the overlay-hint job scene, its black cover at z 1000.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/input.hpp"

using WasherScene = OverlayHintScene;
