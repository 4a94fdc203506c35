#include "jobs/fridge/Wrenly_Phase1_View1.hpp"

#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

namespace {

// A sprite at a design point, scaled per axis to the window like every picture of the kitchen.
kiln::Sprite* scaled(kiln::Node* parent, const char* picture, kiln::Vec2 design, float scale = 1.f,
                     int z = 0) {
    kiln::Sprite* s = JobScene::sprite(parent, picture, design, z);
    s->setScale(scale * POSX(), scale * POSY());
    return s;
}

} // namespace

kiln::Scene* Wrenly_Phase1_View1::createScene() {
    return makeScene<Wrenly_Phase1_View1>(kClassName);
}

bool Wrenly_Phase1_View1::init() {
    // The dialogue layer reads the level while it is built.
    whichLevel = 4;
    stage = Stage::Arrival;
    chainStarted = false;
    wantsUpdate_ = true;
    return JobScene::init(); // the touch listener stays on from the start
}

void Wrenly_Phase1_View1::createPlayArea() {
    createBlackOverlay(0);
    background = JobScene::background("Ph1_V1_bg.png");
    createMenuButton();
    plug = scaled(this, "Ph1_V1_plug.png", {372, 434});
    socketLight = scaled(this, "Common_Switch_Light_On.png", {392, 433}, 0.1f);
    fridge = scaled(this, "Ph1_V1_Fridge.png", {296, 305});
    table = scaled(this, "Ph1_V1_table.png", {512, 384});
    createHintLayer();
    storyLayer_ = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (storyLayer_)
        addChild(storyLayer_, kDialogueZ); // added last: drawn above the table
    else
        kiln::log("Wrenly_Phase1_View1: the dialogue layer could not be built; this job cannot end");

    // Should the arrival lines run long, the plug is prompted after 17 s all the same.
    promptPlug(17.f);
    if (isIphone5) setScaleX(0.8f); // the background is not widened
    // Taps other than the menu button wait while the button runs this.
    menuButton->runAction(kiln::Delay::create(3.f));
}

Wrenly_Phase1_View1::View Wrenly_Phase1_View1::view() const {
    return {stage, chainStarted, idle(menuButton), fridge, fridgeInside, background};
}

kiln::Sprite* Wrenly_Phase1_View1::dialogueNode() const {
    return storyLayer_ ? storyLayer_->dialogueNode : nullptr;
}

void Wrenly_Phase1_View1::promptPlug(float delay) {
    stopAllActionsByTag(kPromptTag);
    kiln::Action* prompt = kiln::Sequence::create(kiln::Delay::create(delay), kiln::Callback::create([this] {
                                                      if (hintOverlay)
                                                          hintOverlay->BlinkHintWithRotation(
                                                              designPoint(kPoints.plug), kHintAngle);
                                                  }),
                                                  kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                                      stage = Stage::PlugPrompted;
                                                      EnableTouch();
                                                  }));
    prompt->setTag(kPromptTag);
    runAction(prompt);
}

void Wrenly_Phase1_View1::update(float) {
    if (!storyLayer_ || storyLayer_->dialogueState != 3) return;
    unscheduleUpdate();
    // A chain under way is left alone: no second prompt, no cut of its sounds.
    if (chainStarted) return;
    kiln::audio().stopAllEffects();
    promptPlug(0.f); // drops a fallback that still waits, or prompts the plug once more
}

bool Wrenly_Phase1_View1::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(false)) return true;
    if (!idle(menuButton)) return true; // the first 3 s, or the button's press
    if (stage == Stage::PlugPrompted && !chainStarted && tapOn(kPoints.plug, kPlugRadius)) {
        startChain();
        return true;
    }
    if (touchIn(fridge)) {
        if (stage == Stage::FridgePrompted) {
            TapSound();
            fridgeOpen();
            stage = Stage::FridgeOpen;
        } else if (stage == Stage::FridgeOpen) {
            TapSound();
            fridgeClose();
            stage = Stage::Done;
        }
    }
    return true;
}

void Wrenly_Phase1_View1::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void Wrenly_Phase1_View1::startChain() {
    chainStarted = true;
    DisableTouch();
    // A prompt of the handshake still on its way would switch touches back on under the chain.
    stopAllActionsByTag(kPromptTag);
    TapSound();
    if (hintOverlay) hintOverlay->Hide_All_Hint();
    fadeOverlay(0.5f, OpacityLive);
    auto push = [](kiln::Scene* (*make)()) { return kiln::Callback::create([make] { pushPlain(make()); }); };
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), push(Wrenly_Phase1_View2::createScene), // switch off, unplug
        kiln::Delay::create(0.1f), push(Wrenly_Phase1_View3::createScene), // the fault search
        kiln::Delay::create(0.1f), push(Wrenly_Phase1_View4::createScene), // the back panel
        kiln::Delay::create(0.1f), push(Wrenly_Phase1_View5::createScene), // plug in, switch on
        kiln::Delay::create(0.1f), kiln::Callback::create([this] {
            if (kiln::Sprite* node = dialogueNode()) node->pause();
            fadeOverlay(1.f, 0);
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            EnableTouch();
            TapSound();
            stage = Stage::FridgePrompted;
            if (hintOverlay) hintOverlay->BlinkHintWithRotation(designPoint(kPoints.fridge), kHintAngle);
        })));
}

void Wrenly_Phase1_View1::fridgeOpen() {
    fridge->setPicture("Ph1_V1_Fridge_1.png");
    fridgeInside = scaled(this, "Ph1_V1_Fridge_2.png", kPoints.inside, 1.f, 1);
    fridgeInside->setTag(kInsideTag);
    if (hintOverlay) hintOverlay->BlinkHintWithRotation(designPoint(kPoints.inside), kHintAngle);
}

void Wrenly_Phase1_View1::fridgeClose() {
    fridge->setPicture("Ph1_V1_Fridge.png");
    if (fridgeInside) fridgeInside->setVisible(false);
    if (hintOverlay) hintOverlay->setVisible(false);
    if (kiln::Sprite* node = dialogueNode()) node->resume(); // the closing lines
}
