/*
 * Plays the drive to a burning house and away again: the street slides left past the truck while
 * the knob is pulled right, and stands still while the fire is put out. update does the scrolling
 * and calls reachHouse or leaveStreet; in between, openHose, pipeComplete, coolDown, retractHoses
 * and driveOff follow one another through timed callbacks. The knob's tag says whether a finger or
 * the scene drives, and the opacity of a hose's first piece doubles as its opened flag. stage and
 * the touch handlers derive the progress from such positions, opacities and tags.
 */
#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>

namespace {

struct Emitter {
    kiln::Vec2 at; // world units (design)
    float scale;
};

constexpr Emitter kSmokeJets[8] = {
    {{1190.04f, 474.22f}, 0.5f},  {{1234.97f, 471.22f}, 0.5f},  {{1210.01f, 412.32f}, 1.f},
    {{1380.73f, 533.12f}, 0.25f}, {{1310.84f, 481.21f}, 0.25f}, {{1380.73f, 476.22f}, 0.25f},
    {{1309.85f, 409.33f}, 0.25f}, {{1379.73f, 398.34f}, 0.25f},
};
constexpr kiln::Vec2 kBigSmokeAt{1217.f, 536.11f};
constexpr kiln::Vec2 kFireAt[2] = {{1193.04f, 541.11f}, {1236.96f, 541.11f}};
constexpr int kHouseWaterParticles = 20;
constexpr kiln::Vec2 kStreetAt{1122.15f, 445.27f};
constexpr float kStreetMiddleY = 317.48f;
constexpr float kStreetFrontY = 175.f;
constexpr kiln::Vec2 kHouseAt{1378.42f, 476.22f};
constexpr kiln::Vec2 kTreesAt[2] = {{39.93f, 465.24f}, {2048.63f, 447.27f}};

constexpr float kTruckScale = 0.5f;
constexpr kiln::Vec2 kLampGlowAt{554.f, 472.f};
constexpr float kLampScale = 0.55f;

// The fire's five stages: total particles of the big smoke and of the flames (0: the flames' emitter
// duration drops to 1 s instead).
struct FireStage {
    int smoke;
    int flames;
    bool burnt;
};
constexpr FireStage kStages[Wrenly_Phase2_BuildingFire::kFireStages] = {
    {400, 300, false}, // at 2 s
    {500, 200, false}, // at 4 s
    {300, 100, true},  // at 6 s: the house turns burnt
    {200, 50, false},  // at 8 s
    {100, 0, false},   // at 10 s: the flames stop emitting
};

// The drive's step points, in step order: the truck stands at its start (design units); the joystick
// waits off screen and slides into reach after 1 s (x in px from the window's right edge, before
// the side offset, y in px); once the house is reached the truck parks at x 309.33 (design units)
// and the joystick leaves again.
struct Points {
    kiln::Vec2 truckStart;
    kiln::Vec2 joystickOff;
    kiln::Vec2 joystickIn;
    float truckParkX;
};
constexpr Points kPoints{
    .truckStart = {190.33f, 283.17f},
    .joystickOff = {100.f, 100.f},
    .joystickIn = {-100.f, 100.f},
    .truckParkX = 309.33f,
};

kiln::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

// Returns null when the emitter cannot be created; nothing is attached then, and the code that
// uses the emitters tests each pointer first.
kiln::ParticleSystem* emitter(kiln::Node* parent, const char* file, kiln::Vec2 at, int z) {
    kiln::ParticleSystem* p = kiln::ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPosition(at);
    parent->addChild(p, z);
    return p;
}

} // namespace

// Returns null only when the scene itself cannot be made; if the layer fails, the caller gets an
// empty scene.
kiln::Scene* Wrenly_Phase2_BuildingFire::createScene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName(kClassName);
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Wrenly_Phase2_BuildingFire* Wrenly_Phase2_BuildingFire::create() {
    return kiln::makeAuto<Wrenly_Phase2_BuildingFire>();
}

bool Wrenly_Phase2_BuildingFire::init() {
    wantsUpdate_ = true; // the street's scroll
    if (!TagStepScene::init()) return false;
    // A cancelled touch ends as a lifted finger does: a held knob goes back and the street stands.
    letGoOnCancel();
    buildLayout();
    return true;
}

kiln::Vec2 Wrenly_Phase2_BuildingFire::windowCentre() const {
    const kiln::Size w = kiln::director().windowSize();
    return {w.width * 0.5f, w.height * 0.5f};
}

// fromEdge.x counts from the window's right edge: with a 1024 px window and a side offset of 0,
// 100 gives x 1124, out of sight, and -100 gives 924.
kiln::Vec2 Wrenly_Phase2_BuildingFire::joystickAt(kiln::Vec2 fromEdge) const {
    return {kiln::director().windowSize().width + fromEdge.x + sideOffset, fromEdge.y};
}

kiln::Vec2 Wrenly_Phase2_BuildingFire::parkedTruckAt() {
    return design(kPoints.truckParkX, kPoints.truckStart.y);
}

void Wrenly_Phase2_BuildingFire::buildLayout() {
    const kiln::Size window = kiln::director().windowSize();
    kiln::Audio& audio = kiln::audio();
    ambienceSoundId = audio.playEffect("Fire Ambiance.mp3", true);
    idleSoundId = audio.playEffect("fire truck idle.mp3", true);
    sirenSoundId = audio.playEffect("truck siren.mp3", true);

    // The street and the burning house.
    worldSprite = spriteAt(this, "p2_Fire_BG_1.png", {window.width - sideOffset, window.height * 0.5f}, 0);
    lastWorldPos = worldSprite->position();
    const float worldMiddle = worldSprite->contentSize().width * 0.5f;
    sprite(worldSprite, "p2_Fire_BG_2.png", kStreetAt, 2);
    spriteAt(worldSprite, "p2_Fire_BG_3.png", {worldMiddle, kStreetMiddleY * POSY()}, 2);
    houseSprite = sprite(worldSprite, "p2_Fire_BG_4.png", kHouseAt, 2);
    for (int i = 0; i < 8; ++i) {
        smokeJets[i] =
            emitter(worldSprite, "fireSmoke.plist", design(kSmokeJets[i].at.x, kSmokeJets[i].at.y), 2);
        if (smokeJets[i]) {
            smokeJets[i]->setPositionType(kiln::ParticlePositionType::Grouped);
            smokeJets[i]->setScale(kSmokeJets[i].scale);
        }
    }
    bigSmoke = emitter(worldSprite, "fireSmoke.plist", design(kBigSmokeAt.x, kBigSmokeAt.y), 2);
    if (bigSmoke) bigSmoke->setPositionType(kiln::ParticlePositionType::Grouped);
    for (int k = 0; k < 2; ++k) {
        fireJets[k] = emitter(worldSprite, "FireParticle.plist", design(kFireAt[k].x, kFireAt[k].y), 2);
        if (fireJets[k]) fireJets[k]->setPositionType(kiln::ParticlePositionType::Grouped);
        // The water on the house sits at the same points as the flames and is stopped at once;
        // openHose restarts emitter k one second after the jet of hose k.
        houseWater[k] = emitter(worldSprite, "houseWater.plist", design(kFireAt[k].x, kFireAt[k].y), 2);
        if (houseWater[k]) {
            houseWater[k]->setTotalParticles(kHouseWaterParticles);
            houseWater[k]->stopSystem();
        }
    }
    spriteAt(worldSprite, "p2_Fire_BG_5.png", {worldMiddle, kStreetFrontY * POSY()}, 2);
    for (kiln::Vec2 at : kTreesAt)
        sprite(worldSprite, "p2_Fire_Tree.png", at, 2);

    // The repaired truck, idling (a small shake) with its lamp flashing.
    truckSprite = TruckParts::createChassis();
    truckSprite->setPosition(kPoints.truckStart.x * POSX() - sideOffset, kPoints.truckStart.y * POSY());
    addChild(truckSprite, 0);
    truckSprite->setScale(kTruckScale);
    truckSprite->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.1f, kTruckScale, 0.495f),
                               kiln::ScaleTo::create(0.1f, kTruckScale, kTruckScale))));
    sprite(truckSprite, "p2_Truck_LightGlow.png", kLampGlowAt, 0)->setScale(kLampScale);
    kiln::Sprite* lamp = TruckParts::addHeadLamp(truckSprite);
    lamp->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::Callback::create([lamp] { lamp->setPicture("p2_Truck_Light_2.png"); }),
                               kiln::Delay::create(0.1f),
                               kiln::Callback::create([lamp] { lamp->setPicture("p2_Truck_Light_1.png"); }),
                               kiln::Delay::create(0.1f))));
    // The order matters: the body shares z -1 with the machinery and has to come later to cover
    // it, and the hose stands hang on machinery part 0. The jets below in turn need the hoses'
    // last pieces.
    truck.buildMachinery(truckSprite, TruckParts::kRepairedFan);
    truck.buildBody(truckSprite, false);
    truck.buildFront(truckSprite);
    truck.buildHoses();

    // The water jets at the hoses' mouths, off until the hose opens.
    for (int k = 0; k < 2; ++k) {
        kiln::Sprite* mouth = truck.hose(k)[2].get();
        const kiln::Size size = mouth->contentSize();
        hoseStreams[k] = emitter(mouth, "pipeWater.plist", {size.width - 30.f, size.height * 0.5f - 10.f}, 2);
        kiln::ParticleSystem* stream = hoseStreams[k].get();
        if (!stream) continue;
        stream->setScale(4.f);
        stream->setRotation(20.f);
        stream->setStartSize(5.f);
        stream->setStartColor({1.f, 1.f, 1.f, 0.2f});
        stream->setEndColor({1.f, 1.f, 1.f, 0.5f});
        stream->stopSystem();
        if (k == 0) {
            stream->setScaleX(4.2f);
        } else {
            stream->setScaleX(3.5f);
            stream->setRotation(30.f);
        }
    }

    // The joystick slides in after 1 s.
    joystickBase = spriteAt(this, "p2_JoyStick_1.png", joystickAt(kPoints.joystickOff), 0);
    // The hint waits for the end of the slide because setIndication(1) points at the joystick's
    // position at the moment of the call.
    joystickBase->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f),
        kiln::EaseBackOut::create(kiln::MoveTo::create(0.5f, joystickAt(kPoints.joystickIn))),
        kiln::Callback::create([this] { setIndication(1); })));
    const kiln::Size base = joystickBase->contentSize();
    knobHome = {base.width * 0.5f, base.height * 0.5f + 5.f};
    joystickKnob = spriteAt(joystickBase, "p2_JoyStick_2.png", knobHome, 0);

    createMenuButton();
    createHintHand();
    setClouds();
}

// Spreads the clouds over the sky and keeps them drifting left for as long as the scene runs.
// Cloud i starts 110 units further left than the one before it, and its first leg is shortened in
// proportion to 60 * x / 2200 seconds, so it drifts at about the pace of the later 60 s laps:
// cloud 10 starts at x 1100 and takes 30 s. An index above 20 would make that time negative, which
// limits kClouds to 21.
void Wrenly_Phase2_BuildingFire::setClouds() {
    for (int i = 0; i < kClouds; ++i) {
        kiln::Sprite* cloud = sprite(worldSprite, "cloudImg.png", {0, 0}, 0);
        cloud->setScale(1.f + kiln::randomFractionBelowOne());
        const float x = 2200.f - 110.f * static_cast<float>(i);
        const float y = 520.f + 248.f * kiln::randomFractionBelowOne();
        cloud->setPosition(x, y);
        const float first = 60.f - (2200.f - x) * 60.f / 2200.f;
        cloud->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(first, {-76.f, y}), kiln::Place::create({2200.f, y}),
            kiln::RepeatForever::create(kiln::Sequence::create(kiln::MoveTo::create(60.f, {-76.f, y}),
                                                               kiln::Place::create({2200.f, y})))));
    }
}

void Wrenly_Phase2_BuildingFire::Start_Vocal(float) {
    PlaySFX("\t"); // a nameless effect: nothing is heard
}

void Wrenly_Phase2_BuildingFire::setIndication(int n) {
    hideHand();
    if (n == 1) {
        pulseHand(joystickBase->position());
    } else if (n == 2) {
        // Picks the first hose still closed, so the hint moves on to the other one after a tap.
        // With both open the index falls back to 0 to stay in range, and openHose hides the hand.
        int k = 0;
        while (k < 2 && truck.hose(k)[0]->opacity() != kHoseClosed)
            ++k;
        if (k == 2) k = 0;
        kiln::Sprite* piece = truck.hose(k)[0].get();
        pulseHand(toNodeSpace(piece->parent()->toWorldSpace(piece->position())));
    }
}

bool Wrenly_Phase2_BuildingFire::hoseOpened(int k) const {
    return truck.hose(k)[0]->opacity() != kHoseClosed;
}

bool Wrenly_Phase2_BuildingFire::atHouse() const {
    return worldSprite->position().distance(windowCentre()) <= 1.f;
}

// The stage is derived and not stored, so the order of the tests matters. The hoses come first, as
// the world still stands at the house during the fire and they stay marked as opened through the
// drive-off. The house comes before the joystick, because the joystick is moving again there while
// it slides out.
Wrenly_Phase2_BuildingFire::Stage Wrenly_Phase2_BuildingFire::stage() const {
    if (hoseOpened(0) && hoseOpened(1)) return Stage::Fire;
    if (atHouse()) return Stage::Hoses;
    if (!idle(joystickBase)) return Stage::JoystickComing;
    return Stage::Street;
}

bool Wrenly_Phase2_BuildingFire::takesInput() const {
    return kiln::input().isEnabled() && gateOpen();
}

kiln::Vec2 Wrenly_Phase2_BuildingFire::knobPoint() const {
    return joystickBase->toWorldSpace(joystickKnob->boundingBox().center());
}

kiln::Vec2 Wrenly_Phase2_BuildingFire::hosePoint(int k) const {
    const kiln::Sprite* stand = truck.pipeStands[k].get();
    return stand->parent()->toWorldSpace(stand->boundingBox().center());
}

bool Wrenly_Phase2_BuildingFire::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;

    const kiln::Vec2 inBase = joystickBase->toNodeSpace(touch->location());
    // The knob drives the street only on the way to the house. Once there it is out of play where it
    // waits beside the screen: a grab would park the truck at the house again, or stop the truck's
    // own drive-off for good once the finger lifts.
    const bool onTheWay = !atHouse() && !hoseOpened(0) && !hoseOpened(1);
    if (onTheWay && joystickKnob->boundingBox().containsPoint(inBase) && idle(joystickBase)) {
        TapSound();
        // Ends a 5 s delay left over from an earlier pull, so that update finds the world idle and
        // starts the engine sound with this pull's first step.
        worldSprite->stopAllActions();
        hideHand();
        joystickKnob->setTag(kKnobHeld);
        return true;
    }
    if (atHouse()) {
        for (int k = 0; k < 2; ++k) {
            kiln::Sprite* stand = truck.pipeStands[k].get();
            kiln::Sprite* first = truck.hose(k)[0].get();
            // Each box is given in its own parent's space, so the touch is converted separately
            // for the stand and for the hose. When the hose that was hit is already open the loop
            // goes on, so an overlapping touch can still open the other.
            const bool onStand =
                stand->boundingBox().containsPoint(stand->parent()->toNodeSpace(touch->location()));
            const bool onHose =
                first->boundingBox().containsPoint(first->parent()->toNodeSpace(touch->location()));
            if ((onStand || onHose) && first->opacity() == kHoseClosed) {
                openHose(k);
                return true;
            }
        }
    }
    return true;
}

// Opens hose k on a timeline counted from the tap: the first piece turns during the first second,
// the second slides out by 2 s and the third by 3 s, when the jet starts; at 4 s the water on the
// house follows. Call it only for a closed hose: the pieces move by relative amounts, so a second
// run would push them out further.
void Wrenly_Phase2_BuildingFire::openHose(int k) {
    auto& pieces = truck.hose(k);
    TapSound();
    // This has to precede the hint, since setIndication(2) finds the next closed hose by its
    // opacity.
    pieces[0]->setOpacity(kHoseOpen);
    setIndication(2);
    if (hoseOpened(0) && hoseOpened(1)) hideHand();

    pieces[0]->runAction(kiln::RotateBy::create(1.f, -30.f));
    const float reach1 = pieces[1]->contentSize().width * 0.5f + 25.f;
    pieces[1]->runAction(
        kiln::Sequence::create(kiln::Delay::create(1.f), kiln::MoveBy::create(1.f, {reach1, 0.f})));
    const float reach2 = pieces[2]->contentSize().width * 0.5f + 25.f;
    pieces[2]->runAction(kiln::Sequence::create(
        kiln::Delay::create(2.f), kiln::MoveBy::create(1.f, {reach2, 0.f}), kiln::Callback::create([this, k] {
            // Both hoses share one water loop. The running one is stopped before the new start, so
            // a single id is enough for retractHoses to silence it.
            kiln::audio().stopEffect(waterSoundId);
            waterSoundId = kiln::audio().playEffect("fire water.mp3", true);
            if (hoseStreams[k]) hoseStreams[k]->resetSystem();
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this, k] {
            if (houseWater[k]) houseWater[k]->resetSystem();
            if (hoseOpened(0) && hoseOpened(1)) pipeComplete();
        })));
}

void Wrenly_Phase2_BuildingFire::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (joystickKnob->tag() != kKnobHeld) return;
    menuButton->setVisible(false);
    const kiln::Vec2 p = joystickBase->toNodeSpace(touch->location());
    // Each axis is clamped on its own, so the knob moves within a square around its home, and a
    // finger that strays far beyond the base still holds it at the edge.
    joystickKnob->setPosition(std::clamp(p.x, knobHome.x - kKnobReach, knobHome.x + kKnobReach),
                              std::clamp(p.y, knobHome.y - kKnobReach, knobHome.y + kKnobReach));
}

void Wrenly_Phase2_BuildingFire::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    // Only a held knob is reset. During the drive-off the tag is kKnobDriving, so a finger lifted
    // then does not stop the truck.
    if (joystickKnob->tag() == kKnobHeld) {
        kiln::audio().stopEffect(goSoundId);
        joystickKnob->setTag(kKnobReleased);
        joystickKnob->setPosition(knobHome);
    }
    TagStepScene::onTouchesEnded(touch, event);
}

void Wrenly_Phase2_BuildingFire::update(float) {
    const int tag = joystickKnob->tag();
    if (tag != kKnobHeld && tag != kKnobDriving) return;
    if (joystickKnob->position().distance(knobHome) <= kKnobDeadZone) return;
    if (joystickKnob->positionX() <= knobHome.x) {
        // Pulled left, or straight up or down: the street stands.
        worldSprite->stopAllActions();
        kiln::audio().stopEffect(goSoundId);
        return;
    }
    if (idle(worldSprite)) {
        // The world's own delay limits the engine sound to one start every 5 s.
        worldSprite->runAction(kiln::Delay::create(5.f));
        kiln::audio().stopEffect(goSoundId);
        goSoundId = PlaySFX("fire truck go.mp3");
    }
    worldSprite->setPositionX(worldSprite->positionX() - kScrollPerFrame);
    if (worldSprite->position() != lastWorldPos) {
        lastWorldPos = worldSprite->position();
        stepWheels(10.f);
    }
    if (worldSprite->positionX() < sideOffset) {
        leaveStreet();
        return;
    }
    // A driving knob is left out so that the truck can pull away from the house without stopping
    // there again. Steps land kScrollPerFrame apart, so kHouseSnap has to be at least half of
    // that, or the world could jump past the centre.
    if (tag == kKnobHeld && worldSprite->position().distance(windowCentre()) <= kHouseSnap) reachHouse();
}

void Wrenly_Phase2_BuildingFire::reachHouse() {
    menuButton->setVisible(true);
    truckSprite->runAction(kiln::Sequence::create(kiln::MoveTo::create(1.f, parkedTruckAt()),
                                                  kiln::Callback::create([this] { setIndication(2); })));
    turnWheels(1.f, 360.f);
    // Closes the remaining gap of up to kHouseSnap, so that atHouse with its 1 px tolerance holds.
    // From here on the hoses accept taps, even while the truck is still rolling to its place.
    worldSprite->setPosition(windowCentre());
    // Takes the knob away from the finger that still holds it: with this tag update returns early
    // and further moves of that finger do nothing.
    joystickKnob->setTag(kKnobReleased);
    joystickKnob->setPosition(knobHome);
    joystickBase->runAction(
        kiln::EaseBackIn::create(kiln::MoveTo::create(0.5f, joystickAt(kPoints.joystickOff))));
}

void Wrenly_Phase2_BuildingFire::leaveStreet() {
    const kiln::Size window = kiln::director().windowSize();
    menuButton->setVisible(true);
    truckSprite->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(
            2.f, {kPoints.truckParkX * POSX() + window.width + sideOffset, kPoints.truckStart.y * POSY()}),
        kiln::Callback::create([] {
            // The siren is a loop, so it is stopped here before the scene goes.
            kiln::audio().stopAllEffects();
            kiln::director().pop();
        })));
    turnWheels(2.f, 720.f);
    worldSprite->setPositionX(sideOffset);
    // Without this the next frame would scroll the world below sideOffset again and start a second
    // exit.
    unscheduleUpdate();
    kiln::audio().stopEffect(idleSoundId);
}

// A hose calls this at the end of its opening if both are open by then, and the sequence already
// running on the layer turns a second call away. With taps at 0 s and 1 s, the call at 4 s starts
// the timeline and the one at 5 s returns; with taps at 0 s and 10 s, nothing is called at 4 s and
// the call at 14 s starts it.
void Wrenly_Phase2_BuildingFire::pipeComplete() {
    if (runningActionCount() != 0) return;
    fireStage = 0;
    std::vector<kiln::Action*> steps;
    for (int i = 0; i < kFireStages; ++i) {
        steps.push_back(kiln::Delay::create(2.f));
        steps.push_back(kiln::Callback::create([this] { fireStageStep(); }));
    }
    steps.push_back(kiln::Delay::create(2.f)); // 12 s
    steps.push_back(kiln::Callback::create([this] { coolDown(); }));
    steps.push_back(kiln::Delay::create(1.f)); // 13 s
    steps.push_back(kiln::Callback::create([this] { retractHoses(); }));
    runAction(kiln::Sequence::create(steps));
}

void Wrenly_Phase2_BuildingFire::fireStageStep() {
    if (fireStage < 0 || fireStage >= kFireStages) return;
    const FireStage& stage = kStages[fireStage];
    if (bigSmoke) bigSmoke->setTotalParticles(stage.smoke);
    for (auto& flames : fireJets) {
        if (!flames) continue;
        if (stage.flames > 0)
            flames->setTotalParticles(stage.flames);
        else
            flames->setDuration(1.f);
    }
    if (stage.burnt) houseSprite->setPicture("p2_Fire_BG_4_1.png");
    ++fireStage;
}

// Winds the emitters down by giving them a finite duration instead of removing them. The hose jets
// get 1 s, which is also the wait before retractHoses pulls the pieces in.
void Wrenly_Phase2_BuildingFire::coolDown() {
    kiln::audio().stopEffect(ambienceSoundId);
    if (bigSmoke) bigSmoke->setDuration(1.f);
    for (auto& stream : hoseStreams)
        if (stream) stream->setDuration(1.f);
    for (auto& water : houseWater)
        if (water) water->setDuration(2.f);
    for (auto& smoke : smokeJets)
        if (smoke) smoke->setDuration(5.f);
}

// Folds both hoses in the reverse order of opening: the third piece is back at 1 s, the second at
// 2 s, the first has turned back at 3 s, and driveOff follows at 4 s. The targets are absolute, so
// they do not depend on how far a piece had moved out. The opacity is left alone: the hoses still
// count as opened, which keeps the knob out of the player's reach.
void Wrenly_Phase2_BuildingFire::retractHoses() {
    kiln::audio().stopEffect(waterSoundId);
    for (int k = 0; k < 2; ++k) {
        auto& pieces = truck.hose(k);
        const kiln::Size s0 = pieces[0]->contentSize();
        const kiln::Size s1 = pieces[1]->contentSize();
        pieces[2]->runAction(kiln::MoveTo::create(1.f, {s1.width * 0.5f, s1.height * 0.5f}));
        pieces[1]->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.f), kiln::MoveTo::create(1.f, {s0.width * 0.5f, s0.height * 0.5f})));
        pieces[0]->runAction(
            kiln::Sequence::create(kiln::Delay::create(2.f), kiln::RotateTo::create(1.f, 0.f),
                                   kiln::Delay::create(1.f), kiln::Callback::create([this] { driveOff(); })));
    }
}

void Wrenly_Phase2_BuildingFire::driveOff() {
    // Both hoses end with this callback, so the second call has to stop at the tag.
    if (truckSprite->tag() == kTruckLeaving) return;
    truckSprite->setTag(kTruckLeaving);
    AppreciationVocal(); // stops every effect first, the engine idle among them
    kiln::Audio& audio = kiln::audio();
    audio.stopEffect(sirenSoundId);
    sirenSoundId = audio.playEffect("truck siren.mp3", true);
    // Keeps the world busy for 15 s, so that update does not restart the engine sound during that
    // time, once it scrolls the street again.
    worldSprite->runAction(kiln::Delay::create(15.f));
    audio.stopEffect(goSoundId);
    goSoundId = PlaySFX("fire truck go.mp3");

    const kiln::Size window = kiln::director().windowSize();
    truckSprite->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(4.f, {window.width - 190.f + sideOffset, truckSprite->positionY()}),
        kiln::Callback::create([this] {
            // Hands the drive to the scene once the truck has reached the right side: the knob is
            // moved as a full pull to the right would move it, so update scrolls the street with
            // no finger on it.
            joystickKnob->setTag(kKnobDriving);
            joystickKnob->setPositionX(joystickKnob->positionX() + kKnobReach);
        })));
    turnWheels(4.f, 1440.f);
}

// Part 0 is the cab front, so the wheels start at 1. The callers all ask for 360 degrees per
// second, such as 1440 over 4 s.
void Wrenly_Phase2_BuildingFire::turnWheels(float seconds, float degrees) {
    for (int w = 1; w < TruckParts::kFront; ++w)
        truck.frontParts[w]->runAction(kiln::RotateBy::create(seconds, degrees));
}

// Sets the angle directly and not through a timed action, since the street can stop on any frame
// and the wheels have to stop with it.
void Wrenly_Phase2_BuildingFire::stepWheels(float degrees) {
    for (int w = 1; w < TruckParts::kFront; ++w)
        truck.frontParts[w]->setRotation(truck.frontParts[w]->rotation() + degrees);
}
