#include "jobs/washer/Wrenly_Phase3_View1.hpp"

#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "jobs/washer/Wrenly_Phase3_View5.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr kiln::Vec2 kBasketSlots[3] = {{581, 48}, {626, 76}, {621, 41}};
constexpr kiln::Vec2 kMachineSlot{173, 338};
constexpr int kBasketClothZ = 2;
constexpr int kHeldClothZ = 15;
constexpr int kBottleZ = 5;
constexpr int kHeldBottleZ = 10;

kiln::Animation* doorFrames(bool opening) {
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i)
        frames.push_back(numbered("Ph3_V1_door_%d.png", opening ? i : 5 - i));
    return kiln::Animation::create(std::move(frames), 0.1f);
}

} // namespace

kiln::Scene* Wrenly_Phase3_View1::createScene() {
    return makeScene<Wrenly_Phase3_View1>(kClassName);
}

bool Wrenly_Phase3_View1::init() {
    // The dialogue layer reads the level while it is built.
    whichLevel = 2;
    subScenesPending = true;
    stage = Socket;
    countdown = 9;
    wantsUpdate_ = true;
    if (!JobScene::init()) return false;
    endDragOnCancel(this);
    // Taps other than the menu button wait while the button runs this.
    menuButton->runAction(kiln::Delay::create(3.f));
    return true;
}

void Wrenly_Phase3_View1::createPlayArea() {
    background = JobScene::background("Ph3_V1_bg.png");
    socketLight = sprite(this, "Common_Switch_Light_On.png", {292, 628});
    socketLight->setScale(0.1f * POSX(), 0.1f * POSY());
    createMenuButton();
    createBlackOverlay(0);
    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer)
        addChild(dialogueLayer, 1);
    else
        kiln::log("Wrenly_Phase3_View1: the dialogue layer could not be built; this job cannot end");
    Create_Machine();
    createHintOverlay(100);
    createSparkleLayer(500);
    // Should the arrival lines run long, the socket is pointed at after 10 s all the same.
    runAction(
        kiln::Sequence::create(kiln::Delay::create(10.f), kiln::Callback::create([this] { socketHint(); })));
    if (isIphone5) setScaleX(0.8f);
}

void Wrenly_Phase3_View1::Create_Machine() {
    machineLayer = kiln::Layer::create();
    machineLayer->setPosition(0, 0);
    addChild(machineLayer, 2);
    machinePicture = sprite(machineLayer, "Ph3_V1_washing-machine.png", {174, 377}, 0);
    powderBoxBack = sprite(machineLayer, "Ph3_V1_powderbox_Back.png", {65, 485}, 1);
    powderBoxBack->setVisible(false);
    powderFill = sprite(machineLayer, "Ph3_V1_powder.png", {59, 446}, 1);
    powderFill->setAnchor({0.5f, 0.f});
    powderFill->setScale(POSX(), 0.f); // empty
    powderBoxLid = sprite(machineLayer, "Ph3_V1_powderbox_close.png", {65, 483}, 2);
    powerButton = sprite(machineLayer, "Ph3_V1_power_off.png", {164, 518}, 0);
    timerBack = sprite(machineLayer, "Ph3_V1_Timer_back.png", {241, 525}, 0);
    timerLabel = kiln::Label::createWithSystemFont("0:00", "Arial Rounded MT Bold", 30, {},
                                                   kiln::HAlign::Left, kiln::VAlign::Top);
    if (timerLabel) {
        timerLabel->setPosition(designPoint(239, 524));
        machineLayer->addChild(timerLabel, 0);
    }
    timerFront = sprite(machineLayer, "Ph3_V1_Timer_front.png", {241, 525}, 2);
    door = sprite(machineLayer, "Ph3_V1_door_1.png", {172, 344}, 4);

    stainRemover = sprite(this, "Ph3_V1_Thumb_color.png", kStainRemoverHome, kBottleZ);
    stainRemover->setAnchor({0.5f, 0.f});
    confortBottle = sprite(this, "Ph3_V1_Thumb_confort.png", {903, 615}, kBottleZ);
    confortBottle->setAnchor({0.5f, 0.f});
    confortBottle->setVisible(false);
    detergent = sprite(this, "Ph3_V1_Thumb_powder.png", kDetergentHome, kBottleZ);
    detergent->setAnchor({0.5f, 0.f});
    powderParticle = kiln::ParticleSystem::create("P_powderpour.plist");
    if (powderParticle) {
        powderParticle->setPosition(kParked);
        addChild(powderParticle, 11);
    } else {
        kiln::log("Wrenly_Phase3_View1: \"P_powderpour.plist\" could not be loaded; the powder pours unseen");
    }
    basketBack = sprite(this, "Ph3_V1_Basket_back.png", {626, 128}, 1);
    basketTop = sprite(this, "Ph3_V1_Basket_Top.png", {626, 128}, 3);
    for (int i = 0; i < 3; ++i) {
        basketSlots[i] = designPoint(kBasketSlots[i]);
        machineSlots[i] = designPoint(kMachineSlot);
    }
    basketTagCounter = kBasketTagBase;
    machineTagCounter = kMachineTagBase;
    for (int i = 0; i < 3; ++i) {
        const std::string picture = numbered("Ph3_V1_Basket_Cloth_%d.png", i + 1);
        kiln::Sprite* inBasket = spriteAt(this, picture, basketSlots[i], kBasketClothZ);
        inBasket->setAnchor({0.5f, 0.f});
        inBasket->setTag(basketTagCounter++);
        basketCloths[i] = inBasket;
        kiln::Sprite* inDrum = spriteAt(machineLayer, picture, machineSlots[i], 2);
        inDrum->setVisible(false);
        inDrum->setTag(machineTagCounter++);
        machineCloths[i] = inDrum;
    }
}

void Wrenly_Phase3_View1::Start_Vocal(float) {
    // The hub's first prompt comes with the socket hint; this speaks no line.
    runAction(kiln::Sequence::create(kiln::Delay::create(0.f), kiln::Callback::create([] {})));
}

kiln::Sprite* Wrenly_Phase3_View1::dialogueNode() const {
    return dialogueLayer ? dialogueLayer->dialogueNode : nullptr;
}

kiln::Vec2 Wrenly_Phase3_View1::machineTouch() const {
    return machineLayer->toNodeSpace(touchWorld_);
}

// ---- The arrival lines and the socket -------------------------------------------------------------

void Wrenly_Phase3_View1::update(float) {
    if (!dialogueLayer || dialogueLayer->dialogueState != 3) return;
    unscheduleUpdate();
    stopAllActions(); // the 10 s fallback, if it has not shown the hint yet
    kiln::audio().stopAllEffects();
    socketArmed = true;
    runAction(
        kiln::Sequence::create(kiln::Delay::create(0.f), kiln::Callback::create([this] { socketHint(); })));
}

void Wrenly_Phase3_View1::socketHint() {
    blinkHint(kSocketHint);
    EnableTouch();
}

bool Wrenly_Phase3_View1::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One item at a time: a second finger while one is held would take another cloth and leave
    // the first in the air for good. It is refused and hears nothing more.
    if (dragMode != Nothing) return false;
    takeTouch(touch);
    touchWorld_ = touch->location();
    if (pressMenuButton(false)) return true;
    if (!idle(menuButton)) return true;
    if (subScenesPending) {
        // Without a dialogue layer there is nothing to wait for.
        const bool armed = socketArmed || !dialogueLayer;
        if (stage == Socket && !chainStarted && armed && tapOn(kSocketTap, kSocketRadius)) startChain();
        return true;
    }
    laundryBegan();
    return true;
}

void Wrenly_Phase3_View1::startChain() {
    chainStarted = true;
    TapSound();
    DisableTouch();
    hideHint();
    fadeOverlay(0.5f, 255);
    // Each push covers the hub and pauses these steps: each delay after a push counts only once that
    // scene has popped.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f),
        kiln::Callback::create([] { pushPlain(Wrenly_Phase3_View2::createScene()); }),
        kiln::Delay::create(0.1f),
        kiln::Callback::create([] { pushPlain(Wrenly_Phase3_View3::createScene()); }),
        kiln::Delay::create(0.1f),
        kiln::Callback::create([] { pushPlain(Wrenly_Phase3_View4::createScene()); }),
        kiln::Delay::create(0.1f), kiln::Callback::create([this] { firstRepause(); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { secondRepause(); })));
}

void Wrenly_Phase3_View1::firstRepause() {
    if (kiln::Sprite* node = dialogueNode()) node->pause();
    fadeOverlay(1.f, 0);
}

void Wrenly_Phase3_View1::secondRepause() {
    if (kiln::Sprite* node = dialogueNode()) node->pause();
    EnableTouch();
    subScenesPending = false;
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         blinkHint(kFirstOpen.at);
                                         voice("Open the door of the machine.mp3");
                                     }),
                                     kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { stage = OpenDoor; })));
}

void Wrenly_Phase3_View1::endOfJob() {
    runAction(kiln::Sequence::create(
        kiln::Delay::create(2.f), kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
        kiln::Delay::create(0.5f),
        kiln::Callback::create([] { pushPlain(Wrenly_Phase3_View5::createScene()); }),
        kiln::Delay::create(0.1f), kiln::Callback::create([this] {
            kiln::log("View Done");
            laundryDone = true;
            for (kiln::Sprite* cloth : basketCloths)
                cloth->setVisible(false); // they hang on the rack now
            if (kiln::Sprite* node = dialogueNode()) node->pause();
            fadeOverlay(1.f, 0);
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            if (kiln::Sprite* node = dialogueNode()) node->resume(); // the closing lines
        }),
        kiln::Delay::create(5.f), kiln::Callback::create([this] { EnableTouch(); })));
}

// ---- The laundry ----------------------------------------------------------------------------------

int Wrenly_Phase3_View1::basketIndexOfTag(int tag) const {
    for (int i = 0; i < 3; ++i)
        if (basketCloths[i]->tag() == tag) return i;
    return -1;
}

int Wrenly_Phase3_View1::machineIndexOfTag(int tag) const {
    for (int i = 0; i < 3; ++i)
        if (machineCloths[i]->tag() == tag) return i;
    return -1;
}

void Wrenly_Phase3_View1::doorAnimation(bool opening, kiln::Action* then) {
    door->runAction(kiln::Sequence::create(kiln::Animate::create(doorFrames(opening)), then));
}

void Wrenly_Phase3_View1::dirtyHint() {
    glideHint(0.5f, {623, 180}, {198, 322}, 1);
}

void Wrenly_Phase3_View1::wetHint() {
    glideHint(0.5f, {207, 303}, {685, 79}, 1);
}

// One touch test per stage, in the stages' order.
bool Wrenly_Phase3_View1::laundryBegan() {
    switch (stage) {
    case OpenDoor:
        return openDoorTouch();
    case DirtyClothes:
        return dirtyClothTouch();
    case CloseDoor:
        return closeDoorTouch();
    case OpenBox:
        return openBoxTouch();
    case Detergent:
        return detergentTouch();
    case StainRemover:
        return stainRemoverTouch();
    case CloseBox:
        return closeBoxTouch();
    case PowerOn:
        return powerOnTouch();
    case OpenDoorAgain:
        return openDoorAgainTouch();
    case WetClothes:
        return wetClothTouch();
    case CloseDoorAgain:
        return closeDoorAgainTouch();
    default:
        return false;
    }
}

bool Wrenly_Phase3_View1::openDoorTouch() {
    if (!tapOn(kFirstOpen.at, kFirstOpen.radius)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    doorAnimation(true, kiln::Sequence::create(kiln::Callback::create([this] {
                                                   PlaySFX("washing machine open.mp3");
                                                   dirtyHint();
                                                   voice("Put the dirty clothes inside the machine.mp3");
                                               }),
                                               kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                   stage = DirtyClothes;
                                                   EnableTouch();
                                               })));
    return true;
}

bool Wrenly_Phase3_View1::dirtyClothTouch() {
    // The cloth that came back last carries the highest tag and is taken first.
    for (int n = basketTagCounter; n >= kBasketTagBase; --n) {
        auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(n));
        if (!cloth || !cloth->boundingBox().containsPoint(touchPoint) || cloth->opacity() != OpacityLive)
            continue;
        PickSound();
        hideHint();
        dragTag = n;
        dragMode = DirtyCloth;
        menuButton->setVisible(false);
        cloth->stopAllActions();
        cloth->setOpacity(OpacityUsed);
        cloth->setLocalZ(kHeldClothZ);
        cloth->setPosition(touchPoint);
        break;
    }
    return true;
}

bool Wrenly_Phase3_View1::closeDoorTouch() {
    if (!tapOn(kFirstClose.at, kFirstClose.radius)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    doorAnimation(false, kiln::Callback::create([this] {
                      PlaySFX("washing machine close.mp3");
                      stage = OpenBox;
                      blinkHint({86, 474});
                      EnableTouch();
                  }));
    return true;
}

bool Wrenly_Phase3_View1::openBoxTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    if (!powderBoxLid->boundingBox().containsPoint(inMachine)) return false;
    DisableTouch();
    hideHint();
    TapSound();
    powderBoxLid->stopAllActions();
    powderBoxLid->setPicture("Ph3_V1_powderbox_open.png");
    powderBoxBack->stopAllActions();
    powderBoxBack->setVisible(true);
    powderBoxBack->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                        glideHint(1.f, {935, 567}, {81, 496}, 2);
                                                        voice("Put some detergent into it.mp3");
                                                    }),
                                                    kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                        stage = Detergent;
                                                        EnableTouch();
                                                    })));
    return true;
}

bool Wrenly_Phase3_View1::detergentTouch() {
    if (!(detergent->boundingBox().containsPoint(touchPoint) && detergent->opacity() == OpacityLive))
        return false;
    takeBottle(detergent, DetergentBottle);
    return true;
}

bool Wrenly_Phase3_View1::stainRemoverTouch() {
    if (!(stainRemover->boundingBox().containsPoint(touchPoint) && stainRemover->opacity() == OpacityLive))
        return false;
    takeBottle(stainRemover, StainBottle);
    stainRemover->setPicture("Ph3_V1_Thumb_color_1.png");
    return true;
}

bool Wrenly_Phase3_View1::closeBoxTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    if (!powderBoxLid->boundingBox().containsPoint(inMachine)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    powderBoxLid->stopAllActions();
    powderBoxLid->setPicture("Ph3_V1_powderbox_close.png");
    sparkleAt(toNodeSpace(machineLayer->toWorldSpace(powderBoxLid->position())));
    powderFill->stopAllActions();
    powderFill->setVisible(false);
    powderBoxBack->stopAllActions();
    powderBoxBack->setVisible(false);
    powderBoxBack->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                        blinkHint({178, 496});
                                                        voice("Switch on the machine.mp3");
                                                    }),
                                                    kiln::Delay::create(1.5f), kiln::Callback::create([this] {
                                                        stage = PowerOn;
                                                        EnableTouch();
                                                    })));
    return true;
}

bool Wrenly_Phase3_View1::powerOnTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    if (!(powerButton->boundingBox().containsPoint(inMachine) && powerButton->opacity() == OpacityLive))
        return false;
    startMachine();
    return true;
}

bool Wrenly_Phase3_View1::openDoorAgainTouch() {
    if (!tapOn(kSecondOpen.at, kSecondOpen.radius)) return false;
    DisableTouch();
    PlaySFX("washing machine open.mp3");
    hideHint();
    doorAnimation(true, kiln::Callback::create([this] {
                      stage = WetClothes;
                      wetHint();
                      EnableTouch();
                  }));
    return true;
}

bool Wrenly_Phase3_View1::wetClothTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    for (int i = machineTagCounter; i >= kMachineTagBase; --i) {
        auto* cloth = dynamic_cast<kiln::Sprite*>(machineLayer->getChildByTag(i));
        if (!cloth || !cloth->boundingBox().containsPoint(inMachine) || cloth->opacity() != OpacityLive)
            continue;
        takeWetCloth(cloth);
        break;
    }
    return true;
}

bool Wrenly_Phase3_View1::closeDoorAgainTouch() {
    if (!tapOn(kSecondClose.at, kSecondClose.radius)) return false;
    TapSound();
    DisableTouch();
    hideHint();
    doorAnimation(false, kiln::Callback::create([this] {
                      PlaySFX("washing machine close.mp3");
                      stage = Done;
                      sparkleAt(designPoint(144, 332));
                  }));
    endOfJob();
    return true;
}

void Wrenly_Phase3_View1::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    touchWorld_ = touch->location();
    switch (dragMode) {
    case DirtyCloth:
        if (auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(dragTag))) {
            cloth->setPosition(touchPoint);
            if (cloth->boundingBox().containsPoint(designPoint(kDrum))) dropDirtyCloth(cloth);
        }
        break;
    case DetergentBottle:
    case StainBottle: {
        kiln::Sprite* bottle = dragMode == DetergentBottle ? detergent : stainRemover;
        bottle->setPosition(touchPoint);
        const kiln::Rect lid = powderBoxLid->boundingBox(); // the machine layer rests at the origin here
        if (bottle->boundingBox().intersectsRect(lid)) pour(bottle, dragMode == DetergentBottle);
        break;
    }
    case WetCloth:
        if (auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(wetClothTag))) {
            cloth->setPosition(touchPoint);
            if (cloth->boundingBox().intersectsRect(basketBack->boundingBox())) dropWetCloth(cloth);
        }
        break;
    default:
        break;
    }
}

void Wrenly_Phase3_View1::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    touchWorld_ = touch->location();
    JobScene::onTouchesEnded(touch, event);
    switch (dragMode) {
    case DirtyCloth:
        returnDirtyCloth();
        break;
    case DetergentBottle:
        returnBottle(detergent, true);
        break;
    case StainBottle:
        returnBottle(stainRemover, false);
        break;
    case WetCloth:
        returnWetCloth();
        break;
    default:
        break;
    }
}

void Wrenly_Phase3_View1::dropDirtyCloth(kiln::Sprite* cloth) {
    dragMode = Nothing;
    menuButton->setVisible(true);
    hideHint();
    cloth->stopAllActions();
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, designPoint(kDrum)),
                                            kiln::Hide::create(), kiln::Place::create(kParked)));
    sparkleAt(designPoint(180, 337));
    const int k = basketIndexOfTag(dragTag);
    if (k >= 0) {
        kiln::Sprite* inDrum = machineCloths[k];
        inDrum->stopAllActions();
        inDrum->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.2f), kiln::Callback::create([this, inDrum] {
                                       PlaySFX("cloth put.mp3");
                                       machineLayer->reorderChild(inDrum, 2); // in front of the others
                                       inDrum->setTag(machineTagCounter++);
                                   }),
                                   kiln::ScaleTo::create(0.f, 0.8f), kiln::Show::create()));
    }
    if (++clothesInDrum < static_cast<int>(basketCloths.size())) {
        dirtyHint();
        return;
    }
    DisableTouch();
    AppreciationVocal();
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         blinkHint({143, 330});
                                         voice("Close the door.mp3");
                                     }),
                                     kiln::Delay::create(1.5f), kiln::Callback::create([this] {
                                         stage = CloseDoor;
                                         EnableTouch();
                                     })));
}

void Wrenly_Phase3_View1::returnDirtyCloth() {
    dragMode = Nothing;
    menuButton->setVisible(true);
    const int d = basketIndexOfTag(dragTag);
    hideHint();
    if (d < 0) return;
    kiln::Sprite* cloth = basketCloths[d];
    cloth->stopAllActions();
    // The cloth that comes back gets the newest tag, so it is taken first where clothes overlap.
    cloth->setTag(basketTagCounter);
    dragTag = basketTagCounter;
    cloth->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, basketSlots[d]), CCZorderLocal::create(kBasketClothZ),
        kiln::Callback::create([this] { dirtyHint(); }), kiln::FadeTo::create(0.f, 255)));
    ++basketTagCounter;
}

void Wrenly_Phase3_View1::takeBottle(kiln::Sprite* bottle, int mode) {
    TapSound();
    hideHint();
    bottle->stopAllActions();
    bottle->setOpacity(OpacityUsed);
    bottle->setPosition(touchPoint);
    bottle->setLocalZ(kHeldBottleZ);
    menuButton->setVisible(false);
    dragMode = mode;
}

void Wrenly_Phase3_View1::pour(kiln::Sprite* bottle, bool isDetergent) {
    dragMode = Nothing;
    menuButton->setVisible(true);
    DisableTouch();
    bottle->stopAllActions();
    const kiln::Vec2 particleAt = isDetergent ? designPoint(87, 536) : designPoint(91, 546);
    const kiln::Vec2 home = designPoint(isDetergent ? kDetergentHome : kStainRemoverHome);
    auto pourStart = [this, particleAt] {
        powderBoxLid->setGlobalZ(1);
        if (powderParticle) {
            powderParticle->setPosition(particleAt);
            powderParticle->resetSystem();
        }
        kiln::audio().stopEffect(machineSoundId);
        machineSoundId = PlaySFX("Powder pour.mp3");
        powderFill->stopAllActions();
        // The powder rises on the first pour; after it the box is full already.
        powderFill->runAction(kiln::ScaleTo::create(1.5f, POSX(), POSY()));
    };
    auto pourEnd = [this, isDetergent] {
        if (!isDetergent) AppreciationVocal();
        if (powderParticle) powderParticle->stopSystem();
        powderBoxLid->setGlobalZ(0);
        if (isDetergent) AppreciationVocal();
        kiln::audio().stopEffect(machineSoundId);
        sparkleAt(designPoint(80, 512));
    };
    auto nextPrompt = [this, isDetergent] {
        if (isDetergent) {
            glideHint(1.f, {817, 561}, {82, 502}, 2);
            voice("Add some stain remover.mp3");
        } else {
            blinkHint({78, 473});
            stainRemover->setPicture("Ph3_V1_Thumb_color.png");
        }
    };
    bottle->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, designPoint(kPourAt)),
                            kiln::RotateTo::create(0.2f, -70.f)),
        kiln::Callback::create(pourStart), kiln::Delay::create(1.8f), kiln::Callback::create(pourEnd),
        kiln::RotateTo::create(0.2f, 0.f), kiln::MoveTo::create(0.3f, home), CCZorderLocal::create(kBottleZ),
        kiln::Delay::create(1.5f), kiln::Callback::create(nextPrompt),
        kiln::Delay::create(isDetergent ? 2.f : 0.5f), kiln::Callback::create([this, isDetergent] {
            stage = isDetergent ? StainRemover : CloseBox;
            EnableTouch();
        })));
}

void Wrenly_Phase3_View1::returnBottle(kiln::Sprite* bottle, bool isDetergent) {
    dragMode = Nothing;
    menuButton->setVisible(true);
    bottle->stopAllActions();
    const kiln::Vec2 home = designPoint(isDetergent ? kDetergentHome : kStainRemoverHome);
    bottle->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, home),
                                             CCZorderLocal::create(kBottleZ), kiln::Delay::create(0.f),
                                             kiln::Callback::create([this, isDetergent] {
                                                 if (isDetergent) {
                                                     glideHint(1.f, {935, 567}, {81, 496}, 2);
                                                 } else {
                                                     glideHint(1.f, {817, 561}, {82, 502}, 2);
                                                     stainRemover->setPicture("Ph3_V1_Thumb_color.png");
                                                 }
                                             }),
                                             kiln::Delay::create(0.5f), kiln::FadeTo::create(0.f, 255)));
}

void Wrenly_Phase3_View1::startMachine() {
    PlaySFX("Washing machine On.mp3");
    DisableTouch();
    hideHint();
    powerButton->stopAllActions();
    powerButton->setOpacity(OpacityUsed);
    powerButton->setPicture("Ph3_V1_power_on.png");
    kiln::audio().stopEffect(machineSoundId);
    machineSoundId = kiln::audio().playEffect("washing machine run.mp3", true);
    machineLayer->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::MoveTo::create(0.1f, {-1, -1}), kiln::MoveTo::create(0.1f, {0, 0}))));
    for (kiln::Sprite* cloth : machineCloths) {
        const float turn = 0.5f + 0.5f * kiln::randomFraction();
        cloth->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(turn, 360.f)));
    }
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         // The clothes turn wet while they spin.
                                         for (int k = 0; k < 3; ++k) {
                                             machineCloths[k]->setScale(1.f, 1.f);
                                             machineCloths[k]->setPicture(
                                                 numbered("Ph3_MachineCloth_%d.png", k + 1));
                                         }
                                     })));
    auto tick = kiln::Callback::create([this] {
        --countdown;
        if (timerLabel) timerLabel->setText(numbered("0:0%d", countdown));
    });
    powerButton->runAction(kiln::Sequence::create(
        kiln::Repeat::create(kiln::Sequence::create(tick, kiln::Delay::create(1.f)), 9),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { washEnd(); }), kiln::Delay::create(1.f),
        kiln::Callback::create([this] {
            blinkHint({279, 330});
            voice("Take out the wet clothes from machine.mp3");
        }),
        kiln::FadeTo::create(0.1f, 255), kiln::Delay::create(2.f), kiln::Callback::create([this] {
            stage = OpenDoorAgain;
            EnableTouch();
        })));
}

void Wrenly_Phase3_View1::washEnd() {
    powerButton->setPicture("Ph3_V1_power_off.png");
    kiln::audio().stopEffect(machineSoundId);
    machineLayer->stopAllActions();
    machineLayer->setPosition(0, 0);
    for (kiln::Sprite* cloth : machineCloths)
        cloth->stopAllActions(); // they stop where they are
    AppreciationVocal();
    sparkleAt(designPoint(176, 340));
}

void Wrenly_Phase3_View1::takeWetCloth(kiln::Sprite* inDrum) {
    PickSound();
    hideHint();
    dragTag = inDrum->tag();
    dragMode = WetCloth;
    menuButton->setVisible(false);
    for (kiln::Sprite* c : machineCloths)
        c->stopAllActions();
    inDrum->setOpacity(OpacityUsed);
    inDrum->setVisible(false);
    const int k = machineIndexOfTag(dragTag);
    if (k < 0) return;
    kiln::Sprite* shown = basketCloths[k];
    shown->stopAllActions();
    shown->setPicture(numbered("Ph3_MachineCloth_%d.png", k + 1));
    shown->setLocalZ(5);
    shown->setVisible(true);
    shown->setPosition(touchPoint);
    wetClothTag = shown->tag();
}

void Wrenly_Phase3_View1::dropWetCloth(kiln::Sprite* cloth) {
    dragMode = Nothing;
    menuButton->setVisible(true);
    hideHint();
    DisableTouch();
    const int k = basketIndexOfTag(wetClothTag);
    cloth->stopAllActions();
    cloth->setOpacity(OpacityLocked);
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, basketSlots[k < 0 ? 0 : k]),
                                            kiln::Callback::create([this] {
                                                PlaySFX("cloth put.mp3");
                                                EnableTouch();
                                            }),
                                            CCZorderLocal::create(kBasketClothZ)));
    for (const kiln::Sprite* c : basketCloths)
        if (c->opacity() > OpacityLocked) {
            wetHint();
            return;
        }
    DisableTouch();
    AppreciationVocal();
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         stage = CloseDoorAgain;
                                         blinkHint({144, 332});
                                         EnableTouch();
                                         voice("Close the door.mp3");
                                     })));
}

void Wrenly_Phase3_View1::returnWetCloth() {
    DisableTouch();
    dragMode = Nothing;
    menuButton->setVisible(true);
    hideHint();
    if (auto* shown = dynamic_cast<kiln::Sprite*>(getChildByTag(wetClothTag))) {
        shown->stopAllActions();
        shown->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kWetClothBack)),
                                                kiln::Hide::create()));
    }
    const int k = machineIndexOfTag(dragTag);
    if (k < 0) {
        EnableTouch();
        return;
    }
    kiln::Sprite* inDrum = machineCloths[k];
    inDrum->stopAllActions();
    inDrum->setOpacity(OpacityLive);
    inDrum->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Show::create(),
                                             kiln::Callback::create([this, inDrum] {
                                                 machineLayer->reorderChild(inDrum, 2);
                                                 // The cloth that comes back is taken first again.
                                                 inDrum->setTag(machineTagCounter++);
                                                 EnableTouch();
                                                 wetHint();
                                             }),
                                             kiln::FadeTo::create(0.1f, 255)));
}
