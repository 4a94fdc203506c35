/*
 * Runs the stove scene as a chain of steps, each waiting for a tap on one object. setAction looks
 * the step up in kSteps, plays its prompt, shows its hint and puts the step's tag on the target
 * node. onTouchesBegan passes a touch to the tap method of the object hit, which reads that tag to
 * decide whether to act, in which direction and what follows. The tap method starts an action
 * whose last callback calls enterStep, and that arms the next target. Taps on the valve, switch
 * and burner also push a scene of their own, and finish lights the burner and pops this one.
 */
#include "jobs/stove/Wrenly_Phase5_StovView.hpp"

#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <iterator>

namespace {

using O = Wrenly_Phase5_StovView;
// These points are unconverted: sprite() takes them as they stand, while code that positions or
// moves a node itself passes them through designPoint first.
constexpr const O::Points& kStep = O::kPoints;

// The step table, one entry per step (by its number): the prompt played on entry, the hint, the target and
// its tag, and the extra sound the completion callback adds.
enum class Target { None, Regulator, Vessel, Valve, Switch, Burner };
enum class Extra { None, Put, Praise };
struct StepEntry {
    const char* prompt;
    int hint;
    Target target;
    int tag;
    Extra extra;
};
// Rows are found by step number, so their order must follow Step. An object used in several steps
// is told apart by its tag: the regulator is kForward, then kReverse, then kThird. Both Praise
// rows have no prompt, so praise does not start together with one.
constexpr StepEntry kSteps[] = {
    {nullptr, 0, Target::None, 0, Extra::None},                                   // (no step 0)
    {"Rotate the regulator.mp3", 1, Target::Regulator, O::kForward, Extra::None}, // RegulatorOn
    {nullptr, 1, Target::Regulator, O::kReverse, Extra::None},                    // RegulatorOff
    {"Put the vessel aside.mp3", 2, Target::Vessel, O::kForward, Extra::None},    // VesselAside
    {"Switch off the knob.mp3", 3, Target::Valve, O::kForward, Extra::Put},       // GasOff
    {"Switch it off.mp3", 4, Target::Switch, O::kForward, Extra::None},           // SwitchOff
    {nullptr, 5, Target::Burner, O::kForward, Extra::Praise},                     // StoveTop
    {nullptr, 4, Target::Switch, O::kReverse, Extra::Praise},                     // SwitchOn
    {"Switch on the knob.mp3", 3, Target::Valve, O::kReverse, Extra::None},       // GasOn
    {"Put the vessel back.mp3", 6, Target::Vessel, O::kReverse, Extra::None},     // VesselBack
    {"Switch on the regulator.mp3", 1, Target::Regulator, O::kThird, Extra::Put}, // RegulatorLit
};
// With eleven rows, numbered 0 to 10, Finish must be 11. This catches a missing or surplus row,
// but not two rows in the wrong order.
static_assert(std::size(kSteps) == static_cast<std::size_t>(O::Step::Finish),
              "one entry per step before Finish");
using Step = O::Step;
// The steps the table holds.
bool inTable(Step n) {
    // Leaves out the filler row 0 and also Finish, whose number is one past the last row.
    return n >= Step::RegulatorOn && n <= Step::RegulatorLit;
}

// The flames' two frames, each shown for `seconds`, forever.
kiln::Action* flicker(float seconds) {
    // At 0.25 seconds a frame, one full cycle takes half a second. The action has no end, so
    // starting it once is enough.
    return kiln::RepeatForever::create(kiln::Animate::create(
        kiln::Animation::create({"p5_StoveViewFlams_1.png", "p5_StoveViewFlams_2.png"}, seconds)));
}

} // namespace

kiln::Vec2 Wrenly_Phase5_StovView::vesselHome() {
    return designPoint(kStep.vesselHome);
}
kiln::Vec2 Wrenly_Phase5_StovView::vesselAside() {
    return designPoint(kStep.vesselAside);
}

kiln::Scene* Wrenly_Phase5_StovView::createScene() {
    return makeScene<Wrenly_Phase5_StovView>(kClassName);
}

Wrenly_Phase5_StovView::~Wrenly_Phase5_StovView() = default;

bool Wrenly_Phase5_StovView::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();

    background = spriteAt(this, "p5_StoveView_BG.png", {window.width / 2, window.height / 2});
    wallSwitch = sprite(this, "p5_StoveView_Switch_1.png", kStep.wallSwitch);
    gasValve = sprite(this, "p5_StoveView_Valve_1.png", kStep.gasValve);
    stove = sprite(this, "p5_StoveView_Stove.png", kStep.stove);
    regulator = sprite(this, "p5_StoveView_Button.png", kStep.regulator);
    // The turned-back angle. The first tap turns the regulator to 90, the second returns it here,
    // and the third turns it to 90 again.
    regulator->setRotation(-45.f);
    vessel = sprite(this, "p5_StoveView_Bowl.png", kStep.vesselHome);
    burnerFlames = sprite(this, "p5_StoveViewFlams_1.png", kStep.flames);
    burnerFlames->setScaleX(0.7f);
    // The flames flicker unseen from the start; finish only has to raise the opacity. Their
    // position also serves the burner's hint and touch area meanwhile.
    burnerFlames->setOpacity(0);
    burnerFlames->runAction(flicker(0.25f));
    smoke = kiln::ParticleSystem::create("bowlSmoke.plist");
    // The particle system may be null, so finish tests the pointer again before restarting it.
    if (smoke) {
        smoke->setPosition(designPoint(kStep.smoke));
        addChild(smoke);
        smoke->stopSystem();
    }
    chimney = sprite(this, "p5_StoveView_Chimni.png", kStep.chimney);
    createMenuButton(100);
    createHintHand();

    // Has to come after the sprites are made, because it reads the regulator's position for the
    // hint and sets its tag.
    setAction(Step::RegulatorOn);
    return true;
}

void Wrenly_Phase5_StovView::update(float) {}

void Wrenly_Phase5_StovView::Start_Vocal(float) {
    PlaySFX("\t");
}

// Arms a step without its extra sound. Finish has no row and goes to finish(); any other number
// outside the table is ignored.
void Wrenly_Phase5_StovView::setAction(Step n) {
    if (n == Step::Finish) {
        finish();
        return;
    }
    if (!inTable(n)) return;
    const StepEntry& step = kSteps[static_cast<int>(n)];
    if (step.prompt) PlayVocal(this, step.prompt, 0.f);
    setIndication(step.hint);
    kiln::Node* target = nullptr;
    switch (step.target) {
    case Target::Regulator:
        target = regulator;
        break;
    case Target::Vessel:
        target = vessel;
        break;
    case Target::Valve:
        target = gasValve;
        break;
    case Target::Switch:
        target = wallSwitch;
        break;
    case Target::Burner:
        target = burnerFlames;
        break;
    case Target::None:
        break;
    }
    if (target) target->setTag(step.tag);
}

// Used by the callbacks of the tap methods. The extra sound answers the action just completed:
// PutSound on GasOff, for example, is heard as the vessel reaches its place aside.
void Wrenly_Phase5_StovView::enterStep(Step n) {
    setAction(n);
    // Finish gets here after setAction has already run finish(); without this return, row 11 would
    // be read past the end of the table.
    if (!inTable(n)) return;
    switch (kSteps[static_cast<int>(n)].extra) {
    case Extra::Put:
        PutSound();
        break;
    case Extra::Praise:
        AppreciationVocal();
        break;
    case Extra::None:
        break;
    }
}

// The old hint is always cleared first, so a number with no case, such as 0, just hides the hand.
// Positions are read at the time of the call: hint 6 therefore starts from where the vessel was
// put aside and glides the opposite way to hint 2.
void Wrenly_Phase5_StovView::setIndication(int n) {
    hideHand();
    switch (n) {
    case 1:
        pulseHand(regulator->position());
        break;
    case 2:
        glideHandBy(vessel->position(), {-150.f, -50.f});
        break;
    case 3:
        pulseHand(gasValve->position() + kiln::Vec2{-25.f, -10.f});
        break;
    case 4:
        pulseHand(wallSwitch->position());
        break;
    case 5:
        pulseHand(burnerFlames->position());
        break;
    case 6:
        glideHandBy(vessel->position(), {150.f, 50.f});
        break;
    default:
        break;
    }
}

Wrenly_Phase5_StovView::View Wrenly_Phase5_StovView::view() const {
    return {.regulator = regulator,
            .vessel = vessel,
            .gasValve = gasValve,
            .wallSwitch = wallSwitch,
            .burnerFlames = burnerFlames,
            .stove = stove,
            .burner = burnerRect()};
}

// A fixed area of 140 by 60 centred on the flames, independent of their picture size and scale.
// With the flames at (500, 300) it spans 430 to 570 across and 270 to 330 up.
kiln::Rect Wrenly_Phase5_StovView::burnerRect() const {
    const kiln::Vec2 p = burnerFlames->position();
    return {p.x - 70.f, p.y - 30.f, 140.f, 60.f};
}

bool Wrenly_Phase5_StovView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;

    kiln::Node* hit = nullptr;
    // The first match wins, so a point inside two objects goes to the one tested earlier; the
    // burner comes last.
    if (touchIn(regulator)) {
        hit = regulator;
        tapRegulator();
    } else if (touchIn(vessel)) {
        hit = vessel;
        tapVessel();
    } else if (touchIn(gasValve)) {
        hit = gasValve;
        tapValve();
    } else if (touchIn(wallSwitch)) {
        hit = wallSwitch;
        tapSwitch();
    } else if (burnerRect().containsPoint(touchPoint)) {
        hit = burnerFlames;
        tapBurner();
    }
    // Every hit spends the object, whether it acted or not: only the next step gives a new tag.
    if (hit) hit->setTag(kSpent);
    return true;
}

// The tag is read once and turned into an angle and a next step at once, because onTouchesBegan
// overwrites it with kSpent as soon as this returns. The callback runs after the one-second turn,
// so the tag it sets for RegulatorOff survives.
void Wrenly_Phase5_StovView::tapRegulator() {
    const int tag = regulator->tag();
    if (tag != kForward && tag != kReverse && tag != kThird) return;
    TapSound();
    hideHand();
    PlaySFX("stove button turn.mp3");
    setParticle(regulator->position(), 0.f, false);
    const float angle = tag == kReverse ? -45.f : 90.f;
    const Step next = tag == kForward   ? Step::RegulatorOff
                      : tag == kReverse ? Step::VesselAside
                                        : Step::Finish;
    regulator->runAction(kiln::Sequence::create(kiln::RotateTo::create(1.f, angle),
                                                kiln::Callback::create([this, next] { enterStep(next); })));
}

void Wrenly_Phase5_StovView::tapVessel() {
    const int tag = vessel->tag();
    if (tag != kForward && tag != kReverse) return;
    TapSound();
    hideHand();
    // Both trips share this code: kForward goes aside and leads to GasOff, kReverse goes home and
    // leads to RegulatorLit.
    const kiln::Vec2 to = tag == kForward ? vesselAside() : vesselHome();
    const Step next = tag == kForward ? Step::GasOff : Step::RegulatorLit;
    setParticle(to, 1.f, false);
    // The move ends exactly on its place, wherever it started.
    vessel->runAction(kiln::Sequence::create(kiln::MoveTo::create(1.f, to), kiln::Place::create(to),
                                             kiln::Callback::create([this, next] { enterStep(next); })));
}

void Wrenly_Phase5_StovView::tapValve() {
    const int tag = gasValve->tag();
    if (tag != kForward && tag != kReverse) return;
    TapSound();
    hideHand();
    // Kept in a local since the tag is spent before the delayed steps run. It picks the pushed
    // scene's mode, the new picture and the next step together, so the three cannot disagree.
    const bool closing = tag == kForward;
    pushWithFade(Wrenly_Phase5_ValvView::createScene(closing ? Wrenly_Phase5_ValvView::kSwitchingOff
                                                             : Wrenly_Phase5_ValvView::kSwitchingOn));
    setParticle(gasValve->position(), 1.5f, false);
    const char* picture = closing ? "p5_StoveView_Valve_0.png" : "p5_StoveView_Valve_1.png";
    const Step next = closing ? Step::SwitchOff : Step::VesselBack;
    // The picture changes at 1.01 seconds and the next step starts 0.5 later, at about 1.51. The
    // captured picture pointer stays valid because it points to a string literal.
    gasValve->runAction(
        kiln::Sequence::create(after(1.01f, [this, picture] { gasValve->setPicture(picture); }),
                               after(0.5f, [this, next] { enterStep(next); })));
}

// Works like tapValve with its own scene and pictures: off leads to StoveTop, on leads to GasOn.
void Wrenly_Phase5_StovView::tapSwitch() {
    const int tag = wallSwitch->tag();
    if (tag != kForward && tag != kReverse) return;
    TapSound();
    hideHand();
    const bool off = tag == kForward;
    pushWithFade(Wrenly_Phase5_SwichView::createScene(off ? Wrenly_Phase5_SwichView::kSwitchingOff
                                                          : Wrenly_Phase5_SwichView::kSwitchingOn));
    setParticle(wallSwitch->position(), 1.5f, false);
    const char* picture = off ? "p5_StoveView_Switch_0.png" : "p5_StoveView_Switch_1.png";
    const Step next = off ? Step::StoveTop : Step::GasOn;
    wallSwitch->runAction(
        kiln::Sequence::create(after(1.01f, [this, picture] { wallSwitch->setPicture(picture); }),
                               after(0.5f, [this, next] { enterStep(next); })));
}

void Wrenly_Phase5_StovView::tapBurner() {
    // The burner is a target in one step only, so a single tag is accepted and the next step is
    // fixed.
    if (burnerFlames->tag() != kForward) return;
    TapSound();
    hideHand();
    pushWithFade(Wrenly_Phase5_StovRepair::createScene());
    setParticle(burnerFlames->position(), 2.f, false);
    burnerFlames->runAction(after(2.f, [this] { enterStep(Step::SwitchOn); }));
}

// Reached through setAction once the regulator's third turn ends. No object is armed again from
// here on, so further taps on them start nothing.
void Wrenly_Phase5_StovView::finish() {
    PlayVocal(this, "Well done the stove is working properly again.mp3", 0.f);
    PlaySFX("Gas stove sound.mp3");
    burnerFlames->setOpacity(255);
    // The delays add up: smoke starts after 2 seconds and the scene is popped 4 seconds later, at
    // 6.
    runAction(kiln::Sequence::create(after(2.f,
                                           [this] {
                                               if (smoke) smoke->resetSystem();
                                           }),
                                     after(4.f, [] { kiln::director().pop(); })));
}

void Wrenly_Phase5_StovView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
}

void Wrenly_Phase5_StovView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesEnded(touch, event);
}
