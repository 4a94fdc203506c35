/*
 * Gives job scenes their menu button, black cover picture, hint hand and voice prompt. Positions
 * arrive in design units and are converted here before they reach the sprites or the hint overlay,
 * while touchPoint is compared as it is. The helpers work on the members that the create methods
 * fill in, and most do nothing while the member they need is null.
 */
#include "toolkit/OverlayHintScene.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

void OverlayHintScene::Show_Setting() {
    if (menuButton) menuButton->setVisible(true);
}

void OverlayHintScene::Hide_Setting() {
    if (menuButton) menuButton->setVisible(false);
}

// Only the design point is converted; box and radius are used as given. With the touch at (200,
// 300) the box spans x 150 to 250, so a converted point at (260, 300) is hit with radius 15 but
// missed with radius 5.
bool OverlayHintScene::tapOn(kiln::Vec2 design, float radius) const {
    const kiln::Rect box(touchPoint.x - 50.f, touchPoint.y - 50.f, 100.f, 100.f);
    return box.intersectsCircle(designPoint(design), radius);
}

// The result tells the caller whether the touch was used up by the button; false means it may be
// tested against other targets.
bool OverlayHintScene::pressMenuButton(bool onlyWhenIdle) {
    if (!menuButton || !menuButton->boundingBox().containsPoint(touchPoint)) return false;
    if (onlyWhenIdle && !idle(menuButton)) return false;
    pressPauseButton(
        menuButton,
        kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.8f), kiln::ScaleTo::create(0.2f, 1.f)),
        [this] { openPausePopup(); });
    return true;
}

kiln::Sprite* OverlayHintScene::createMenuButton() {
    // POSX scales only the 69; I5_Width is subtracted unscaled.
    menuButton =
        spriteAt(this, "UI_Menu.png", {69.f * POSX() - static_cast<float>(I5_Width), 705.f * POSY()}, kMenuZ);
    return menuButton;
}

kiln::Sprite* OverlayHintScene::createBlackOverlay(std::uint8_t opacity, int z) {
    // The centre comes from the real window size, so it needs no design conversion; only the
    // picture's size is scaled below.
    const kiln::Size window = kiln::director().windowSize();
    blackOverlay = spriteAt(this, kOverlayPicture, {window.width / 2, window.height / 2}, z);
    blackOverlay->setScale(POSX(), POSY());
    blackOverlay->setOpacity(opacity);
    return blackOverlay;
}

HintAnimation* OverlayHintScene::createHintOverlay(int z) {
    hintOverlay = HintAnimation::create();
    if (hintOverlay)
        addChild(hintOverlay, z);
    else
        kiln::log("job scene: the hint overlay could not be built");
    return hintOverlay;
}

void OverlayHintScene::fadeOverlay(float seconds, std::uint8_t opacity) {
    if (!blackOverlay) return;
    // An earlier fade still running would go on changing the opacity against the new one.
    blackOverlay->stopAllActions();
    blackOverlay->runAction(kiln::FadeTo::create(seconds, opacity));
}

void OverlayHintScene::voice(const std::string& file) {
    // voiceId must still hold the previous prompt's id here; the next line overwrites it.
    kiln::audio().stopEffect(voiceId);
    voiceId = PlaySFX(file);
}

void OverlayHintScene::hideHint() {
    if (hintOverlay) hintOverlay->Hide_All_Hint();
}

void OverlayHintScene::blinkHint(kiln::Vec2 design) {
    if (hintOverlay) hintOverlay->BlinkHint(designPoint(design));
}

void OverlayHintScene::glideHint(float delay, kiln::Vec2 from, kiln::Vec2 to, int moveTime) {
    if (!hintOverlay) return;
    const kiln::Vec2 a = designPoint(from), b = designPoint(to);
    hintOverlay->OneWayHintAnimation(delay, a.x, a.y, b.x, b.y, -1, moveTime);
}

void OverlayHintScene::pushPlain(kiln::Scene* scene) {
    if (!scene) {
        kiln::log("job scene: the next scene could not be built");
        return;
    }
    kiln::director().push(scene);
}

void OverlayHintScene::popPlain() {
    kiln::director().pop();
}
