/*
 * Keeps one recipe per scene class and looks it up by name.
 */
#include "play/recipe_book.hpp"

namespace play {

void Recipes::add(std::string sceneClass, Recipe recipe) {
    recipes_[std::move(sceneClass)] = std::move(recipe);
}

// The pointer stays valid while other scenes are added, but not past clear().
const Recipe* Recipes::find(std::string_view sceneClass) const {
    auto it = recipes_.find(sceneClass);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::vector<std::string> Recipes::scenes() const {
    std::vector<std::string> out;
    for (const auto& [name, recipe] : recipes_)
        out.push_back(name);
    return out;
}

} // namespace play
