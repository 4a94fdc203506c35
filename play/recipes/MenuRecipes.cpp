#include "play/recipes/MenuRecipes.hpp"
#include "menus/LevelScreen.hpp"
#include "menus/SplashScreen.hpp"

#include "menus/Wrenly_MainScreen.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/scene_layer.hpp"
#include "shell/Globals.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

namespace {

// The splash leaves by itself after 0.5 s.
constexpr double kSplashBudget = 3.0;
// The play button has popped in 2.1 s after the title screen starts.
constexpr double kPlayReadyBudget = 10.0;
// 1 s after the tap, then the 0.6 s round fade (or the 0.1 s plain fade).
constexpr double kLeaveBudget = 5.0;

// The title screen's layer, when the running scene is the title screen.
Wrenly_MainScreen* titleScreen(play::Harness& h) {
    return play::sceneLayer<Wrenly_MainScreen>(h, Wrenly_MainScreen::kClassName);
}

// Shown at its full size (the pop-in ends at scale 1 after overshooting) and taking touches.
bool playButtonReady(play::Harness& h) {
    Wrenly_MainScreen* title = titleScreen(h);
    if (!title || !title->sprPlay || !play::Harness::isShown(title->sprPlay)) return false;
    if (title->sprPlay->scaleX() < 0.9f || title->sprPlay->scaleY() < 0.9f) return false;
    return title->touchListener && title->touchListener->isEnabled();
}

} // namespace

void installMenuRecipes(play::Recipes& recipes) {
    recipes.add(SplashScreen::kClassName, [](play::Harness& h) {
        h.step("waiting for the title screen");
        h.runUntil([&] { return h.runningClassName() != SplashScreen::kClassName; }, kSplashBudget,
                   "the splash to give way to the title screen");
    });

    recipes.add(Wrenly_MainScreen::kClassName, [](play::Harness& h) {
        h.step("waiting for the play button");
        // A child may have tapped play already: the title then leaves for the level map by itself.
        h.runUntil(
            [&] {
                return isPlayTap || playButtonReady(h) ||
                       h.runningClassName() != Wrenly_MainScreen::kClassName;
            },
            kPlayReadyBudget, "the play button to be ready");
        if (!isPlayTap && titleScreen(h)) {
            h.step("tapping play");
            h.tap(titleScreen(h)->sprPlay);
        }
        h.step("waiting for the level map");
        h.runUntilScene(LevelScreen::kClassName, kLeaveBudget);
    });

    recipes.add(LevelScreen::kClassName, [](play::Harness& h) {
        h.step("the level map");
        h.fail("the game stops at LevelScreen: the level map is not built yet");
    });
}
