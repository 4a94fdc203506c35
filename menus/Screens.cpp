/*
 * Wraps menu classes in plain functions that hand out only scene and node pointers.
 */
#include "shell/Screens.hpp"

#include "menus/ExitPopup.hpp"
#include "menus/LevelScreen.hpp"
#include "menus/SplashScreen.hpp"

#include "kiln/ref.hpp"

kiln::Scene* createFirstScene() {
    return SplashScreen::createScene();
}

kiln::Scene* createMapScene() {
    return LevelScreen::createScene();
}

// The host must not be null. The popup is attached before PauseMethod() is called on it.
kiln::Node* addPausePopup(kiln::Node* host, int z) {
    auto* popup = kiln::makeAuto<ExitPopup>();
    if (!popup) return nullptr;
    host->addChild(popup, z);
    popup->PauseMethod();
    return popup;
}
