// The level map's stand-in until the map itself is built: an empty scene of the right class that
// says so, so that the title screen's play button has somewhere to go.
#pragma once

#include "kiln/node.hpp"

namespace kiln {
class Scene;
}

class LevelScreen : public kiln::Layer {
  public:
    static kiln::Scene* createScene();
    static LevelScreen* create();
    bool init() override;

    static constexpr const char* kNotBuilt = "LevelScreen: the level map is not built yet; the game stops here";
};
