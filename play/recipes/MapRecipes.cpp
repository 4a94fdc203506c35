#include "play/recipes/MapRecipes.hpp"
#include "menus/LoadingScreen.hpp"
#include "story/Wrenly_StoryView.hpp"

#include "menus/LevelScreen.hpp"
#include "menus/RateUsPopup.hpp"
#include "menus/UpdateAppPopup.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "story/Wrenly_IntroClass.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <string>

namespace {

// The map's entry transition (at most 1 s) and its entry popups, decided 0.7 s in.
constexpr double kEntryBudget = 5.0;
// The popups' buttons have grown 2.5 s after they open; the introduction goes the frame after Skip.
constexpr double kPopupBudget = 6.0;
// The 2 s touch gate, counted from the map's making.
constexpr double kGateBudget = 4.0;
// The longest drive along the road (about 11 s), the 1 s after the sparkle and the 0.5 s fade.
constexpr double kDriveBudget = 20.0;
// The loading screen leaves after 1.8 s.
constexpr double kLoadingBudget = 4.0;

// Looks at direct children only and answers the first that is a T. A null parent gives null, so
// levelMap's result can be passed in unchecked.
template <class T> T* child(kiln::Node* parent) {
    if (!parent) return nullptr;
    for (kiln::Node* n : parent->children())
        if (auto* found = dynamic_cast<T*>(n)) return found;
    return nullptr;
}

using recipe::sceneLayer;

// Grown to full size and done growing.
bool grown(const kiln::Node* node) {
    // Scale alone could pass in the middle of a pop-in, so the node must also have no action left
    // running.
    return node && play::Harness::isShown(node) && node->scaleX() >= 0.99f && node->runningActionCount() == 0;
}

} // namespace

LevelScreen* levelMap(play::Harness& h) {
    return sceneLayer<LevelScreen>(h, LevelScreen::kClassName);
}

void dismissMapPopups(play::Harness& h) {
    h.step("waiting for the map's entry popups");
    h.runUntil(
        [&] {
            LevelScreen* map = levelMap(h);
            if (!map) recipe::stillRunning(h, LevelScreen::kClassName);
            return map && !map->isScheduled(&LevelScreen::Start_Vocal) && kiln::input().isEnabled();
        },
        kEntryBudget, "the level map to decide its entry popups");

    if (auto* intro = child<Wrenly_IntroClass>(levelMap(h))) {
        h.step("skipping the introduction");
        h.tap(intro->skipButton);
        h.runUntil([&] { return levelMap(h) && !child<Wrenly_IntroClass>(levelMap(h)); }, kPopupBudget,
                   "the introduction to close");
    }
    // Each popup is looked up again every frame: another finger may have answered it, and then it
    // goes by itself a moment later.
    if (child<RateUsPopup>(levelMap(h))) {
        h.step("answering the rating popup with Later");
        h.runUntil(
            [&] {
                auto* rating = child<RateUsPopup>(levelMap(h));
                return !rating || grown(rating->laterButton);
            },
            kPopupBudget, "the rating popup's buttons");
        if (auto* rating = child<RateUsPopup>(levelMap(h))) h.tap(rating->laterButton);
        h.runUntil([&] { return levelMap(h) && !child<RateUsPopup>(levelMap(h)); }, kPopupBudget,
                   "the rating popup to close");
    }
    if (child<UpdateAppPopup>(levelMap(h))) {
        h.step("answering the update popup with No");
        h.runUntil(
            [&] {
                auto* update = child<UpdateAppPopup>(levelMap(h));
                return !update || (grown(update->noButton) && grown(update->panel));
            },
            kPopupBudget, "the update popup's buttons");
        if (auto* update = child<UpdateAppPopup>(levelMap(h))) h.tap(update->noButton);
        h.runUntil([&] { return levelMap(h) && !child<UpdateAppPopup>(levelMap(h)); }, kPopupBudget,
                   "the update popup to close");
    }
}

namespace {
// The home button at opacity 254 marks the map as being left: a house (or home) was tapped.
bool leaving(const LevelScreen* map) {
    return map->homeButton->opacity() == 254;
}
} // namespace

bool chooseHouse(play::Harness& h, int level) {
    if (level < 1 || level > LevelScreen::kHouses) h.fail("there is no house " + std::to_string(level));
    h.step("waiting for the map to take touches");
    h.runUntil(
        [&] {
            LevelScreen* map = levelMap(h);
            if (!map) {
                recipe::stillRunning(h, LevelScreen::kClassName);
                return false;
            }
            return leaving(map) || (map->touchListener->isEnabled() && map->homeButton->opacity() == 255 &&
                                    kiln::input().isEnabled());
        },
        kGateBudget, "the level map's touch gate");
    // Another finger chose already: the van drives there (or the title comes back).
    if (leaving(levelMap(h))) return false;
    h.step("tapping house " + std::to_string(level));
    h.tap(levelMap(h)->houses[static_cast<std::size_t>(level - 1)]);
    return true;
}

void installMapRecipes(play::Recipes& recipes) {
    recipes.add(LevelScreen::kClassName, [](play::Harness& h) {
        dismissMapPopups(h);
        if (chooseHouse(h, std::clamp(h.wantedLevel, 1, LevelScreen::kHouses))) {
            h.step("driving to the house");
            h.runUntilScene(Wrenly_StoryView::kClassName, kDriveBudget);
            return;
        }
        recipe::waitGone(h, LevelScreen::kClassName, "the map left for the house another finger chose",
                         kDriveBudget);
    });

    recipes.add(LoadingScreen::kClassName, [](play::Harness& h) {
        h.step("waiting for the loading screen to end");
        h.runUntilScene(LevelScreen::kClassName, kLoadingBudget);
    });
}
