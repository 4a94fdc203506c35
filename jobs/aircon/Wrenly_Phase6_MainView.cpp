/*
 * Runs the hub room of the air-conditioner job as a line of stages, each opening its own tap
 * target. Once the dialogue layer reports the awaited state, a spoken prompt leads to the wall
 * switch, whose tap pushes the next scene. After the return the remote appears, its power button
 * starts the unit, and from then on its two temperature buttons work. The touch handler reads the
 * stage to decide what a tap means, while the lamps and the decoration answer whatever the stage.
 * Timed callbacks move the story on between taps, and the dialogue is paused while the hub speaks.
 */
#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"

#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

constexpr kiln::Vec2 kDecorationAt{930.31f, 781.35f};
constexpr kiln::Vec2 kUnitAt{558.92f, 697.48f}; // body, display and front
constexpr kiln::Vec2 kTopLampAt{99.84f, 740.78f};
constexpr kiln::Vec2 kGlowAt{42.93f, -23.96f}; // in the lamp
constexpr kiln::Vec2 kLampOffAAt{717.02f, 348.23f};
constexpr kiln::Vec2 kLampOffBAt{119.f, 348.23f};
constexpr kiln::Vec2 kOutletAt{423.15f, 645.57f};
constexpr std::array<kiln::Vec2, 4> kRemoteButtonAt{{
    {173.71f, 176.71f},
    {81.87f, 175.71f},
    {82.86f, 124.79f},  // minus
    {173.71f, 125.79f}, // plus
}};
// Measured inside the remote, as the button places are, because the label becomes its child and
// appears with it.
constexpr kiln::Vec2 kRemoteDisplayAt{127.63f, 245.22f};

constexpr const char* kFont = "DIGITALDREAM.ttf";

// Builds a hidden temperature label, or returns null when the label cannot be made, so callers
// must check. The text stays "25" until showTemperature replaces it at the first button press; the
// starting temperature has to agree with it.
kiln::Label* display(float size, kiln::Color3 colour) {
    kiln::Label* label =
        kiln::Label::createWithTTF("25", kFont, size, {}, kiln::HAlign::Left, kiln::VAlign::Top);
    if (!label) return nullptr;
    label->setHAlign(kiln::HAlign::Center); // the vertical alignment stays
    label->setTextColor({colour.r, colour.g, colour.b, 255});
    label->setVisible(false);
    return label;
}

// Takes twice the given seconds and ends at scale 1, so it suits nodes whose resting scale is 1.
// The decoration's pulse of 0.3 lasts 0.6 s.
kiln::Action* pulseOnce(float low, float seconds) {
    return kiln::Sequence::create(kiln::ScaleTo::create(seconds, low), kiln::ScaleTo::create(seconds, 1.f));
}

} // namespace

kiln::Scene* Wrenly_Phase6_MainView::createScene() {
    return makeScene<Wrenly_Phase6_MainView>(kClassName);
}

Wrenly_Phase6_MainView::Wrenly_Phase6_MainView() {
    // Both flags are set in the constructor so that they already stand when init runs.
    wantsUpdate_ = true;          // polls the dialogue layer
    startVocalAfterInit_ = false; // the first prompt waits for the arrival lines
}

// The origin is scaled from design units, but the size is used as given. Both the tap test and the
// hint hand use this rectangle, so they stay together.
kiln::Rect Wrenly_Phase6_MainView::powerRect() {
    const Points& p = kPoints;
    return {p.powerOrigin.x * POSX(), p.powerOrigin.y * POSY(), p.powerSize.width, p.powerSize.height};
}

bool Wrenly_Phase6_MainView::init() {
    whichLevel = 6; // before the dialogue layer picks its script
    if (!TagStepScene::init()) return false;
    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer)
        addChild(dialogueLayer, kDialogueZ);
    else
        kiln::log("air-conditioner hub: the dialogue layer could not be built; the repair starts at once");
    buildRoom();
    stage = Stage::Arrival;
    return true;
}

void Wrenly_Phase6_MainView::buildRoom() {
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p6_MV_BG_0.png", {window.width / 2, window.height / 2});
    decoration = sprite(this, "p6_MV_BG_1.png", kDecorationAt);
    decoration->setAnchor({0.5f, 1.f});
    // The sway's two durations are drawn once, each between 2 and 2.5 s.
    const float swayLeft = 2.f + 0.5f * kiln::randomFraction();
    const float swayRight = 2.f + 0.5f * kiln::randomFraction();
    decoration->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::RotateTo::create(swayLeft, -1.f, 0.f), kiln::RotateTo::create(swayRight, 1.f, 0.f))));
    unitBody = sprite(this, "p6_MV_BG_2.png", kUnitAt);
    // The label joins the scene after the body and before the front, which keeps it between the
    // two in child order.
    unitDisplay = display(15.f, {10, 255, 10});
    if (unitDisplay) {
        unitDisplay->setPosition(designPoint(kUnitAt));
        addChild(unitDisplay);
    }
    unitFront = sprite(this, "p6_MV_BG_3.png", kUnitAt);
    topLamp = sprite(this, "p5_MainView_Light_1.png", kTopLampAt);
    topLampGlow = sprite(topLamp, "p5_MainView_Light_2.png", kGlowAt);
    topLampGlow->setOpacity(255);
    lampOffA = sprite(this, "p6_MV_BG_LempOFF.png", kLampOffAAt);
    lampOffB = sprite(this, "p6_MV_BG_LempOFF.png", kLampOffBAt);
    airOutlet = sprite(this, "p6_MV_Ac_WinOpen.png", kOutletAt);
    airOutlet->setAnchor({0.5f, 1.f});
    // A height of 0 keeps the outlet out of sight until powerTapped starts its opening and
    // closing.
    airOutlet->setScale(1.f, 0.f);
    wallSwitch = sprite(this, "p6_MV_Ac_Switch.png", kPoints.wallSwitch);

    remote = spriteAt(this, "p6_MV_Ac_Remote_0.png", {window.width / 2, 0.f});
    remote->setAnchor({0.5f, 0.f});
    remote->setScale(0.f);
    // Button i takes picture i + 1 and place i, so the order of the table must agree with kMinus
    // and kPlus, and the array must not outgrow the table's four places.
    for (std::size_t i = 0; i < remoteButtons.size(); ++i)
        remoteButtons[i] =
            sprite(remote, "p6_MV_Ac_Remote_" + std::to_string(i + 1) + ".png", kRemoteButtonAt[i]);
    remoteDisplay = display(45.f, {10, 10, 10});
    if (remoteDisplay) {
        remoteDisplay->setPosition(designPoint(kRemoteDisplayAt));
        remoteDisplay->setSkewX(0.8f);
        remote->addChild(remoteDisplay);
    }
    createMenuButton(100);
    createHintHand();
}

void Wrenly_Phase6_MainView::update(float) {
    // Without a dialogue layer this passes on the first frame. Unscheduling makes the step happen
    // once; otherwise each further frame would ask for the prompt again.
    if (dialogueLayer && dialogueLayer->dialogueState != 3) return;
    unscheduleUpdate();
    scheduleOnce(&JobScene::Start_Vocal, 0.2f);
}

void Wrenly_Phase6_MainView::Start_Vocal(float) {
    PlayVocal(this, kPrompt, 0.f);
    // The switch opens only when this callback runs, about 5.7 s after the dialogue wait ends (0.2
    // s plus 5.5 s). Until then the stage is still Arrival and a tap on the switch does nothing.
    runAction(after(5.5f, [this] {
        setIndication(1);
        stage = Stage::WallSwitch;
    }));
}

void Wrenly_Phase6_MainView::setIndication(int n) {
    hideHand();
    if (n == 1)
        pulseHand(wallSwitch->position());
    else if (n == 2)
        pulseHand(powerRect().center());
}

bool Wrenly_Phase6_MainView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    // The first match wins, so a tap where two targets overlap goes to the one tested earlier. The
    // room's lamps and decoration come before the stage targets and do not change the stage.
    auto on = [this](const kiln::Node* n) { return touchIn(n); };
    if (on(topLamp)) {
        if (topLampGlow->opacity() == 255) {
            topLampGlow->setOpacity(0);
            LightOffSound();
        } else {
            topLampGlow->setOpacity(255);
            LightOnSound();
        }
    } else if (on(lampOffA) || on(lampOffB)) {
        // The picture shows the lamp switched off: taking it away shows the lamp lit.
        kiln::Sprite* lamp = on(lampOffA) ? lampOffA : lampOffB;
        if (lamp->opacity() == 255) {
            lamp->setOpacity(0);
            LightOnSound();
        } else {
            lamp->setOpacity(255);
            LightOffSound();
        }
    } else if (on(decoration)) {
        TapSound();
        decoration->runAction(pulseOnce(0.95f, 0.3f));
    } else if (stage == Stage::WallSwitch && on(wallSwitch)) {
        switchTapped();
    } else if (stage == Stage::Repair && powerRect().containsPoint(touchPoint)) {
        powerTapped();
    } else if (stage == Stage::Running) {
        temperatureButtons();
    }
    return true;
}

void Wrenly_Phase6_MainView::switchTapped() {
    TapSound();
    hideHand();
    lockInput();
    pushWithFade(Wrenly_Phase6_SwitchView::createScene());
    // The hub is paused from the end of the fade until the chain pops back: the gate opens about
    // 1 s after the return, the remote comes up 0.2 s after it and the sparkle 0.5 s after it.
    menuButton->runAction(kiln::FadeTo::create(2.f, 255));
    // The stage moves on at once rather than after the return, so the switch cannot push its scene
    // a second time.
    stage = Stage::Repair;
    setParticle(wallSwitch->position(), 1.5f, false);
    // The zero-length scale makes the remote jump to full size after the delay. The prompt and the
    // hint follow in the callback, so they do not point at a remote that is still hidden.
    remote->runAction(kiln::Sequence::create(kiln::Delay::create(1.2f), kiln::ScaleTo::create(0.f, 1.f),
                                             kiln::Callback::create([this] {
                                                 // The engine resumed the dialogue with the scene.
                                                 pauseDialogue();
                                                 PlayVocal(this, kRemotePrompt, 0.f);
                                                 setIndication(2);
                                             })));
}

void Wrenly_Phase6_MainView::powerTapped() {
    TapSound();
    // Leaving Repair first means a second tap on the power button cannot start another outlet
    // loop.
    stage = Stage::Running;
    setParticle(hintHand->position(), 0.1f, false); // the hand stands on the power button
    hideHand();
    PlaySFX("Ac remote.mp3");
    // The outlet opens downwards from its top edge and closes again, for as long as the scene lives.
    airOutlet->runAction(kiln::Repeat::create(
        kiln::Sequence::create(kiln::ScaleTo::create(3.f, 1.f, 1.f), kiln::ScaleTo::create(4.f, 1.f, 0.f)),
        4294967295u));
    if (unitDisplay) unitDisplay->setVisible(true);
    if (remoteDisplay) remoteDisplay->setVisible(true);
    PlayVocal(this, kWorking, 0.f);
    // The dialogue, paused since the remote came up, goes on 5.4 s after the working line starts.
    runAction(after(5.4f, [this] {
        setParticle(remote->position(), 1.f, false);
        resumeDialogue();
    }));
}

// Returns whether a button was pressed. A miss changes nothing and makes no sound.
bool Wrenly_Phase6_MainView::temperatureButtons() {
    // The buttons' bounding boxes are in the remote's coordinates, so the touch is taken from the
    // scene's space through world space into the remote's.
    const kiln::Vec2 onRemote = remote->toNodeSpace(toWorldSpace(touchPoint));
    auto hit = [&](std::size_t i) {
        // Opacity 255 means the button can be pressed; 254 looks almost the same but marks it as
        // blocked at its limit.
        kiln::Sprite* b = remoteButtons[i];
        return b->opacity() == 255 && b->boundingBox().containsPoint(onRemote);
    };
    const bool minus = hit(kMinus);
    if (!minus && !hit(kPlus)) return false;
    kiln::Sprite* pressed = remoteButtons[minus ? kMinus : kPlus];
    PlaySFX("Ac remote.mp3");
    pressed->runAction(pulseOnce(0.9f, 0.1f));
    // Each press frees the opposite button and blocks its own on reaching the limit. From
    // kMinTemperature + 1, a minus press reaches the minimum and sets minus to 254, so the next
    // minus press misses; a plus press makes minus work again. A temperature that starts within
    // the limits therefore stays within them.
    if (minus) {
        remoteButtons[kPlus]->setOpacity(255);
        --temperature;
        if (temperature <= kMinTemperature) remoteButtons[kMinus]->setOpacity(254);
    } else {
        remoteButtons[kMinus]->setOpacity(255);
        ++temperature;
        if (temperature >= kMaxTemperature) remoteButtons[kPlus]->setOpacity(254);
    }
    showTemperature();
    return true;
}

// Writes the same number to the unit and the remote; either label may be null, and the other is
// still updated.
void Wrenly_Phase6_MainView::showTemperature() {
    const std::string text = std::to_string(temperature);
    if (unitDisplay) unitDisplay->setText(text);
    if (remoteDisplay) remoteDisplay->setText(text);
}

// Pauses the dialogue's inner node, not the layer, and does nothing if either is null.
// resumeDialogue is its counterpart and must act on the same node.
void Wrenly_Phase6_MainView::pauseDialogue() {
    if (dialogueLayer && dialogueLayer->dialogueNode) dialogueLayer->dialogueNode->pause();
}

void Wrenly_Phase6_MainView::resumeDialogue() {
    if (dialogueLayer && dialogueLayer->dialogueNode) dialogueLayer->dialogueNode->resume();
}
