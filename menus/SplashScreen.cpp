/*
 * Shows one picture and hands over to the title screen through a one-shot timer started in init().
 * CheckOBB() is a second way to the same RunMyScene(), entered through a stored flag.
 */
#include "menus/SplashScreen.hpp"

#include "bridge/demoClass.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "shell/Globals.hpp"
#include "shell/StoredKeys.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"

#include "kiln/director.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

SplashScreen* SplashScreen::create() {
    return kiln::makeAuto<SplashScreen>();
}

kiln::Scene* SplashScreen::createScene() {
    return sceneHolding<SplashScreen>(kClassName);
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_HideMoreButton();

    const kiln::Size window = kiln::director().windowSize();
    splash = createSprite(this, "Splash.png", window.width / 2, window.height / 2);

    scheduleOnce(&SplashScreen::RunMyScene, 0.5f);
    return true;
}

void SplashScreen::RunMyScene(float) {
    kiln::director().replace(Wrenly_MainScreen::createScene());
}

void SplashScreen::CheckOBB(float) {
    // While the flag is unset, a repeating schedule would simply run this check again at its next
    // tick.
    if (!storedBool("isObbLoaded")) return;
    storeBool("isObbLoaded", false); // written and flushed at once
    // Ends the repetition before the half-second timer is set, so the handover is started once.
    unschedule(&SplashScreen::CheckOBB);
    scheduleOnce(&SplashScreen::RunMyScene, 0.5f);
}
