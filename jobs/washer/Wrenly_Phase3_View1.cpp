/*
 * Runs a laundry job as a hub: it waits for the arrival dialogue, takes a tap on the socket,
 * pushes three scenes in turn, then leads the player through loading, dosing, washing and
 * unloading. A touch goes from onTouchesBegan to the one test stage_ selects; a held item follows
 * the finger in onTouchesMoved, which drops it at its goal, while onTouchesEnded sends back what
 * is still held. Timed actions play and prompt between steps, then set the next stage_. Each cloth
 * exists twice, in the basket and in the drum, paired by array index and looked up by tags that
 * change.
 */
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

// Design coordinates, passed through designPoint before use. The clothes have their anchor at the
// bottom centre, so these are the points their lower edges rest on.
constexpr kiln::Vec2 kBasketSlots[3] = {{581, 48}, {626, 76}, {621, 41}};
// The three drum copies share this one spot and so overlap; their tags decide which one a touch
// takes.
constexpr kiln::Vec2 kMachineSlot{173, 338};
// Lies between the basket's back (z 1) and its front (z 3), so a resting cloth looks as if it were
// inside the basket.
constexpr int kBasketClothZ = 2;
constexpr int kHeldClothZ = 15;
constexpr int kBottleZ = 5;
constexpr int kHeldBottleZ = 10;

// Builds the four door pictures at 0.1 s each, so a door move lasts 0.4 s. Opening runs 1, 2, 3,
// 4; closing takes 5 - i and runs 4, 3, 2, 1.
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
    subScenesPending_ = true;
    stage_ = Socket;
    // The wash takes one off before it writes the label, so nine ticks from 9 show 0:08 down to
    // 0:00.
    countdown_ = 9;
    wantsUpdate_ = true;
    if (!JobScene::init()) return false;
    letGoOnCancel();
    // Taps other than the menu button wait while the button runs this.
    menuButton->runAction(kiln::Delay::create(3.f));
    return true;
}

void Wrenly_Phase3_View1::createPlayArea() {
    background_ = JobScene::background("Ph3_V1_bg.png");
    socketLight_ = sprite(this, "Common_Switch_Light_On.png", {292, 628});
    socketLight_->setScale(0.1f * POSX(), 0.1f * POSY());
    createMenuButton();
    createBlackOverlay(0);
    // The layer may be null. The hub still runs then: update() returns early, the 10 s fallback
    // shows the hint, and onTouchesBegan takes the socket tap without waiting to be armed.
    dialogueLayer_ = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer_)
        addChild(dialogueLayer_, 1);
    else
        kiln::log("Wrenly_Phase3_View1: the dialogue layer could not be built; this job cannot end");
    Create_Machine();
    createHintOverlay(100);
    createSparkleLayer(500);
    // Should the arrival lines run long, the socket is pointed at after 10 s all the same.
    runAction(after(10.f, [this] { socketHint(); }));
    // Squeezes the whole hub to 80 % of its width, children included.
    if (isIphone5) setScaleX(0.8f);
}

// Builds the machine in a layer of its own, so that it can shake as one piece, and puts the
// bottles and the basket on the hub itself. Positions inside the layer match the hub's while the
// layer rests at the origin.
void Wrenly_Phase3_View1::Create_Machine() {
    machineLayer_ = kiln::Layer::create();
    machineLayer_->setPosition(0, 0);
    addChild(machineLayer_, 2);
    machinePicture_ = sprite(machineLayer_, "Ph3_V1_washing-machine.png", {174, 377}, 0);
    powderBoxBack_ = sprite(machineLayer_, "Ph3_V1_powderbox_Back.png", {65, 485}, 1);
    powderBoxBack_->setVisible(false);
    powderFill_ = sprite(machineLayer_, "Ph3_V1_powder.png", {59, 446}, 1);
    // With the anchor at the bottom and a vertical scale of 0 the powder starts flat; pour()
    // scales it up, so it grows from its base.
    powderFill_->setAnchor({0.5f, 0.f});
    powderFill_->setScale(POSX(), 0.f); // empty
    powderBoxLid_ = sprite(machineLayer_, "Ph3_V1_powderbox_close.png", {65, 483}, 2);
    powerButton_ = sprite(machineLayer_, "Ph3_V1_power_off.png", {164, 518}, 0);
    timerBack_ = sprite(machineLayer_, "Ph3_V1_Timer_back.png", {241, 525}, 0);
    timerLabel_ = kiln::Label::createWithSystemFont("0:00", "Arial Rounded MT Bold", 30, {},
                                                    kiln::HAlign::Left, kiln::VAlign::Top);
    // The label may be missing, so each later use checks the pointer and the wash runs without a
    // display.
    if (timerLabel_) {
        timerLabel_->setPosition(designPoint(239, 524));
        machineLayer_->addChild(timerLabel_, 0);
    }
    timerFront_ = sprite(machineLayer_, "Ph3_V1_Timer_front.png", {241, 525}, 2);
    door_ = sprite(machineLayer_, "Ph3_V1_door_1.png", {172, 344}, 4);

    stainRemover_ = sprite(this, "Ph3_V1_Thumb_color.png", kPoints.stainRemoverHome, kBottleZ);
    // Anchored at the bottom centre: a held bottle stands on the touch point and tilts around its
    // foot when it pours.
    stainRemover_->setAnchor({0.5f, 0.f});
    confortBottle_ = sprite(this, "Ph3_V1_Thumb_confort.png", {903, 615}, kBottleZ);
    confortBottle_->setAnchor({0.5f, 0.f});
    confortBottle_->setVisible(false);
    detergent_ = sprite(this, "Ph3_V1_Thumb_powder.png", kPoints.detergentHome, kBottleZ);
    detergent_->setAnchor({0.5f, 0.f});
    powderParticle_ = kiln::ParticleSystem::create("P_powderpour.plist");
    if (powderParticle_) {
        powderParticle_->setPosition(kParked);
        addChild(powderParticle_, 11);
    } else {
        kiln::log("Wrenly_Phase3_View1: \"P_powderpour.plist\" could not be loaded; the powder pours unseen");
    }
    basketBack_ = sprite(this, "Ph3_V1_Basket_back.png", {626, 128}, 1);
    basketTop_ = sprite(this, "Ph3_V1_Basket_Top.png", {626, 128}, 3);
    for (int i = 0; i < 3; ++i) {
        basketSlots_[i] = designPoint(kBasketSlots[i]);
        machineSlots_[i] = designPoint(kMachineSlot);
    }
    // Each counter holds the next unused tag. After the loop below it stands at its base plus 3,
    // and a cloth that comes back takes that number and moves the counter on, so a higher tag
    // means a more recent move.
    basketTagCounter_ = kBasketTagBase;
    machineTagCounter_ = kMachineTagBase;
    for (int i = 0; i < 3; ++i) {
        const std::string picture = numbered("Ph3_V1_Basket_Cloth_%d.png", i + 1);
        kiln::Sprite* inBasket = spriteAt(this, picture, basketSlots_[i], kBasketClothZ);
        inBasket->setAnchor({0.5f, 0.f});
        inBasket->setTag(basketTagCounter_++);
        basketCloths_[i] = inBasket;
        // The drum copy has the same index as its basket copy. That index is the lasting link
        // between the two, since their tags are renewed separately.
        kiln::Sprite* inDrum = spriteAt(machineLayer_, picture, machineSlots_[i], 2);
        inDrum->setVisible(false);
        inDrum->setTag(machineTagCounter_++);
        machineCloths_[i] = inDrum;
    }
}

void Wrenly_Phase3_View1::Start_Vocal(float) {
    // The hub's first prompt comes with the socket hint; this speaks no line.
    runAction(after(0.f, [] {}));
}

// The braces fill View by position, so the values must stay in the order of its fields. The
// dialogue layer and the timer label may be null.
Wrenly_Phase3_View1::View Wrenly_Phase3_View1::view() const {
    return {stage_,
            dragMode_,
            dragTag_,
            socketArmed_,
            chainStarted_,
            subScenesPending_,
            laundryDone_,
            basketTagCounter_,
            machineTagCounter_,
            dialogueLayer_,
            machineLayer_,
            powderBoxLid_,
            powderFill_,
            powerButton_,
            detergent_,
            stainRemover_,
            basketBack_,
            timerLabel_,
            {basketCloths_[0], basketCloths_[1], basketCloths_[2]},
            {machineCloths_[0], machineCloths_[1], machineCloths_[2]},
            basketSlots_};
}

// Null when the dialogue layer could not be built, so callers test the result before they pause or
// resume it.
kiln::Sprite* Wrenly_Phase3_View1::dialogueNode() const {
    return dialogueLayer_ ? dialogueLayer_->dialogueNode : nullptr;
}

// Carries the touch into the machine layer's space, where the boxes of the lid, the power button
// and the drum clothes are measured. The touch comes from touchWorld_, which must be set first.
kiln::Vec2 Wrenly_Phase3_View1::machineTouch() const {
    return machineLayer_->toNodeSpace(touchWorld_);
}

// ---- The arrival lines and the socket -------------------------------------------------------------

void Wrenly_Phase3_View1::update(float) {
    // Polled on each update until the dialogue reports state 3. Unscheduling straight after makes
    // the rest run once.
    if (!dialogueLayer_ || dialogueLayer_->dialogueState != 3) return;
    unscheduleUpdate();
    stopAllActions(); // the 10 s fallback, if it has not shown the hint yet
    kiln::audio().stopAllEffects();
    socketArmed_ = true;
    // Must be queued after stopAllActions(), which would otherwise remove it together with the
    // fallback.
    runAction(after(0.f, [this] { socketHint(); }));
}

void Wrenly_Phase3_View1::socketHint() {
    blinkHint(kPoints.socketHint);
    EnableTouch();
}

bool Wrenly_Phase3_View1::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One item at a time: a second finger while one is held would take another cloth and leave
    // the first in the air for good. It is refused and hears nothing more.
    if (dragMode_ != Nothing) return false;
    takeTouch(touch);
    touchWorld_ = touch->location();
    if (pressMenuButton(false)) return true;
    // While the menu button has an action running, such as the 3 s delay from init(), the touch is
    // taken but does nothing.
    if (!idle(menuButton)) return true;
    if (subScenesPending_) {
        // Without a dialogue layer there is nothing to wait for.
        const bool armed = socketArmed_ || !dialogueLayer_;
        // chainStarted_ keeps a second tap from queuing the three scenes again, because stage_
        // stays at Socket throughout the chain. With a dialogue layer present, the fallback hint
        // alone does not arm the socket; update() does.
        if (stage_ == Socket && !chainStarted_ && armed && tapOn(kPoints.socketTap, kSocketRadius))
            startChain();
        return true;
    }
    laundryBegan();
    return true;
}

// Queues the whole run of scenes as one sequence on the hub. The cover takes 0.5 s to turn black,
// the same time as the first delay, so the first push happens behind black. Touches stay off from
// here until secondRepause().
void Wrenly_Phase3_View1::startChain() {
    chainStarted_ = true;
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

// Runs 0.1 s after the last of the three scenes has popped. The hub's return sets the dialogue
// going again, so it is paused here and once more in secondRepause(), 0.5 s later; without that
// its next lines would play over the laundry.
void Wrenly_Phase3_View1::firstRepause() {
    if (kiln::Sprite* node = dialogueNode()) node->pause();
    fadeOverlay(1.f, 0);
}

void Wrenly_Phase3_View1::secondRepause() {
    if (kiln::Sprite* node = dialogueNode()) node->pause();
    EnableTouch();
    // From now on touches go to laundryBegan(), but stage_ is still Socket for another 2 s. The
    // switch there falls to its default, so a tap before the prompt has played is ignored.
    subScenesPending_ = false;
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         blinkHint(kPoints.firstOpen.at);
                                         voice("Open the door of the machine.mp3");
                                     }),
                                     kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { stage_ = OpenDoor; })));
}

// Started as the door is closed for the last time, with touches already off. After 2 s the cover
// fades to black and the last scene is pushed; once that pops, the dialogue is held for 1 s while
// the hub fades back in, then resumed for good. Touches return 5 s after that.
void Wrenly_Phase3_View1::endOfJob() {
    runAction(kiln::Sequence::create(
        kiln::Delay::create(2.f), kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
        kiln::Delay::create(0.5f),
        kiln::Callback::create([] { pushPlain(Wrenly_Phase3_View5::createScene()); }),
        kiln::Delay::create(0.1f), kiln::Callback::create([this] {
            kiln::log("View Done");
            laundryDone_ = true;
            for (kiln::Sprite* cloth : basketCloths_)
                cloth->setVisible(false); // they hang on the rack now
            // The returning scene has set the dialogue running; it is held until the cover has
            // cleared, so that the closing lines are not spoken over black.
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
        if (basketCloths_[i]->tag() == tag) return i;
    return -1;
}

int Wrenly_Phase3_View1::machineIndexOfTag(int tag) const {
    for (int i = 0; i < 3; ++i)
        if (machineCloths_[i]->tag() == tag) return i;
    return -1;
}

// Plays the 0.4 s door move on the door sprite and then runs the given action on that same node.
// Callers put their stage change in it, so the next step cannot start while the door is still
// moving.
void Wrenly_Phase3_View1::doorAnimation(bool opening, kiln::Action* then) {
    door_->runAction(kiln::Sequence::create(kiln::Animate::create(doorFrames(opening)), then));
}

void Wrenly_Phase3_View1::dirtyHint() {
    glideHint(0.5f, kPoints.dirtyHint.from, kPoints.dirtyHint.to, 1);
}

void Wrenly_Phase3_View1::wetHint() {
    glideHint(0.5f, kPoints.wetHint.from, kPoints.wetHint.to, 1);
}

// One touch test per stage, in the stages' order.
bool Wrenly_Phase3_View1::laundryBegan() {
    // Socket and Done have no test of their own and end in the default. The result tells whether
    // the touch was used, but onTouchesBegan does not read it and keeps the touch in either case.
    switch (stage_) {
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

// Touches go off at once and stage_ changes last, 2 s after the door has opened, so the player
// hears what to do before a cloth can be taken.
bool Wrenly_Phase3_View1::openDoorTouch() {
    if (!tapOn(kPoints.firstOpen.at, kPoints.firstOpen.radius)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    doorAnimation(true, kiln::Sequence::create(kiln::Callback::create([this] {
                                                   PlaySFX("washing machine open.mp3");
                                                   dirtyHint();
                                                   voice("Put the dirty clothes inside the machine.mp3");
                                               }),
                                               kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                   stage_ = DirtyClothes;
                                                   EnableTouch();
                                               })));
    return true;
}

bool Wrenly_Phase3_View1::dirtyClothTouch() {
    // The cloth that came back last carries the highest tag and is taken first.
    for (int n = basketTagCounter_; n >= kBasketTagBase; --n) {
        auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(n));
        // A cloth already in the drum, or one still sliding back to its slot, does not have the
        // live opacity and is passed over.
        if (!touchIn(cloth) || cloth->opacity() != OpacityLive) continue;
        PickSound();
        hideHint();
        dragTag_ = n;
        dragMode_ = DirtyCloth;
        menuButton->setVisible(false);
        cloth->stopAllActions();
        // Opacity doubles as a state: a used cloth cannot be picked again until returnDirtyCloth()
        // fades it back to 255.
        cloth->setOpacity(OpacityUsed);
        cloth->setLocalZ(kHeldClothZ);
        cloth->setPosition(touchPoint);
        break;
    }
    return true;
}

bool Wrenly_Phase3_View1::closeDoorTouch() {
    if (!tapOn(kPoints.firstClose.at, kPoints.firstClose.radius)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    doorAnimation(false, kiln::Callback::create([this] {
                      PlaySFX("washing machine close.mp3");
                      stage_ = OpenBox;
                      blinkHint(kPoints.boxHint);
                      EnableTouch();
                  }));
    return true;
}

bool Wrenly_Phase3_View1::openBoxTouch() {
    // The lid is a child of the machine layer, so its box has to be tested against the touch in
    // that layer's space and not the hub's.
    const kiln::Vec2 inMachine = machineTouch();
    if (!powderBoxLid_->boundingBox().containsPoint(inMachine)) return false;
    DisableTouch();
    hideHint();
    TapSound();
    powderBoxLid_->stopAllActions();
    powderBoxLid_->setPicture("Ph3_V1_powderbox_open.png");
    powderBoxBack_->stopAllActions();
    powderBoxBack_->setVisible(true);
    // Gives the detergent prompt after 1 s and accepts the bottle 2 s later. The sequence runs on
    // the box back, so another stopAllActions() on that sprite would cut the step short and leave
    // touches off.
    powderBoxBack_->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                         glideHint(1.f, kPoints.detergentHint.from,
                                                                   kPoints.detergentHint.to, 2);
                                                         voice("Put some detergent into it.mp3");
                                                     }),
                                                     kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                         stage_ = Detergent;
                                                         EnableTouch();
                                                     })));
    return true;
}

bool Wrenly_Phase3_View1::detergentTouch() {
    if (!(touchIn(detergent_) && detergent_->opacity() == OpacityLive)) return false;
    takeBottle(detergent_, DetergentBottle);
    return true;
}

bool Wrenly_Phase3_View1::stainRemoverTouch() {
    if (!(touchIn(stainRemover_) && stainRemover_->opacity() == OpacityLive)) return false;
    takeBottle(stainRemover_, StainBottle);
    // The second picture is shown while the bottle is in use; returnBottle() or the end of pour()
    // puts the first one back.
    stainRemover_->setPicture("Ph3_V1_Thumb_color_1.png");
    return true;
}

bool Wrenly_Phase3_View1::closeBoxTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    if (!powderBoxLid_->boundingBox().containsPoint(inMachine)) return false;
    DisableTouch();
    TapSound();
    hideHint();
    powderBoxLid_->stopAllActions();
    powderBoxLid_->setPicture("Ph3_V1_powderbox_close.png");
    // The lid's position is in the machine layer's space, whereas sparkles are placed in the
    // hub's, hence the way through world space.
    sparkleAt(toNodeSpace(machineLayer_->toWorldSpace(powderBoxLid_->position())));
    powderFill_->stopAllActions();
    powderFill_->setVisible(false);
    powderBoxBack_->stopAllActions();
    powderBoxBack_->setVisible(false);
    powderBoxBack_->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                         blinkHint(kPoints.powerHint);
                                                         voice("Switch on the machine.mp3");
                                                     }),
                                                     kiln::Delay::create(1.5f),
                                                     kiln::Callback::create([this] {
                                                         stage_ = PowerOn;
                                                         EnableTouch();
                                                     })));
    return true;
}

bool Wrenly_Phase3_View1::powerOnTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    // startMachine() marks the button as used, so it cannot start a second wash while it is in
    // that state.
    if (!(powerButton_->boundingBox().containsPoint(inMachine) && powerButton_->opacity() == OpacityLive))
        return false;
    startMachine();
    return true;
}

bool Wrenly_Phase3_View1::openDoorAgainTouch() {
    if (!tapOn(kPoints.secondOpen.at, kPoints.secondOpen.radius)) return false;
    DisableTouch();
    PlaySFX("washing machine open.mp3");
    hideHint();
    doorAnimation(true, kiln::Callback::create([this] {
                      stage_ = WetClothes;
                      wetHint();
                      EnableTouch();
                  }));
    return true;
}

bool Wrenly_Phase3_View1::wetClothTouch() {
    const kiln::Vec2 inMachine = machineTouch();
    // Highest tag first: the drum clothes lie on one spot, and the one moved last is also in
    // front. The opacity test matters because a cloth already taken out is merely hidden and its
    // box still covers that spot.
    for (int i = machineTagCounter_; i >= kMachineTagBase; --i) {
        auto* cloth = dynamic_cast<kiln::Sprite*>(machineLayer_->getChildByTag(i));
        if (!cloth || !cloth->boundingBox().containsPoint(inMachine) || cloth->opacity() != OpacityLive)
            continue;
        takeWetCloth(cloth);
        break;
    }
    return true;
}

bool Wrenly_Phase3_View1::closeDoorAgainTouch() {
    if (!tapOn(kPoints.secondClose.at, kPoints.secondClose.radius)) return false;
    TapSound();
    DisableTouch();
    hideHint();
    doorAnimation(false, kiln::Callback::create([this] {
                      PlaySFX("washing machine close.mp3");
                      stage_ = Done;
                      sparkleAt(designPoint(kPoints.closeAgainHint));
                  }));
    // Runs alongside the door, not after it. The 2 s wait at the start of endOfJob() outlasts the
    // 0.4 s door move, so the door is shut before the fade begins.
    endOfJob();
    return true;
}

void Wrenly_Phase3_View1::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    touchWorld_ = touch->location();
    switch (dragMode_) {
    case DirtyCloth:
        if (auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(dragTag_))) {
            cloth->setPosition(touchPoint);
            // The drop happens as soon as the cloth's box covers the drum point, with the finger
            // still down. dropDirtyCloth() clears dragMode_, so further moves and the release
            // leave the cloth alone.
            if (cloth->boundingBox().containsPoint(designPoint(kPoints.drum))) dropDirtyCloth(cloth);
        }
        break;
    case DetergentBottle:
    case StainBottle: {
        kiln::Sprite* bottle = dragMode_ == DetergentBottle ? detergent_ : stainRemover_;
        bottle->setPosition(touchPoint);
        const kiln::Rect lid = powderBoxLid_->boundingBox(); // the machine layer rests at the origin here
        if (bottle->boundingBox().intersectsRect(lid)) pour(bottle, dragMode_ == DetergentBottle);
        break;
    }
    case WetCloth:
        // Two tags are in play here: wetClothTag_ names the basket copy that follows the finger,
        // and dragTag_ names the hidden drum copy it stands for.
        if (auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(wetClothTag_))) {
            cloth->setPosition(touchPoint);
            if (cloth->boundingBox().intersectsRect(basketBack_->boundingBox())) dropWetCloth(cloth);
        }
        break;
    default:
        break;
    }
}

void Wrenly_Phase3_View1::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    touchWorld_ = touch->location();
    JobScene::onTouchesEnded(touch, event);
    // An item that reached its goal has already set dragMode_ to Nothing, so only something still
    // in the hand is sent back.
    switch (dragMode_) {
    case DirtyCloth:
        returnDirtyCloth();
        break;
    case DetergentBottle:
        returnBottle(detergent_, true);
        break;
    case StainBottle:
        returnBottle(stainRemover_, false);
        break;
    case WetCloth:
        returnWetCloth();
        break;
    default:
        break;
    }
}

void Wrenly_Phase3_View1::dropDirtyCloth(kiln::Sprite* cloth) {
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    hideHint();
    cloth->stopAllActions();
    // The basket copy slides for 0.2 s, then hides and is parked. It keeps its tag and its used
    // opacity, and it comes back into play in takeWetCloth().
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, designPoint(kPoints.drum)),
                                            kiln::Hide::create(), kiln::Place::create(kParked)));
    sparkleAt(designPoint(kPoints.drumSparkle));
    const int k = basketIndexOfTag(dragTag_);
    if (k >= 0) {
        kiln::Sprite* inDrum = machineCloths_[k];
        inDrum->stopAllActions();
        // Waits the same 0.2 s, so the drum copy appears just as the basket copy vanishes. The new
        // tag goes with the new front position: the cloth dropped last lies on top and will be
        // taken out first.
        inDrum->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.2f), kiln::Callback::create([this, inDrum] {
                                       PlaySFX("cloth put.mp3");
                                       machineLayer_->reorderChild(inDrum, 2); // in front of the others
                                       inDrum->setTag(machineTagCounter_++);
                                   }),
                                   kiln::ScaleTo::create(0.f, 0.8f), kiln::Show::create()));
    }
    // Counts before it compares: the first two drops give 1 and 2 and prompt again, the third
    // gives 3 and goes on to closing the door.
    if (++clothesInDrum_ < static_cast<int>(basketCloths_.size())) {
        dirtyHint();
        return;
    }
    DisableTouch();
    AppreciationVocal();
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         blinkHint(kPoints.closeHint);
                                         voice("Close the door.mp3");
                                     }),
                                     kiln::Delay::create(1.5f), kiln::Callback::create([this] {
                                         stage_ = CloseDoor;
                                         EnableTouch();
                                     })));
}

// Sends a released cloth back to its own slot. With tags B to B+2 and the counter at B+3,
// returning cloth B makes it B+3 and moves the counter to B+4.
void Wrenly_Phase3_View1::returnDirtyCloth() {
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    const int d = basketIndexOfTag(dragTag_);
    hideHint();
    if (d < 0) return;
    kiln::Sprite* cloth = basketCloths_[d];
    cloth->stopAllActions();
    // The cloth that comes back gets the newest tag, so it is taken first where clothes overlap.
    cloth->setTag(basketTagCounter_);
    dragTag_ = basketTagCounter_;
    // The order matters: the cloth keeps its high z until it has arrived, and its opacity turns
    // live last, so it cannot be caught halfway.
    cloth->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, basketSlots_[d]), CCZorderLocal::create(kBasketClothZ),
        kiln::Callback::create([this] { dirtyHint(); }), kiln::FadeTo::create(0.f, 255)));
    ++basketTagCounter_;
}

// The step both bottles share when picked up. The used opacity blocks a second pick, and the menu
// button stays hidden until pour() or returnBottle() shows it again.
void Wrenly_Phase3_View1::takeBottle(kiln::Sprite* bottle, Drag mode) {
    TapSound();
    hideHint();
    bottle->stopAllActions();
    bottle->setOpacity(OpacityUsed);
    bottle->setPosition(touchPoint);
    bottle->setLocalZ(kHeldBottleZ);
    menuButton->setVisible(false);
    dragMode_ = mode;
}

// Takes the bottle out of the player's hand once it touches the lid and plays the whole pour with
// touches off. The detergent needs 0.2 + 1.8 + 0.2 + 0.3 + 1.5 + 2 = 6 s before the next stage,
// the stain remover 4.5 s. The bottle keeps its used opacity afterwards.
void Wrenly_Phase3_View1::pour(kiln::Sprite* bottle, bool isDetergent) {
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    DisableTouch();
    bottle->stopAllActions();
    const kiln::Vec2 particleAt = designPoint(isDetergent ? kPoints.detergentPowder : kPoints.stainPowder);
    const kiln::Vec2 home = designPoint(isDetergent ? kPoints.detergentHome : kPoints.stainRemoverHome);
    auto pourStart = [this, particleAt] {
        // The lid is raised in global z only while the powder pours; pourEnd sets it back to 0.
        powderBoxLid_->setGlobalZ(1);
        if (powderParticle_) {
            powderParticle_->setPosition(particleAt);
            powderParticle_->resetSystem();
        }
        // machineSoundId_ serves both the pour and the running machine, so the old sound is
        // stopped before its id is overwritten; otherwise it could no longer be stopped through
        // it.
        kiln::audio().stopEffect(machineSoundId_);
        machineSoundId_ = PlaySFX("Powder pour.mp3");
        powderFill_->stopAllActions();
        // The powder rises on the first pour; after it the box is full already.
        powderFill_->runAction(kiln::ScaleTo::create(1.5f, POSX(), POSY()));
    };
    auto pourEnd = [this, isDetergent] {
        if (!isDetergent) AppreciationVocal();
        if (powderParticle_) powderParticle_->stopSystem();
        powderBoxLid_->setGlobalZ(0);
        if (isDetergent) AppreciationVocal();
        kiln::audio().stopEffect(machineSoundId_);
        sparkleAt(designPoint(kPoints.pourSparkle));
    };
    auto nextPrompt = [this, isDetergent] {
        if (isDetergent) {
            glideHint(1.f, kPoints.stainHint.from, kPoints.stainHint.to, 2);
            voice("Add some stain remover.mp3");
        } else {
            blinkHint(kPoints.lidHint);
            stainRemover_->setPicture("Ph3_V1_Thumb_color.png");
        }
    };
    bottle->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, designPoint(kPoints.pourAt)),
                            kiln::RotateTo::create(0.2f, -70.f)),
        kiln::Callback::create(pourStart), kiln::Delay::create(1.8f), kiln::Callback::create(pourEnd),
        kiln::RotateTo::create(0.2f, 0.f), kiln::MoveTo::create(0.3f, home), CCZorderLocal::create(kBottleZ),
        kiln::Delay::create(1.5f), kiln::Callback::create(nextPrompt),
        kiln::Delay::create(isDetergent ? 2.f : 0.5f), kiln::Callback::create([this, isDetergent] {
            stage_ = isDetergent ? StainRemover : CloseBox;
            EnableTouch();
        })));
}

void Wrenly_Phase3_View1::returnBottle(kiln::Sprite* bottle, bool isDetergent) {
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    bottle->stopAllActions();
    const kiln::Vec2 home = designPoint(isDetergent ? kPoints.detergentHome : kPoints.stainRemoverHome);
    // Touches stay on during the return, so opacity is the guard: the bottle becomes live 0.5 s
    // after it is home, about 0.7 s after the release.
    bottle->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.2f, home), CCZorderLocal::create(kBottleZ), kiln::Delay::create(0.f),
        kiln::Callback::create([this, isDetergent] {
            if (isDetergent) {
                glideHint(1.f, kPoints.detergentHint.from, kPoints.detergentHint.to, 2);
            } else {
                glideHint(1.f, kPoints.stainHint.from, kPoints.stainHint.to, 2);
                stainRemover_->setPicture("Ph3_V1_Thumb_color.png");
            }
        }),
        kiln::Delay::create(0.5f), kiln::FadeTo::create(0.f, 255)));
}

void Wrenly_Phase3_View1::startMachine() {
    PlaySFX("Washing machine On.mp3");
    DisableTouch();
    hideHint();
    powerButton_->stopAllActions();
    powerButton_->setOpacity(OpacityUsed);
    powerButton_->setPicture("Ph3_V1_power_on.png");
    kiln::audio().stopEffect(machineSoundId_);
    machineSoundId_ = kiln::audio().playEffect("washing machine run.mp3", true);
    // A shake of one unit down and to the left and back, 0.2 s per round, repeated until washEnd()
    // stops it.
    machineLayer_->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::MoveTo::create(0.1f, {-1, -1}), kiln::MoveTo::create(0.1f, {0, 0}))));
    for (kiln::Sprite* cloth : machineCloths_) {
        // Half a second plus a random part, so the clothes turn at different speeds; a fraction of
        // 0.5 gives 0.75 s per turn.
        const float turn = 0.5f + 0.5f * kiln::randomFraction();
        cloth->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(turn, 360.f)));
    }
    runAction(after(1.f, [this] {
        // The clothes turn wet while they spin.
        for (int k = 0; k < 3; ++k) {
            // Undoes the 0.8 scale the dry cloth was given when it dropped into the drum.
            machineCloths_[k]->setScale(1.f, 1.f);
            machineCloths_[k]->setPicture(numbered("Ph3_MachineCloth_%d.png", k + 1));
        }
    }));
    auto tick = kiln::Callback::create([this] {
        --countdown_;
        // The format has room for one digit after "0:0", so the countdown must not start above 9.
        if (timerLabel_) timerLabel_->setText(numbered("0:0%d", countdown_));
    });
    // The wash clock: nine ticks of 1 s and one more second make 10 s until washEnd(). The prompt
    // follows at 11 s, and the door can be opened about 2 s after that.
    powerButton_->runAction(kiln::Sequence::create(
        kiln::Repeat::create(kiln::Sequence::create(tick, kiln::Delay::create(1.f)), 9),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { washEnd(); }), kiln::Delay::create(1.f),
        kiln::Callback::create([this] {
            blinkHint(kPoints.openAgainHint);
            voice("Take out the wet clothes from machine.mp3");
        }),
        kiln::FadeTo::create(0.1f, 255), kiln::Delay::create(2.f), kiln::Callback::create([this] {
            stage_ = OpenDoorAgain;
            EnableTouch();
        })));
}

// Called from inside the power button's own sequence, so it must not stop that sprite's actions:
// the prompt and the next stage are still waiting there.
void Wrenly_Phase3_View1::washEnd() {
    powerButton_->setPicture("Ph3_V1_power_off.png");
    kiln::audio().stopEffect(machineSoundId_);
    machineLayer_->stopAllActions();
    // The shake may be cut off while the layer is up to one unit away from the origin, so the
    // position is set back by hand.
    machineLayer_->setPosition(0, 0);
    for (kiln::Sprite* cloth : machineCloths_)
        cloth->stopAllActions(); // they stop where they are
    AppreciationVocal();
    sparkleAt(designPoint(kPoints.washSparkle));
}

// Swaps the copies: the drum cloth is hidden where it lies, and the basket cloth with the same
// index, hidden since its drop, appears under the finger with the wet picture.
void Wrenly_Phase3_View1::takeWetCloth(kiln::Sprite* inDrum) {
    PickSound();
    hideHint();
    dragTag_ = inDrum->tag();
    dragMode_ = WetCloth;
    menuButton->setVisible(false);
    for (kiln::Sprite* c : machineCloths_)
        c->stopAllActions();
    inDrum->setOpacity(OpacityUsed);
    inDrum->setVisible(false);
    const int k = machineIndexOfTag(dragTag_);
    if (k < 0) return;
    kiln::Sprite* shown = basketCloths_[k];
    shown->stopAllActions();
    shown->setPicture(numbered("Ph3_MachineCloth_%d.png", k + 1));
    // In front of the basket while it is carried; dropWetCloth() lowers it again to the basket's
    // inside.
    shown->setLocalZ(5);
    shown->setVisible(true);
    shown->setPosition(touchPoint);
    wetClothTag_ = shown->tag();
}

void Wrenly_Phase3_View1::dropWetCloth(kiln::Sprite* cloth) {
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    hideHint();
    DisableTouch();
    const int k = basketIndexOfTag(wetClothTag_);
    cloth->stopAllActions();
    // Locked marks a wet cloth as delivered. The clothes still to come carry the used opacity from
    // the loading step, and the loop below relies on that being the higher value.
    cloth->setOpacity(OpacityLocked);
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, basketSlots_[k < 0 ? 0 : k]),
                                            kiln::Callback::create([this] {
                                                PlaySFX("cloth put.mp3");
                                                EnableTouch();
                                            }),
                                            CCZorderLocal::create(kBasketClothZ)));
    // If a cloth above the locked value is left, the player is prompted again; when none is left,
    // closing the door becomes the next step.
    for (const kiln::Sprite* c : basketCloths_)
        if (c->opacity() > OpacityLocked) {
            wetHint();
            return;
        }
    DisableTouch();
    AppreciationVocal();
    runAction(after(2.f, [this] {
        stage_ = CloseDoorAgain;
        blinkHint(kPoints.closeAgainHint);
        EnableTouch();
        voice("Close the door.mp3");
    }));
}

// The reverse of takeWetCloth(): the basket copy slides back for 0.3 s and hides, and the drum
// copy shows after the same 0.3 s, so the two look like one cloth.
void Wrenly_Phase3_View1::returnWetCloth() {
    DisableTouch();
    dragMode_ = Nothing;
    menuButton->setVisible(true);
    hideHint();
    if (auto* shown = dynamic_cast<kiln::Sprite*>(getChildByTag(wetClothTag_))) {
        shown->stopAllActions();
        shown->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kPoints.wetClothBack)),
                                                kiln::Hide::create()));
    }
    const int k = machineIndexOfTag(dragTag_);
    if (k < 0) {
        // Without a drum copy the callback below would not run, so touches have to be switched on
        // again here.
        EnableTouch();
        return;
    }
    kiln::Sprite* inDrum = machineCloths_[k];
    inDrum->stopAllActions();
    // Live again at once, though the cloth cannot be taken yet: touches stay off until the
    // callback has put it in front and given it the newest tag.
    inDrum->setOpacity(OpacityLive);
    inDrum->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Show::create(),
                                             kiln::Callback::create([this, inDrum] {
                                                 machineLayer_->reorderChild(inDrum, 2);
                                                 // The cloth that comes back is taken first again.
                                                 inDrum->setTag(machineTagCounter_++);
                                                 EnableTouch();
                                                 wetHint();
                                             }),
                                             kiln::FadeTo::create(0.1f, 255)));
}
