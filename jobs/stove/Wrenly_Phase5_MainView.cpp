#include "jobs/stove/Wrenly_Phase5_MainView.hpp"

#include "jobs/stove/Wrenly_Phase5_StovView.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

namespace {

constexpr const Wrenly_Phase5_MainView::Points& kStep = Wrenly_Phase5_MainView::kPoints;
constexpr int kDialogueZ = 101;

// A duration between 1 and 1.5 s, drawn once per swaying node and leg.
float swayLeg() {
    return 1.f + 0.5f * kiln::randomFraction();
}

// The curtains and the plant pot rock forever: x to -1 degree, then to +1, y
// staying at 0.
void sway(kiln::Node* node) {
    const float there = swayLeg();
    const float back = swayLeg();
    node->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::RotateTo::create(there, -1.f, 0.f), kiln::RotateTo::create(back, 1.f, 0.f))));
}

void pulseOnce(kiln::Node* node) {
    node->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.3f, 0.95f), kiln::ScaleTo::create(0.3f, 1.f)));
}

} // namespace

kiln::Scene* Wrenly_Phase5_MainView::createScene() {
    return makeScene<Wrenly_Phase5_MainView>(kClassName);
}

Wrenly_Phase5_MainView::Wrenly_Phase5_MainView() {
    // The prompt waits for the dialogue, not for the template's one second; the
    // per-frame update polls the dialogue.
    startVocalAfterInit_ = false;
    wantsUpdate_ = true;
}

Wrenly_Phase5_MainView::~Wrenly_Phase5_MainView() = default;

Wrenly_Phase5_MainView::View Wrenly_Phase5_MainView::view() const {
    return {.stoveWaiting = background->opacity() == kStoveWaiting,
            .prompted = prompted,
            .dialogue = dialogueLayer,
            .background = background,
            .lamp1 = lamp1,
            .lamp2 = lamp2,
            .glow1 = glow1,
            .glow2 = glow2,
            .bowl = bowl,
            .flames = flames};
}

kiln::Rect Wrenly_Phase5_MainView::stoveRect() {
    const kiln::Vec2 o = designPoint(kStep.stoveOrigin);
    return {o.x, o.y, kStep.stoveSize.width, kStep.stoveSize.height};
}

bool Wrenly_Phase5_MainView::init() {
    // The dialogue layer picks its script by the level, so the level is set
    // before it is built.
    whichLevel = 3;
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();

    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer) addChild(dialogueLayer, kDialogueZ);

    background = spriteAt(this, "p5_MainView_BG.png", {window.width / 2, window.height / 2});
    curtainA = sprite(this, "p5_MainView_Curtain_1.png", kStep.curtainA);
    curtainA->setAnchor({0.5f, 1.f});
    sway(curtainA);
    curtainB = sprite(this, "p5_MainView_Curtain_1.png", kStep.curtainB);
    curtainB->setFlippedX(true);
    curtainB->setAnchor({0.5f, 1.f});
    sway(curtainB);
    plantPot = sprite(this, "p5_MainView_Poat.png", kStep.plantPot);
    plantPot->setAnchor({0.5f, 0.f});
    sway(plantPot);
    lamp1 = sprite(this, "p5_MainView_Light_1.png", kStep.lamp);
    lamp2 = spriteAt(this, "p5_MainView_Light_1.png",
                     {window.width - kStep.lamp.x * POSX(), kStep.lamp.y * POSY()});
    glow1 = sprite(lamp1, "p5_MainView_Light_2.png", kStep.glowInLamp);
    glow2 = sprite(lamp2, "p5_MainView_Light_2.png", kStep.glowInLamp);
    bowl = sprite(this, "p5_MainView_Bowl_1.png", kStep.bowl);
    smoke = kiln::ParticleSystem::create("bowlSmoke.plist");
    if (smoke) {
        smoke->setPosition(designPoint(kStep.smoke));
        smoke->setScale(0.5f);
        addChild(smoke);
        smoke->stopSystem();
    }
    flames = sprite(this, "p5_StoveViewFlams_1.png", kStep.flames);
    flames->setScale(0.3f);
    flames->setOpacity(0);
    flames->runAction(kiln::RepeatForever::create(kiln::Animate::create(
        kiln::Animation::create({"p5_StoveViewFlams_1.png", "p5_StoveViewFlams_2.png"}, 0.1f))));
    createMenuButton(100);
    createHintHand();
    return true;
}

void Wrenly_Phase5_MainView::update(float) {
    if (!dialogueLayer || dialogueLayer->dialogue() != Wrenly_ClassStoryView::Dialogue::Waiting) return;
    unscheduleUpdate();
    scheduleOnce(&JobScene::Start_Vocal, 0.2f);
}

void Wrenly_Phase5_MainView::Start_Vocal(float) {
    prompted = true;
    PlayVocal(this, kPrompt, 0.f);
    // The button is at 255 already: the fade only times the hand, 4 s after the
    // prompt.
    menuButton->runAction(kiln::Sequence::create(kiln::FadeTo::create(4.f, 255),
                                                 kiln::Callback::create([this] { setIndication(1); })));
}

void Wrenly_Phase5_MainView::setIndication(int n) {
    hideHand();
    if (n == 1) pulseHand(kStep.handOnStove);
}

bool Wrenly_Phase5_MainView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    // The stove answers only once the arrival lines are done and the prompt has
    // come: pushed any earlier, the repair would come back to a dialogue that
    // then waits with nothing to resume it.
    if (prompted && background->opacity() == kStoveWaiting && stoveRect().containsPoint(touchPoint)) {
        tapStove();
        return true;
    }
    for (kiln::Sprite* decor : {plantPot, curtainA, curtainB}) {
        if (!touchIn(decor)) continue;
        TapSound();
        pulseOnce(decor);
        return true;
    }
    if (touchIn(lamp1))
        toggleGlow(glow1);
    else if (touchIn(lamp2))
        toggleGlow(glow2);
    return true;
}

void Wrenly_Phase5_MainView::toggleGlow(kiln::Sprite* glow) {
    if (glow->opacity() == 255) {
        glow->setOpacity(0);
        LightOffSound();
    } else {
        glow->setOpacity(255);
        LightOnSound();
    }
}

void Wrenly_Phase5_MainView::tapStove() {
    TapSound();
    hideHand();
    // The fade that times the hint hand would write the gate open again on the next frame and then
    // bring the hand onto the spent stove: it ends here, and the lock holds until the stove runs.
    menuButton->stopAllActions();
    lockInput();
    background->setOpacity(kStoveSpent);
    pushWithFade(Wrenly_Phase5_StovView::createScene());
    // These wait out the push, and the repair with this scene covered: the stove
    // runs about 1 s after the return, the water boils 2 s after that.
    runAction(
        kiln::Sequence::create(after(2.f, [this] { stoveRunning(); }), after(2.f, [this] { boiling(); })));
}

void Wrenly_Phase5_MainView::stoveRunning() {
    kiln::audio().playEffect("Gas stove sound.mp3", true, 1.f, 0.f, 1.f);
    bowl->setPicture("p5_MainView_Bowl_2.png");
    if (smoke) smoke->resetSystem();
    flames->setOpacity(255);
    unlockInput();
}

void Wrenly_Phase5_MainView::boiling() {
    kiln::audio().playEffect("water boil.mp3", true, 1.f, 0.f, 1.f);
}

void Wrenly_Phase5_MainView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
}

void Wrenly_Phase5_MainView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesEnded(touch, event);
}
