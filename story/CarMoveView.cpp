/*
 * Builds a looping road scene out of three stacked parts (background, two scenery layers, van) and
 * keeps it moving with repeating actions alone, so no per-frame code is involved. init sets up the
 * pictures, the actions, the listeners and a one-shot timer. Both that timer and a tap on Skip end
 * in Start_Vocal, which finds the scene for whichLevel and replaces this one. The left_ flag is
 * shared by both ways out and lets a single departure through.
 */
#include "story/CarMoveView.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "shell/LevelHubs.hpp"
#include "shell/Screens.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <cstddef>
#include <string>

namespace {

struct Placed {
    float x, dx, y, dy; // x POSX + dx, y POSY + dy
};

// The road's lines and trees, the same in both scroll layers.
constexpr Placed kLines[] = {{182.7f, 40, 120.8f, 40}, {540, 0, 397, 10}, {899.52f, -30, 675.89f, -20}};
// The order matters: buildScenery puts the entries at odd indexes (1, 3 and 5) in front of the
// van, so inserting or moving a row changes which trees pass over it.
constexpr Placed kTrees[] = {{122.8f, 0, 707.83f, 50},   {911.5f, 0, 281.54f, -50},
                             {-81.86f, 0, 552.09f, 50},  {494.19f, 0, -98.84f, -50},
                             {580.05f, 0, 1063.25f, 50}, {1337.8f, 0, 594.02f, -50}};

kiln::Vec2 at(const Placed& p) {
    return {p.x * POSX() + p.dx, p.y * POSY() + p.dy};
}

kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// A picture that fails to load is logged and replaced by an empty sprite, so init can position,
// animate and store the result without checking it.
kiln::Sprite* picture(kiln::Node* parent, const std::string& file, kiln::Vec2 where, int z) {
    kiln::Sprite* sprite = kiln::Sprite::create(file);
    if (!sprite) {
        kiln::log("CarMoveView: picture \"%s\" could not be loaded", file.c_str());
        sprite = kiln::Sprite::create();
    }
    sprite->setPosition(where);
    parent->addChild(sprite, z);
    return sprite;
}

} // namespace

kiln::Scene* CarMoveView::createScene() {
    return sceneHolding<CarMoveView>(kClassName);
}

CarMoveView::~CarMoveView() = default;

kiln::Scene* CarMoveView::hubScene(int level) {
    if (const LevelHub* hub = levelHub(level)) return hub->createScene();
    kiln::log("CarMoveView: no job hub for level %d", level);
    return nullptr;
}

bool CarMoveView::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    sideOffset = 0.f;
    kiln::audio().playEffect("fire truck idle.mp3", true, 1.f, 0.f, 1.f);

    kiln::Size window = kiln::director().windowSize();
    const float w = window.width, h = window.height;
    background = picture(this, "CarView_BG.png", {w / 2, h / 2}, 0);

    // Added after the background and before the van's layer, so the scenery lies between the two,
    // apart from the trees that buildScenery raises.
    for (auto& layer : scrollLayers) {
        layer = kiln::Layer::create();
        addChild(layer);
        buildScenery(layer);
    }

    vanLayer = kiln::Layer::create();
    addChild(vanLayer);
    // The squeeze and tilt go on the layer, not on the sprites, so body, shadow and tyres keep
    // their places relative to each other.
    if (isIphone5) {
        vanLayer->setScaleX(0.8f);
        vanLayer->setRotation(5.f);
    }
    vanBody = picture(vanLayer, "CarView_Car.png", design(kPoints.vanBody), 5);
    // The position now marks the middle of the body's lower edge. The bounce below scales around
    // that point, so the roof moves while the underside stays on the wheels.
    vanBody->setAnchor({0.5f, 0.f});
    vanShadow = picture(vanLayer, "CarView_Car_Shadow.png", design(kPoints.vanShadow), 0);
    for (std::size_t i = 0; i < tyres.size(); ++i)
        tyres[i] = picture(vanLayer, "CarView_Car_Tire_1.png", design(kPoints.tyres[i]), 3);

    skipButton =
        createSprite(this, "UI_Skip.png", kPoints.skip.x * POSX() + sideOffset, kPoints.skip.y * POSY());
    if (isIphone5) skipButton->setScaleX(0.8f);

    // The scenery crosses the screen diagonally, the two sets half a period apart.
    const kiln::Vec2 from(-w - sideOffset, -h), to(w + sideOffset, h);
    // This layer starts halfway through a pass. In a 1024 x 768 window it covers (0, 0) to (1024,
    // 768) in 0.5 s, the same speed as a full pass from (-1024, -768) in 1 s. When it jumps back
    // to the start, the other layer is just reaching (0, 0), so the two stay one window apart.
    // Changing one duration alone would break this.
    scrollLayers[0]->setPosition(0, 0);
    scrollLayers[0]->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.5f, to),
        kiln::Repeat::create(kiln::Sequence::create(kiln::Place::create(from), kiln::MoveTo::create(1.f, to)),
                             0xFFFFFFFFu)));
    scrollLayers[1]->setPosition(from);
    scrollLayers[1]->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::Place::create(from), kiln::MoveTo::create(1.f, to))));

    // The van bounces on its wheels; the tyres turn.
    vanBody->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 0.997f), kiln::ScaleTo::create(0.1f, 1.f))));
    for (kiln::Sprite* tyre : tyres) {
        kiln::Animation* turn =
            kiln::Animation::create({"CarView_Car_Tire_1.png", "CarView_Car_Tire_2.png"}, 0.1f);
        tyre->runAction(kiln::RepeatForever::create(kiln::Animate::create(turn)));
    }

    keyListener = listenForBackKey(this, &CarMoveView::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    kiln::input().setEnabled(true);

    touchCount = 0;
    // The timed departure: 5 s and a random part of 3 more.
    scheduleOnce(&CarMoveView::Start_Vocal, 5.f + 3.f * kiln::randomFractionBelowOne());
    return true;
}

void CarMoveView::buildScenery(kiln::Layer* layer) {
    for (const Placed& line : kLines)
        picture(layer, "CarView_Line.png", at(line), 0);
    int index = 0;
    for (const Placed& tree : kTrees) {
        kiln::Sprite* sprite = picture(layer, "CarView_Tree.png", at(tree), 0);
        // Every second tree passes in front of the van.
        if (index++ % 2 == 1) sprite->setGlobalZ(1.f);
    }
}

// Reached from the timer or from Skip. The box flag is set before the hub is looked up, so level 7
// sets its flag too and then goes to the level map.
void CarMoveView::Start_Vocal(float dt) {
    (void)dt;
    if (left_) return;
    kiln::audio().stopAllEffects();
    if (whichLevel >= 0 && whichLevel < 10) isFirstTimeBoxOpn[whichLevel] = true;
    kiln::Scene* hub = hubScene(whichLevel);
    if (!hub) {
        // Rather than a drive that never ends (it has no menu button), back to the map.
        kiln::log("CarMoveView: no job hub for level %d; back to the level map", whichLevel);
        hub = createMapScene();
        if (!hub) return;
    }
    // Set only once there is a scene to go to; if neither the hub nor the map could be made, the
    // drive carries on and a later call may try again.
    left_ = true;
    replaceBehind<TransitionRoundFade>(1.f, hub);
}

void CarMoveView::update(float dt) {
    (void)dt;
}

void CarMoveView::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key does nothing during the drive
    (void)event;
}

void CarMoveView::setParticle(kiln::Vec2 point, float delay, bool complete) {
    auto* particles = kiln::makeAuto<ParticleSetup>();
    if (!particles) return;
    addChild(particles, 15);
    particles->ResetParticle(complete, point, delay);
}

bool CarMoveView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    // The box is in this layer's coordinates, which is why the touch is converted first.
    if (skipButton->boundingBox().containsPoint(touchPoint)) {
        DisableTouch();
        DisableKeyBack();
        kiln::audio().stopAllEffects();
        // Cancels the timed departure. Otherwise a tap 0.2 s before the timer is due would leave
        // after 0.2 s instead of 0.5 s.
        unscheduleAll();
        // Comes after stopAllEffects, which would otherwise silence the tap sound as well.
        TapSound();
        runAction(after(0.5f, [this] { Start_Vocal(0); }));
    }
    return true;
}

void CarMoveView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    // While dragNode is null, its initial value, a move only updates touchPoint.
    if (dragNode) dragNode->setPosition(touchPoint + dragOffset);
}

void CarMoveView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", touchCount, touchPoint.x, touchPoint.y);
    ++touchCount;
}
