/*
 * Builds and drives what the washer scenes share: menu button, black cover, hint layer, voice line
 * and scene changes. Helpers that use one of these parts do nothing when it is null, and the hint
 * and tap helpers take design points and convert them here.
 */
#include "jobs/washer/WasherScene.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

void WasherScene::Show_Setting() {
    if (menuButton) menuButton->setVisible(true);
}

void WasherScene::Hide_Setting() {
    if (menuButton) menuButton->setVisible(false);
}

bool WasherScene::tapOn(kiln::Vec2 design, float radius) const {
    // The finger counts as a square of 100, so along an axis a tap reaches 50 plus the radius.
    // With a radius of 20 a finger 69 beside the point hits and one 71 beside it misses.
    const kiln::Rect box(touchPoint.x - 50.f, touchPoint.y - 50.f, 100.f, 100.f);
    return box.intersectsCircle(designPoint(design), radius);
}

bool WasherScene::pressMenuButton(bool onlyWhenIdle) {
    if (!menuButton || !menuButton->boundingBox().containsPoint(touchPoint)) return false;
    if (onlyWhenIdle && !idle(menuButton)) return false;
    kiln::audio().stopAllEffects();
    TapButtonSound();
    // Input stays off during the 0.4 s press, so a second tap cannot start another one.
    kiln::input().setEnabled(false);
    menuButton->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.8f),
                                                 kiln::ScaleTo::create(0.2f, 1.f),
                                                 kiln::Callback::create([this] { openPausePopup(); })));
    return true;
}

kiln::Sprite* WasherScene::createMenuButton() {
    menuButton =
        spriteAt(this, "UI_Menu.png", {69.f * POSX() - static_cast<float>(I5_Width), 705.f * POSY()}, kMenuZ);
    return menuButton;
}

kiln::Sprite* WasherScene::createBlackOverlay(std::uint8_t opacity) {
    const kiln::Size window = kiln::director().windowSize();
    blackOverlay = spriteAt(this, kOverlayPicture, {window.width / 2, window.height / 2}, kOverlayZ);
    blackOverlay->setScale(POSX(), POSY());
    blackOverlay->setOpacity(opacity);
    return blackOverlay;
}

HintAnimation* WasherScene::createHintOverlay(int z) {
    hintOverlay = HintAnimation::create();
    if (hintOverlay)
        addChild(hintOverlay, z);
    else
        kiln::log("washer: the hint overlay could not be built");
    return hintOverlay;
}

void WasherScene::fadeOverlay(float seconds, std::uint8_t opacity) {
    if (!blackOverlay) return;
    // An older fade would go on writing the opacity against the new one.
    blackOverlay->stopAllActions();
    blackOverlay->runAction(kiln::FadeTo::create(seconds, opacity));
}

void WasherScene::voice(const std::string& file) {
    // The line still playing is cut, so two lines started here do not talk over each other.
    kiln::audio().stopEffect(voiceId);
    voiceId = PlaySFX(file);
}

void WasherScene::hideHint() {
    if (hintOverlay) hintOverlay->Hide_All_Hint();
}

void WasherScene::blinkHint(kiln::Vec2 design) {
    if (hintOverlay) hintOverlay->BlinkHint(designPoint(design));
}

void WasherScene::glideHint(float delay, kiln::Vec2 from, kiln::Vec2 to, int moveTime) {
    if (!hintOverlay) return;
    const kiln::Vec2 a = designPoint(from), b = designPoint(to);
    hintOverlay->OneWayHintAnimation(delay, a.x, a.y, b.x, b.y, -1, moveTime);
}

void WasherScene::pushPlain(kiln::Scene* scene) {
    // A scene that failed to build is only logged, and the current one keeps running.
    if (!scene) {
        kiln::log("washer: the next scene could not be built");
        return;
    }
    kiln::director().push(scene);
}

void WasherScene::popPlain() {
    kiln::director().pop();
}
