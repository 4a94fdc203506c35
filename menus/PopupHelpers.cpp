/*
 * Supplies pieces the popups assemble themselves from: a doubled backdrop, a timed scale sequence
 * and the way to the store.
 */
#include "menus/PopupHelpers.hpp"

#include "shell/Config.hpp"
#include "toolkit/SceneHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

kiln::Sprite* dimScreen(kiln::Node* popup) {
    constexpr const char* kDim = "PopUp_Bg.png";
    const kiln::Size window = kiln::director().windowSize();
    const kiln::Vec2 centre{window.width / 2, window.height / 2};
    kiln::Sprite* lower = createSprite(popup, kDim, centre);
    createSprite(popup, kDim, centre);
    return lower;
}

kiln::Action* popIn(float delay, float from) {
    // The zero-length step sets the starting size only after the delay; until then the piece keeps
    // the scale it had, so callers set 0 to hide it. With a delay of 1.5 it settles at 1.5 + 3 *
    // 0.27 = 2.31 s.
    return kiln::Sequence::create(kiln::Delay::create(delay), kiln::ScaleTo::create(0.f, from),
                                  kiln::ScaleTo::create(0.27f, 0.9f), kiln::ScaleTo::create(0.27f, 1.1f),
                                  kiln::ScaleTo::create(0.27f, 1.f));
}

void openStorePage() {
    if (auto* app = kiln::Application::instance())
        app->openURL(GameStoreURL());
    else
        kiln::log("no application to open the store page");
}
