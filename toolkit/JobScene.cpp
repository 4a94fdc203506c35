/*
 * Gives job scenes their common start-up, sprite builders, hint motions and step changes. init
 * builds the play area first and binds the key and touch listeners after it, so handlers find
 * their nodes in place. Touch handling runs through touchPoint: takeTouch stores the finger's
 * place in layer space, and the hit tests read it from there, so a handler must call takeTouch
 * before them.
 */
#include "toolkit/JobScene.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

kiln::Vec2 designPoint(kiln::Vec2 p) {
    // With POSX 2 and POSY 1.5, (100, 200) becomes (200, 300). Apply it once only; a point already
    // in layer units would be scaled twice.
    return {p.x * POSX(), p.y * POSY()};
}
kiln::Vec2 designPoint(float x, float y) {
    return designPoint({x, y});
}

JobScene::~JobScene() = default;

bool JobScene::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    createPlayArea();
    scheduleOnce(&JobScene::Start_Vocal, 1.f);

    keyListener = listenForBackKey(this, &JobScene::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    keepCarryToItsFinger();
    kiln::input().setEnabled(true);
    // Read last, so a scene can still set the flag in createPlayArea; setting it after init
    // schedules nothing.
    if (wantsUpdate_) scheduleUpdate();
    return true;
}

void JobScene::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key is ignored in job scenes
    (void)event;
}

void JobScene::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    takeTouch(touch);
    kiln::Vec2 p = touchPoint;
    if (dragNode && dragNode->parent()) p = dragNode->parent()->toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", p.x, p.y);
}

void JobScene::Start_Vocal(float) {}

void JobScene::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}
void JobScene::Entry_Sound() {
    PlaySFX("");
}

kiln::Sprite* JobScene::sprite(kiln::Node* parent, const std::string& picture, kiln::Vec2 at, int z) {
    kiln::Sprite* s = kiln::Sprite::create(picture);
    if (!s) {
        kiln::log("job scene: picture \"%s\" could not be loaded", picture.c_str());
        // An empty sprite stands in for the missing picture, so callers can position and scale the
        // result without a null check.
        s = kiln::Sprite::create();
    }
    s->setPosition(designPoint(at));
    parent->addChild(s, z);
    return s;
}

kiln::Sprite* JobScene::spriteAt(kiln::Node* parent, const std::string& picture, kiln::Vec2 at, int z) {
    kiln::Sprite* s = sprite(parent, picture, {0, 0}, z);
    // Overwrites the scaled position that sprite() set, since this point is already in layer
    // units.
    s->setPosition(at);
    return s;
}

kiln::Sprite* JobScene::background(const std::string& picture) {
    kiln::Size window = kiln::director().windowSize();
    kiln::Sprite* bg = sprite(this, picture, {0, 0}, 0);
    bg->setPosition(window.width / 2, window.height / 2);
    bg->setScale(POSX(), POSY());
    return bg;
}

kiln::Sprite* JobScene::createPauseButton() {
    kiln::Size window = kiln::director().windowSize();
    pauseButton = sprite(this, "UI_Menu.png", {0, 0}, kPauseButtonZ);
    pauseButton->setPosition(isIphone5 ? -70.f : 60.f, window.height - 60.f);
    return pauseButton;
}

ParticleSetup* JobScene::createSparkleLayer(int z) {
    sparkleLayer = kiln::makeAuto<ParticleSetup>();
    if (sparkleLayer) addChild(sparkleLayer, z);
    return sparkleLayer;
}

kiln::Sprite* JobScene::createHintHand(kiln::Node* parent, kiln::Vec2 at, int z) {
    kiln::Sprite* hand = sprite(parent, kHandPicture, at, z);
    hand->setAnchor({0, 1});
    return hand;
}

kiln::Action* JobScene::pulse(float low, float high) {
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.5f, low), kiln::ScaleTo::create(0.5f, high)));
}

void JobScene::restartPulse(kiln::Node* hand, float low, float high) {
    // Without this, each restart would add another endless pulse, and an earlier glide would keep
    // moving the hand.
    hand->stopAllActions();
    hand->runAction(pulse(low, high));
}

kiln::Action* JobScene::glide(kiln::Vec2 from, kiln::Vec2 to, float seconds) {
    // Place starts every round back at `from`; without it the hand would stay at `to` after the
    // first one.
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::Place::create(from), kiln::MoveTo::create(seconds, to)));
}

void JobScene::narrowLayout(kiln::Node* backgroundNode, float widen) {
    if (!isIphone5) return;
    setScaleX(0.8f);
    // The background is a child of the shrunken layer: 0.8 x 1.3 = 1.04, so it still spans its
    // former width. The factor multiplies the current scale, so a second call would widen it again
    // to 1.69 times.
    if (backgroundNode) backgroundNode->setScaleX(backgroundNode->scaleX() * widen);
}

bool JobScene::handlePauseButton() {
    if (!pauseButton || !pauseButton->boundingBox().containsPoint(touchPoint)) return false;
    pressPauseButton(pauseButton, [this] { openPausePopup(); });
    return true;
}

void JobScene::openPausePopup() {
    showPausePopup(this, kPopupZ);
}

void JobScene::praiseAt(kiln::Vec2 point) {
    AppreciationVocal();
    sparkleAt(point);
}

void JobScene::sparkleAt(kiln::Vec2 point) {
    if (sparkleLayer) sparkleLayer->ResetParticle(false, point, 0.f);
}

unsigned JobScene::prompt(const std::string& file) {
    kiln::audio().stopAllEffects();
    return kiln::audio().playEffect(file, false, 1.f, 0.f, 1.f);
}

void JobScene::pushStep(kiln::Scene* scene, bool stopEffects) {
    // Effects stop even when the scene turns out to be null and nothing is pushed.
    if (stopEffects) kiln::audio().stopAllEffects();
    if (!scene) {
        kiln::log("job scene: the next step scene could not be built");
        return;
    }
    pushBehind<TransitionRoundFade>(1.f, scene);
}

void JobScene::popStep() {
    kiln::director().pop();
}

void JobScene::letGoOnCancel() {
    // The call is virtual, so a scene's own touch-ended override handles the cancel.
    setCancel([this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesEnded(t, e); });
}

kiln::Vec2 JobScene::takeTouch(kiln::Touch* touch) {
    touchPoint = toNodeSpace(touch->location());
    return touchPoint;
}

bool JobScene::idle(const kiln::Node* node) {
    // A null node counts as not idle, so callers may pass one that was never created.
    return node && node->runningActionCount() == 0;
}
