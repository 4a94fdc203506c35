/*
 * Builds a timed waiting screen and then swaps the running scene for the level map. init places
 * the looping pictures and the bar from kPoints, starts their actions, and schedules Redirect
 * once. Nothing links the bar to the change of scene: the fill and the stay are separate timers,
 * so kStaySeconds has to remain above kFillSeconds for the bar to be seen full. Touches only
 * update touchPoint and, on release, write it to the log.
 */
#include "menus/LoadingScreen.hpp"

#include "bridge/demoClass.hpp"
#include "menus/LevelScreen.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/progress.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

#include <string>
#include <vector>

namespace {

// `prefix` + 1 .. count + ".png", `perFrame` seconds each, for ever.
void animateForever(kiln::Sprite* sprite, const std::string& prefix, int count, float perFrame) {
    // Frame numbers start at 1 and are not padded: "Loading_BG_GAnim" with count 7 gives
    // "Loading_BG_GAnim1.png" to "Loading_BG_GAnim7.png", a loop of 0.7 s at 0.1 s each.
    std::vector<std::string> frames;
    for (int i = 1; i <= count; ++i)
        frames.push_back(prefix + std::to_string(i) + ".png");
    sprite->runAction(
        kiln::RepeatForever::create(kiln::Animate::create(kiln::Animation::create(frames, perFrame))));
}

} // namespace

LoadingScreen* LoadingScreen::create() {
    return kiln::makeAuto<LoadingScreen>();
}

kiln::Scene* LoadingScreen::createScene() {
    return sceneHolding<LoadingScreen>(kClassName);
}

kiln::Scene* LoadingScreen::createScene(int mode) {
    // The mode is written to the LoadingScreen found among the scene's direct children, so a layer
    // nested deeper would not receive it. A scene that could not be made is passed on as null.
    kiln::Scene* scene = createScene();
    if (!scene) return nullptr;
    for (kiln::Node* child : scene->children())
        if (auto* layer = dynamic_cast<LoadingScreen*>(child)) layer->mode = mode;
    return scene;
}

bool LoadingScreen::init() {
    // 1.
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    demoClass::QIVPromotion_HideMoreButton();

    // 2.
    const kiln::Size window = kiln::director().windowSize();
    // The narrow layout squeezes the layer along one axis, the window's longer one: 1136 by 640
    // scales x to 0.8, 640 by 1136 scales y. A square window takes the y branch.
    if (isIphone5) {
        sideOffset = 130;
        if (window.width > window.height)
            setScaleX(0.8f);
        else
            setScaleY(0.8f);
    }
    // 3.
    kiln::audio().stopAllEffects();

    // 4.
    background = createSprite(this, "Loading_BG.png", window.width / 2, window.height / 2);
    if (window.height > window.width) background->setRotation(90);
    // 5.
    animatedPicture = createSprite(this, "Loading_BG_GAnim1.png", window.width / 2, kPoints.animatedPicture);
    animateForever(animatedPicture, "Loading_BG_GAnim", 7, 0.1f);
    // 6.
    loadingWord = createSprite(this, "Loading_BG_LoadinAnim1.png", window.width / 2, kPoints.loadingWord);
    animateForever(loadingWord, "Loading_BG_LoadinAnim", 3, 0.2f);
    // 7.
    barFrame = createSprite(this, "Loading_Text1.png", window.width / 2, kPoints.bar);
    // The pieces below are children of barFrame, so they are placed from its size and not from the
    // window's. Moving the frame moves the whole bar.
    const kiln::Size frame = barFrame->contentSize();
    barInner = createSprite(barFrame, "Loading_Text1.png", frame.width / 2, frame.height / 2 + 3);
    barShadow = createSprite(barFrame, "Loading_Text_Shadow.png", frame.width / 2, 0, -1);
    // 8. Fills from the top down while it fades in.
    progressBar = kiln::ProgressBar::create(kiln::Sprite::create("Loading_Text3.png"));
    if (progressBar) {
        progressBar->setKind(kiln::ProgressKind::Bar);
        progressBar->setMidpoint({0.5f, 1.f});
        progressBar->setBarChangeRate({0, 1});
        progressBar->setOpacity(100);
        progressBar->setPosition(frame.width / 2, frame.height / 2 + 3);
        barFrame->addChild(progressBar, 1);
        // Fade and fill run together: opacity goes from 100 to 255 in the first second, and the
        // fill reaches 100 percent at 1.5 s, half a second after the fade has ended.
        progressBar->runAction(
            kiln::Spawn::create(kiln::ProgressTo::create(kFillSeconds, 100), kiln::FadeTo::create(1.f, 255)));
    }

    // 9.
    keyListener = listenForBackKey(this, &LoadingScreen::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    kiln::input().setEnabled(true);

    // 10.
    scheduleOnce(&LoadingScreen::Redirect, kStaySeconds);
    return true;
}

// Runs once, 1.8 s after it is scheduled, which leaves the full bar on show for about 0.3 s. The
// scene is replaced only when the map exists; otherwise the line is logged and this screen stays.
void LoadingScreen::Redirect(float) {
    if (kiln::Scene* map = LevelScreen::createScene())
        kiln::director().replace(map);
    else
        kiln::log("LoadingScreen: the level map cannot be made");
}

bool LoadingScreen::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint = toNodeSpace(touch->location());
    return true;
}

void LoadingScreen::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void LoadingScreen::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    // The point is in the layer's own space, so the narrow layout's scaling is already undone. A
    // release at (512.5, 300) logs "Vec2(POSX*512.50,POSY*300.00)".
    kiln::log("Vec2(POSX*%.2f,POSY*%.2f)", static_cast<double>(touchPoint.x),
              static_cast<double>(touchPoint.y));
}

void LoadingScreen::update(float) {}

void LoadingScreen::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

void LoadingScreen::Start_Vocal() {
    PlaySFX("");
}
