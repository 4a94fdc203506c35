// Scene recipes: for each scene class, a function that plays that scene to its exit through the
// harness (gestures aimed at the scene's own nodes, with bounded waits). Game code adds its
// recipes from the one place the command installs the game; the registry starts empty.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace play {

class Harness;

using Recipe = std::function<void(Harness&)>;

class Recipes {
  public:
    // A second recipe for the same scene replaces the first.
    void add(std::string sceneClass, Recipe recipe);
    const Recipe* find(std::string_view sceneClass) const;
    std::vector<std::string> scenes() const;
    bool empty() const { return recipes_.empty(); }
    void clear() { recipes_.clear(); }

  private:
    std::map<std::string, Recipe, std::less<>> recipes_;
};

} // namespace play
