/*
 * Finds the pause popup by searching the harness's nodes, and opens it, answers it or waits it
 * out. Two lookups carry the rest: one accepts only a popup still without an answer, the other
 * also counts one that is answered and on its way out. The hub recipes are built on these, and the
 * wrapping of hubs must come after the recipes it wraps are installed, because it skips hubs that
 * have none.
 */
#include "play/recipes/PopupRecipes.hpp"
#include "menus/LevelScreen.hpp"

#include "menus/ExitPopup.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "shell/LevelHubs.hpp"

#include "kiln/node.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

// The host's press animation takes 0.4 s before the popup is added.
constexpr double kOpenBudget = 2.0;
// An answer is taken 0.4 s after the tap.
constexpr double kCloseBudget = 2.0;
// "Yes": 0.4 s, 0.1 s, then the 0.1 s plain fade.
constexpr double kLeaveBudget = 3.0;

bool anyPopup(play::Harness& h) {
    for (kiln::Node* node : h.nodes())
        if (dynamic_cast<ExitPopup*>(node)) return true;
    return false;
}

} // namespace

ExitPopup* openPausePopupOf(play::Harness& h) {
    for (kiln::Node* node : h.nodes())
        if (auto* popup = dynamic_cast<ExitPopup*>(node); popup && !popup->hasAnswered()) return popup;
    return nullptr;
}

ExitPopup* openPausePopup(play::Harness& h) {
    h.step("opening the pause popup");
    h.tapPicture("UI_Menu.png");
    h.runUntil([&] { return openPausePopupOf(h) != nullptr; }, kOpenBudget, "the pause popup to open");
    return openPausePopupOf(h);
}

void answerPausePopupNo(play::Harness& h) {
    ExitPopup* popup = openPausePopupOf(h);
    if (!popup) h.fail("no pause popup is open");
    h.step("answering No");
    // Taken before the tap, so the wait can tell a popup that closed over its own scene from one
    // that vanished because the scene changed.
    const std::string scene = h.runningClassName();
    h.tap(popup->noButton);
    h.runUntil([&] { return !anyPopup(h) && h.runningClassName() == scene; }, kCloseBudget,
               "the pause popup to close");
}

// The caller must already hold the default finger down. Finger 2 taps the menu button, and the
// default finger lifts 0.2 s later, inside the 0.4 s press animation and so before the popup is
// added.
void liftUnheardUnderThePausePress(play::Harness& h, kiln::Vec2 menuAt) {
    h.press(menuAt, 2);
    h.tick();
    h.release(2);
    h.advance(0.2);
    h.release();
    h.runUntil([&] { return openPausePopupOf(h) != nullptr; }, kOpenBudget, "the pause popup to open");
    answerPausePopupNo(h);
}

void answerPausePopupYes(play::Harness& h) {
    ExitPopup* popup = openPausePopupOf(h);
    if (!popup) h.fail("no pause popup is open");
    h.step("answering Yes");
    h.tap(popup->yesButton);
    h.runUntilScene(LevelScreen::kClassName, kLeaveBudget);
}

void letPausePopupGo(play::Harness& h) {
    if (openPausePopupOf(h)) {
        answerPausePopupNo(h);
        return;
    }
    // An answered popup cannot be tapped again, only waited for. After No the scene stays; after
    // Yes it changes, which the last check then deals with.
    if (!anyPopup(h)) return;
    const std::string scene = h.runningClassName();
    h.step("letting the answered pause popup go");
    h.runUntil([&] { return !anyPopup(h) || h.runningClassName() != scene; }, kLeaveBudget,
               "the answered pause popup to go");
    recipe::stillRunning(h, scene.c_str());
}

void letPausePopupGoAtEveryHub(play::Recipes& recipes) {
    for (const LevelHub& levelHub : levelHubs()) {
        const play::Recipe* found = recipes.find(levelHub.className);
        if (!found) continue;
        // The recipe is copied into the lambda before add replaces the entry; holding the pointer
        // instead could make the wrapper call itself.
        recipes.add(levelHub.className, [hub = *found](play::Harness& h) {
            letPausePopupGo(h);
            hub(h);
        });
    }
}

const char* hubClassName(int level) {
    const LevelHub* hub = levelHub(level);
    return hub ? hub->className : "";
}

namespace {
// Shared by the writer and the reader of the note so their texts match: level 3 gives "hub 3
// reached".
std::string hubNote(int level) {
    return "hub " + std::to_string(level) + " reached";
}
} // namespace

bool hubReached(const play::Harness& h, int level) {
    return h.noted(hubNote(level));
}

void installHubRecipes(play::Recipes& recipes) {
    for (const LevelHub& levelHub : levelHubs()) {
        const int level = levelHub.level;
        const std::string hub = levelHub.className;
        recipes.add(hub, [level](play::Harness& h) {
            h.step("at the hub of level " + std::to_string(level));
            // Noted before leaving, so the hub counts as reached even if the popup steps then
            // fail.
            h.note(hubNote(level));
            openPausePopup(h);
            answerPausePopupYes(h);
        });
    }
}
