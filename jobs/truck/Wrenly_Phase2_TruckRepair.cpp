/*
 * Runs the repair bay as a chain of steps through setAction: some steps start the next one from
 * the callback of an action, the others mark a part as waiting and leave it to onTouchesBegan to
 * move on. The marks are the parts' tags and the arrows' colours, and stage() and the hint read
 * the same marks. Crane moves are queued paused and run while an arrow is held, so their end
 * callbacks advance the chain. The fan and pipe close-ups are pushed over this scene, and their
 * follow-ups wait in actions of the hub. The dialogue layer frames it all: update() waits for its
 * state 3 before the first task, and endOfJob lets it run again.
 */
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"

#include "bridge/demoClass.hpp"
#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/progress.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <string>

namespace {

using Hub = Wrenly_Phase2_TruckRepair;

// The bay's step points, in the order of its steps: the truck drives in from the start to the bay
// (1), the panel comes up (3), the hooks come down to their y and go back up by kLift (5, 6, 10,
// 11), the panel goes down again (13) and the truck leaves past the window's right edge (14).
struct Points {
    // The points are in design units and get multiplied by POSX() and POSY() where they are used;
    // the fields marked px are used as they stand. On the way in and out the truck's x also takes
    // sideOffset, so that it stands further outside the window.
    kiln::Vec2 truckStart;
    kiln::Vec2 truckInBay;
    float panelUp;   // px
    float hooksDown; // design y
    float panelDown; // px
    float truckAway; // px past the window's right edge
};
constexpr Points kPoints{
    .truckStart = {-400.f, 387.f},
    .truckInBay = {594.86f, 387.f},
    .panelUp = 0.f,
    .hooksDown = 601.01f,
    .panelDown = -200.f,
    .truckAway = 400.f,
};

constexpr float kBayEdge = 50.f; // px the bay picture stands off the window's edge
// Degrees per drive: 3240 / 360 = 9 full turns of each wheel within kDriveSeconds, on the way in
// and again on the way out.
constexpr float kWheelTurn = 3240.f;

struct Jet {
    kiln::Vec2 at;
    kiln::Vec2 scale;
    // False means that jet() stops the system as soon as it is added. The three water jets and the
    // one oil jet built this way are the ones waterFill restarts; a further stopped jet would need
    // an entry in its table there.
    bool running;
};
constexpr Jet kWaterJets[5] = {
    {{102.5f, 89.66f}, {5.f, 2.f}, true},    {{213.32f, 191.49f}, {1.f, 1.f}, true},
    {{376.05f, 274.36f}, {1.f, 1.f}, false}, {{350.09f, 146.57f}, {1.f, 2.f}, false},
    {{267.23f, 65.7f}, {7.f, 0.3f}, false},
};
constexpr Jet kOilJets[2] = {{{261.24f, 167.53f}, {3.f, 1.f}, true}, {{271.22f, 113.62f}, {1.f, 1.f}, false}};

struct Bar {
    const char* picture;
    kiln::Vec2 at;
    kiln::Vec2 midpoint;
    kiln::Vec2 rate;
};
constexpr Bar kWaterBars[5] = {
    {"p2_WaterTank_Pipe_Liquid.png", {86.86f, 74.88f}, {0, 1}, {0, 1}},
    {"p2_WaterTank_Pipe_Water_1.png", {85.f, 26.96f}, {0, 1}, {1, 0}},
    {"p2_WaterTank_Pipe_Water_2.png", {165.f, 118.8f}, {1, 0}, {0, 1}},
    {"p2_WaterTank_Pipe_Water_3.png", {177.71f, 194.68f}, {1, 0}, {0, 1}},
    {"p2_WaterTank_Pipe_Water_4.png", {189.f, 243.f}, {1, 0}, {0, 1}},
};
// The water fill: per bar its wait and its fill time (the jets that follow are in waterFill).
constexpr float kFillDelay[5] = {0.f, 0.f, 0.45f, 0.9f, 0.95f};
// Wait plus fill time tells when a bar is full and its jet starts: bars 0 and 1 at 0.5 s, bar 2 at
// 0.45 + 0.5 = 0.95 s, bar 3 at 1.0 s and bar 4 at 0.95 + 0.5 = 1.45 s. Bar 2 sets off 0.05 s
// before bars 0 and 1 are full, so the water seems to run on without a break.
constexpr float kFillSeconds[5] = {0.5f, 0.5f, 0.5f, 0.1f, 0.5f};

constexpr float kHookAX = 305.5f;
constexpr float kHookBX = 485.2f;
constexpr kiln::Vec2 kPulleyAt{81.87f, 111.81f};
constexpr kiln::Vec2 kHookAt{81.87f, 66.89f};
// Degrees per crane move, 5 full turns. The moves down pass it as it is and the moves up pass it
// negated, so the pulleys wind back.
constexpr float kPulleyTurn = 1800.f;

constexpr float kOnPanel = 10.f; // px above the design y of the panel's controls
constexpr kiln::Vec2 kSwitchAt{157.58f, 46.92f};
constexpr kiln::Vec2 kLightAt{280.38f, 46.92f};
constexpr kiln::Vec2 kUpArrowAt{411.17f, 52.91f};
constexpr kiln::Vec2 kDownArrowAt{527.97f, 52.91f};

// Returns null when the particle file gives no system. The slot then stays empty, and restart()
// accepts that, so a missing effect does not hold up the repair.
kiln::ParticleSystem* jet(kiln::Node* parent, const char* file, const Jet& j) {
    kiln::ParticleSystem* p = kiln::ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPosition(j.at.x * POSX(), j.at.y * POSY());
    p->setScale(j.scale.x, j.scale.y);
    parent->addChild(p);
    if (!j.running) p->stopSystem();
    return p;
}

void restart(kiln::ParticleSystem* p) {
    if (p) p->resetSystem();
}

} // namespace

kiln::Scene* Wrenly_Phase2_TruckRepair::createScene() {
    return makeScene<Wrenly_Phase2_TruckRepair>(kClassName);
}

// The order counts: buildLayout has to come before the first step, because driveIn at once runs
// actions on the bay, the truck and its wheels.
bool Wrenly_Phase2_TruckRepair::init() {
    whichLevel = 5;
    wantsUpdate_ = true; // the dialogue handshake
    if (!TagStepScene::init()) return false;
    // A cancelled touch ends as a lifted finger does: a held arrow lets go and the crane stops.
    letGoOnCancel();
    buildLayout();
    setAction(Step::DriveIn);
    return true;
}

kiln::Vec2 Wrenly_Phase2_TruckRepair::truckInBay() {
    return {kPoints.truckInBay.x * POSX(), kPoints.truckInBay.y * POSY()};
}
float Wrenly_Phase2_TruckRepair::hookAX() {
    return kHookAX * POSX();
}
float Wrenly_Phase2_TruckRepair::hookBX() {
    return kHookBX * POSX();
}
float Wrenly_Phase2_TruckRepair::hooksDownY() {
    return kPoints.hooksDown * POSY();
}
// Exactly kLift above the lower stop. BodyUp and BodyDown shift the body by the same kLift in the
// same time, which is what makes it look hung on the hooks; change one distance and the other has
// to follow.
float Wrenly_Phase2_TruckRepair::hooksUpY() {
    return kPoints.hooksDown * POSY() + kLift;
}

// The colour is the state here: live means that the current step wants this arrow held, while the
// arrow's tag tells whether a finger is holding it. Just the red channel is compared, so the live
// and the grey colour must differ in red.
bool Wrenly_Phase2_TruckRepair::isLive(const kiln::Sprite* arrow) {
    return arrow->color().r == kArrowLive.r;
}

kiln::Sprite* Wrenly_Phase2_TruckRepair::dialogueNode() const {
    return dialogueLayer ? dialogueLayer->dialogueNode : nullptr;
}

Wrenly_Phase2_TruckRepair::View Wrenly_Phase2_TruckRepair::view() const {
    return {dialogueLayer,  dialogueNode(), bgSprite,     truckSprite, truck,    waterBars,
            hookA[0].get(), panelSprite,    switchSprite, upArrow,     downArrow};
}

// Hint hand and sparkles are placed in this scene's space, but the parts sit deep inside the truck
// or the panel. The way through world space takes all parents' offsets and scales into account; a
// node without a parent gives its own position.
kiln::Vec2 Wrenly_Phase2_TruckRepair::inHub(const kiln::Node* node) const {
    const kiln::Node* parent = node->parent();
    return parent ? toNodeSpace(parent->toWorldSpace(node->position())) : node->position();
}

// A bounding box is measured in the parent's space, so the touch is converted there and not into
// the node itself. A node without a parent is never hit.
bool Wrenly_Phase2_TruckRepair::hits(const kiln::Node* node, kiln::Vec2 world) const {
    const kiln::Node* parent = node->parent();
    return parent && node->boundingBox().containsPoint(parent->toNodeSpace(world));
}

// Derived afresh from the marks at each call, so there is no second state to keep in step. The
// update is scheduled until the dialogue reaches state 3, which makes it the sign of the arrival.
// HoldDown and HoldUp last as long as the arrow is live, held or not. Moving is what remains when
// nothing waits for the player, for instance while the panel slides up.
Wrenly_Phase2_TruckRepair::Stage Wrenly_Phase2_TruckRepair::stage() const {
    if (truckSprite->positionX() > kiln::director().windowSize().width) return Stage::DrivenOff;
    if (isUpdateScheduled()) return Stage::Arrival;
    for (int handle : TruckParts::kHandles)
        if (truck.bodyParts[handle]->tag() == kTarget) return Stage::Shutters;
    if (switchSprite->tag() == kTarget) return Stage::SwitchOn;
    if (switchSprite->tag() == kClosing) return Stage::SwitchOff;
    if (isLive(downArrow)) return Stage::HoldDown;
    if (isLive(upArrow)) return Stage::HoldUp;
    if (truck.fan()->tag() == kTarget) return Stage::Fan;
    if (truck.pipeSpot()->tag() == kTarget) return Stage::Pipe;
    return Stage::Moving;
}

kiln::Vec2 Wrenly_Phase2_TruckRepair::stagePoint() const {
    auto centre = [](const kiln::Node* n) { return n->parent()->toWorldSpace(n->boundingBox().center()); };
    switch (stage()) {
    case Stage::Shutters:
        for (int handle : TruckParts::kHandles)
            if (truck.bodyParts[handle]->tag() == kTarget) return centre(truck.bodyParts[handle].get());
        break;
    case Stage::SwitchOn:
    case Stage::SwitchOff:
        return centre(switchSprite);
    case Stage::HoldDown:
        return centre(downArrow);
    case Stage::HoldUp:
        return centre(upArrow);
    case Stage::Fan:
        return centre(truck.fan());
    case Stage::Pipe: // its hit box is a square around its position
        return truck.pipeSpot()->parent()->toWorldSpace(truck.pipeSpot()->position());
    default:
        break;
    }
    // Stages with nothing to touch, such as Arrival and Moving, give the middle of the bay.
    return centre(bgSprite);
}

bool Wrenly_Phase2_TruckRepair::takesInput() const {
    return kiln::input().isEnabled() && gateOpen();
}

void Wrenly_Phase2_TruckRepair::buildLayout() {
    const kiln::Size window = kiln::director().windowSize();

    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer) {
        addChild(dialogueLayer, kDialogueZ);
        dialogueLayer->setPositionX((window.width - kBayEdge - sideOffset) * 0.5f);
    } else {
        kiln::log("Wrenly_Phase2_TruckRepair: the dialogue layer could not be built; this job cannot end");
    }

    // The bay; its two side walls are drawn over everything else.
    bgSprite =
        spriteAt(this, "p2_RepairBG_1.png", {window.width - kBayEdge - sideOffset, window.height * 0.5f}, 0);
    kiln::Sprite* left = spriteAt(bgSprite, "p2_RepairBG_2.png", {0, 0}, 0);
    left->setAnchor({0, 0});
    left->setGlobalZ(2);
    kiln::Sprite* right = spriteAt(bgSprite, "p2_RepairBG_3.png", {bgSprite->contentSize().width, 0}, 0);
    right->setAnchor({1, 0});
    right->setGlobalZ(2);

    truckSprite = TruckParts::createChassis();
    truckSprite->setPosition(kPoints.truckStart.x * POSX() - sideOffset, kPoints.truckStart.y * POSY());
    addChild(truckSprite, 0);
    TruckParts::addHeadLamp(truckSprite);
    truck.buildMachinery(truckSprite, TruckParts::kBrokenFan);
    // The jets hang on the machinery's base and the water bars on its pipe box, so buildMachinery
    // has to run before either is looked up.
    kiln::Sprite* machinery = truck.machineryParts[TruckParts::kBase].get();
    for (int j = 0; j < 5; ++j)
        waterJets[j] = jet(machinery, "waterWavePipe.plist", kWaterJets[j]);
    for (int j = 0; j < 2; ++j)
        oilJets[j] = jet(machinery, "OilWavePipe.plist", kOilJets[j]);
    truck.buildBody(truckSprite, true);
    truck.buildFront(truckSprite);
    truck.buildHoses();

    kiln::Sprite* pipes = truck.machineryParts[TruckParts::kPipeBox].get();
    for (int b = 0; b < 5; ++b) {
        kiln::Sprite* picture = kiln::Sprite::create(kWaterBars[b].picture);
        kiln::ProgressBar* bar = picture ? kiln::ProgressBar::create(picture) : nullptr;
        if (!bar) {
            kiln::log("Wrenly_Phase2_TruckRepair: water bar \"%s\" could not be built",
                      kWaterBars[b].picture);
            // The slot stays empty and waterFill passes over it, so the jet that this bar would
            // have started stays off as well.
            continue;
        }
        bar->setKind(kiln::ProgressKind::Bar);
        bar->setMidpoint(kWaterBars[b].midpoint);
        bar->setBarChangeRate(kWaterBars[b].rate);
        bar->setPercentage(0.f);
        bar->setPosition(kWaterBars[b].at.x * POSX(), kWaterBars[b].at.y * POSY());
        pipes->addChild(bar);
        waterBars[b] = bar;
    }

    // The crane's two hooks wait out of sight above the bay.
    for (auto* hook : {&hookA, &hookB}) {
        (*hook)[0] = spriteAt(this, "p2_Hook_1.png", {hookAX(), hooksUpY()}, 5);
        (*hook)[1] = sprite((*hook)[0].get(), "p2_Hook_2.png", kPulleyAt, 0);
        (*hook)[2] = sprite((*hook)[0].get(), "p2_Hook_3.png", kHookAt, 0);
    }
    // The loop hung both hooks at the first one's x; this moves the second to its own place.
    hookB[0]->setPositionX(hookBX());

    panelSprite = spriteAt(this, "p2_Panel.png", {window.width * 0.5f, kPoints.panelDown}, 5);
    // With the anchor on the bottom edge, panelDown = -200 puts that edge 200 px below the window
    // and panelUp = 0 sets it flush with the window's bottom.
    panelSprite->setAnchor({0.5f, 0.f});
    auto onPanel = [this](const char* picture, kiln::Vec2 at) {
        return spriteAt(panelSprite, picture, {at.x * POSX(), at.y * POSY() + kOnPanel}, 0);
    };
    switchSprite = onPanel("p2_Switch_0.png", kSwitchAt);
    lightSprite = onPanel("p2_Light_0.png", kLightAt);
    upArrow = onPanel("p2_Arrow_1.png", kUpArrowAt);
    upArrow->setColor(kArrowGrey);
    downArrow = onPanel("p2_Arrow_2.png", kDownArrowAt);
    downArrow->setColor(kArrowGrey);

    createMenuButton();
    createHintHand();
}

// Asks each frame until the dialogue reports state 3, then stops itself, so the shutter step
// starts once. That matters later: praiseFollowUp sets the state to 3 again, and a running update
// would start the shutters anew. Without a dialogue layer the wait does not end.
void Wrenly_Phase2_TruckRepair::update(float) {
    if (!dialogueLayer || dialogueLayer->dialogueState != 3) return;
    unscheduleUpdate();
    setAction(Step::Shutters);
}

// Starts a step and returns at once; what follows comes from a callback or a touch. The crane goes
// through four moves: hooks down empty, hooks up with the body, hooks down with the body, hooks up
// empty. Just the middle two give prepareCraneMove a body shift, +kLift and then -kLift, so the
// body ends at the height it began.
void Wrenly_Phase2_TruckRepair::setAction(Step step) {
    const kiln::Size window = kiln::director().windowSize();
    switch (step) {
    case Step::DriveIn:
        driveIn();
        break;
    case Step::Shutters:
        PlayVocal(this, "Tap on the mini shutters.mp3", 0.f);
        for (int handle : TruckParts::kHandles)
            truck.bodyParts[handle]->setTag(kTarget);
        setIndication(1);
        break;
    case Step::PanelUp:
        panelSprite->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(1.f, {window.width * 0.5f, kPoints.panelUp}), kiln::Callback::create([this] {
                PlayVocal(this, "Switch it on.mp3", 0.f);
                setIndication(2);
                // Tagged when the panel has arrived, not before, so a tap on the switch during the
                // slide does not start the crane step.
                switchSprite->setTag(kTarget);
            })));
        break;
    case Step::HooksDown:
        prepareCraneMove(hooksDownY(), kPulleyTurn, 0.f, [this] {
            // The hooks move just while the arrow is held, so the finger is still down when this
            // runs. The next step clears the arrow's tag, after which lifting the finger no longer
            // counts as a release and would leave the loop sound playing.
            kiln::audio().stopEffect(craneSoundId);
            PlaySFX("hook lock.mp3");
            setAction(Step::BodyUp);
        });
        setIndication(3);
        downArrow->setColor(kArrowLive);
        break;
    case Step::BodyUp:
        PlayVocal(this, "Remove the body of the truck to find the problem.mp3", 0.f);
        // Ends the hold that finished the last move. With the tag left at kTarget, lifting the
        // finger would call releaseArrow for the down arrow and pull the hint back to it, although
        // the up arrow is now the one to press.
        downArrow->setTag(kSpent);
        prepareCraneMove(hooksUpY(), -kPulleyTurn, kLift, [this] {
            kiln::audio().stopEffect(craneSoundId);
            setAction(Step::Fan);
        });
        setIndication(4);
        downArrow->setColor(kArrowGrey);
        upArrow->setColor(kArrowLive);
        break;
    case Step::Fan:
        PlayVocal(this, "Fix the broken fan.mp3", 0.f);
        upArrow->setTag(kSpent);
        upArrow->setColor(kArrowGrey);
        setIndication(5);
        truck.fan()->setTag(kTarget);
        isBannerAdHide = false;
        demoClass::Show_Banner();
        break;
    case Step::FanRuns: {
        kiln::Sprite* fan = truck.fan();
        fan->runAction(kiln::Sequence::create(
            kiln::Delay::create(2.f), kiln::RepeatForever::create(kiln::RotateBy::create(1.f, -180.f))));
        // The water starts 2 s into this step, which is 3.2 s of the hub's own time after the tap
        // on the pipe. The praise falls due at 2.2 s, so it comes before the BodyDown line that
        // waterFill leads to.
        fan->runAction(after(2.f, [this] { waterFill(); }));
        break;
    }
    case Step::BodyDown:
        prepareCraneMove(hooksDownY(), kPulleyTurn, -kLift, [this] {
            kiln::audio().stopEffect(craneSoundId);
            PlaySFX("hook put.mp3");
            setAction(Step::HooksUp);
        });
        PlayVocal(this, "Put the body back.mp3", 0.f);
        setIndication(3);
        downArrow->setColor(kArrowLive);
        break;
    case Step::HooksUp:
        downArrow->setTag(kSpent);
        prepareCraneMove(hooksUpY(), -kPulleyTurn, 0.f, [this] {
            kiln::audio().stopEffect(craneSoundId);
            setAction(Step::SwitchOff);
        });
        setIndication(4);
        downArrow->setColor(kArrowGrey);
        upArrow->setColor(kArrowLive);
        break;
    case Step::SwitchOff:
        PlayVocal(this, "Switch it off.mp3", 0.f);
        setIndication(2);
        upArrow->setTag(kSpent);
        upArrow->setColor(kArrowGrey);
        switchSprite->setTag(kClosing);
        isBannerAdHide = false;
        demoClass::Show_Banner();
        break;
    case Step::ShuttersDown:
        for (int handle : TruckParts::kHandles)
            truck.bodyParts[handle]->setTag(kClosing);
        for (int i = 0; i < TruckParts::kBody; ++i) {
            if (truck.bodyParts[i]->tag() != kClosing) continue;
            truck.bodyParts[i]->setTag(kSpent);
            kiln::Sprite* shutter = truck.bodyParts[i + TruckParts::kShutterAfterHandle].get();
            // tapShutter left the shutter at full scale with opacity 0, so opacity alone brings it
            // back.
            shutter->setOpacity(255);
            setParticle(inHub(shutter), 0.f, false);
        }
        AppreciationVocal();
        panelSprite->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(1.f, {window.width * 0.5f, kPoints.panelDown}), kiln::Delay::create(9.f)));
        setAction(Step::DriveOff);
        break;
    case Step::DriveOff:
        // The 1 s is the time the panel takes to slide down, so the truck sets off when the panel
        // is gone.
        runAction(after(1.f, [this] { driveOff(); }));
        break;
    case Step::ToTheFire: {
        kiln::Scene* drive = Wrenly_Phase2_BuildingFire::createScene();
        if (drive) {
            kiln::Scene* incoming = drive;
            if (auto* fade = TransitionRoundFade::create(1.f, drive)) incoming = fade;
            kiln::director().push(incoming);
        } else {
            kiln::log("Wrenly_Phase2_TruckRepair: the fire-fighting drive could not be built");
        }
        // Runs once the drive has popped (the covered hub is paused).
        truckSprite->runAction(kiln::Sequence::create(kiln::Delay::create(1.1f),
                                                      kiln::Callback::create([this] { endOfJob(); }),
                                                      kiln::Delay::create(0.5f)));
        break;
    }
    }
}

void Wrenly_Phase2_TruckRepair::driveIn() {
    const kiln::Size window = kiln::director().windowSize();
    PlaySFX("fire truck go.mp3");
    PlayVocal(this, "Fire truck has some problem its not operating well Its needs some repairing.mp3", 2.f);
    bgSprite->runAction(kiln::MoveTo::create(kDriveSeconds, {window.width * 0.5f, window.height * 0.5f}));
    if (dialogueLayer) dialogueLayer->runAction(kiln::MoveTo::create(kDriveSeconds, {0.f, 0.f}));
    truckSprite->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(kDriveSeconds, truckInBay()), kiln::Callback::create([this] {
            idleSoundId = kiln::audio().playEffect("fire truck idle.mp3", true);
            // Once the arrival lines are done (a Skip during the drive-in gets there first) the
            // dialogue waits for the end of the repair: resumed now, it would close the job.
            kiln::Sprite* node = dialogueNode();
            if (node && dialogueLayer->dialogueState != 3) node->resume();
        })));
    for (int w = 1; w < TruckParts::kFront; ++w)
        truck.frontParts[w]->runAction(kiln::RotateBy::create(kDriveSeconds, kWheelTurn));
}

// Moves the hint to the part that a step waits for; a number without a case just hides it. Case 1
// looks for the first part still tagged and falls back to part 0. That fallback is reached after
// the last shutter tap, where tapShutter hides the hand again straight away.
void Wrenly_Phase2_TruckRepair::setIndication(int n) {
    hideHand();
    kiln::Node* target = nullptr;
    float rotation = 0.f;
    switch (n) {
    case 1:
        target = truck.bodyParts[0].get();
        for (auto& part : truck.bodyParts)
            if (part->tag() == kTarget) {
                target = part.get();
                break;
            }
        break;
    case 2:
        target = switchSprite;
        rotation = -110.f;
        break;
    case 3:
        target = downArrow;
        rotation = -110.f;
        break;
    case 4:
        target = upArrow;
        rotation = -110.f;
        break;
    case 5:
        target = truck.fan();
        break;
    case 6:
        target = truck.pipeSpot();
        break;
    default:
        return; // parked
    }
    hintHand->setRotation(rotation);
    pulseHand(inHub(target));
}

// Queues one whole crane move and pauses it on the spot; holding an arrow lets it run and letting
// go pauses it, so several short holds add up to one move. The follow-up hangs on the first hook,
// and its extra 0.2 s lets the other nodes, which run for the same kCraneSeconds, finish before
// the next move is queued.
void Wrenly_Phase2_TruckRepair::prepareCraneMove(float hooksY, float pulleyTurn, float bodyDy,
                                                 std::function<void()> followUp) {
    hookA[0]->stopAllActions();
    hookB[0]->stopAllActions();
    hookA[0]->runAction(kiln::Sequence::create(kiln::MoveTo::create(kCraneSeconds, {hookAX(), hooksY}),
                                               kiln::Delay::create(0.2f),
                                               kiln::Callback::create(std::move(followUp))));
    hookA[0]->pause();
    hookB[0]->runAction(kiln::MoveTo::create(kCraneSeconds, {hookBX(), hooksY}));
    hookB[0]->pause();
    for (kiln::Sprite* pulley : {hookA[1].get(), hookB[1].get()}) {
        pulley->runAction(kiln::RotateBy::create(kCraneSeconds, pulleyTurn));
        pulley->pause();
    }
    if (bodyDy != 0.f) {
        for (kiln::Sprite* part : {truck.body(), truck.cabFront()}) {
            // The goal is counted from where the part stands now, so the move before must be
            // complete: a part caught halfway would end off its height by the missing distance.
            part->runAction(
                kiln::MoveTo::create(kCraneSeconds, {part->positionX(), part->positionY() + bodyDy}));
            part->pause();
        }
    }
}

// Has to list all the nodes that prepareCraneMove pauses; one left out would stay frozen while the
// others move. The body parts are in it for the empty hook moves too, where they have no move left
// to run.
std::array<kiln::Node*, 6> Wrenly_Phase2_TruckRepair::craneNodes() const {
    return {hookA[0].get(), hookB[0].get(), hookA[1].get(), hookB[1].get(), truck.body(), truck.cabFront()};
}

void Wrenly_Phase2_TruckRepair::resumeCraneMove() {
    for (kiln::Node* node : craneNodes())
        node->resume();
}

void Wrenly_Phase2_TruckRepair::pauseCraneMove() {
    for (kiln::Node* node : craneNodes())
        node->pause();
}

// Pauses the move instead of stopping it, so the next press goes on from the same height. The tag
// goes back to kSpent, which is what allows a new hold: onTouchesBegan turns down an arrow that is
// still tagged kTarget.
void Wrenly_Phase2_TruckRepair::releaseArrow(kiln::Sprite* arrow, int hint) {
    kiln::audio().stopEffect(craneSoundId);
    setIndication(hint);
    arrow->setTag(kSpent);
    pauseCraneMove();
}

// On an arrow the tag kTarget means held by a finger. On the switch, the handles, the fan and the
// pipe spot the same tag means waiting for a tap.
bool Wrenly_Phase2_TruckRepair::holdsPart() const {
    return (downArrow && downArrow->tag() == kTarget) || (upArrow && upArrow->tag() == kTarget);
}

bool Wrenly_Phase2_TruckRepair::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    const kiln::Vec2 world = touch->location();

    if (hits(switchSprite, world)) {
        hideHand();
        if (switchSprite->tag() == kTarget) {
            LightOnSound();
            switchSprite->setPicture("p2_Switch_1.png");
            lightSprite->setPicture("p2_Light_1.png");
            setAction(Step::HooksDown);
        } else if (switchSprite->tag() == kClosing) {
            LightOffSound();
            switchSprite->setPicture("p2_Switch_0.png");
            lightSprite->setPicture("p2_Light_0.png");
            setAction(Step::ShuttersDown);
        }
        // Set after setAction, which works because neither step started here tags the switch in
        // the same call. A step that did so would have its tag overwritten by this line.
        switchSprite->setTag(kSpent);
        return true;
    }
    // A second finger on the arrow that is held is not taken: its loop sound would take the place
    // of the first one's, which then could never be stopped, and its release would end the hold.
    if (isLive(downArrow) && hits(downArrow, world)) {
        if (downArrow->tag() == kTarget) return false;
        // The banner stays away from the first hold down until the body is up, and again until the
        // empty hooks are up; the Fan and SwitchOff steps bring it back. The up arrow need not
        // hide it, as each of its steps follows a down step.
        isBannerAdHide = true;
        demoClass::Hide_Banner();
        TapSound();
        craneSoundId = kiln::audio().playEffect("crane up down.mp3", true);
        hideHand();
        downArrow->setTag(kTarget);
        resumeCraneMove();
        return true;
    }
    if (isLive(upArrow) && hits(upArrow, world)) {
        if (upArrow->tag() == kTarget) return false;
        TapSound();
        craneSoundId = kiln::audio().playEffect("crane up down.mp3", true);
        hideHand();
        upArrow->setTag(kTarget);
        resumeCraneMove();
        return true;
    }
    kiln::Sprite* fan = truck.fan();
    if (fan->tag() == kTarget && hits(fan, world)) {
        TapSound();
        hideHand();
        fan->setTag(kSpent);
        pushRepair(Wrenly_Phase2_FanRepair::createScene());
        setParticle(touchPoint, 1.5f, false);
        // The wait of 1.2 s is longer than the 1 s fade of pushRepair, so the follow-up cannot
        // fall due before the close-up covers the hub. A covered hub is paused, and the rest of
        // the wait runs after the return. The praise comes 1 s after the new picture of the fan.
        runAction(kiln::Sequence::create(
            kiln::Delay::create(1.2f), kiln::Callback::create([this] { fanFollowUp(); }),
            kiln::Delay::create(1.f), kiln::Callback::create([this] { praiseFollowUp(); })));
        return true;
    }
    kiln::Sprite* spot = truck.pipeSpot();
    const kiln::Vec2 inMachinery = spot->parent()->toNodeSpace(world);
    const kiln::Rect spotBox{spot->positionX() - kPipeSpotBox * 0.5f, spot->positionY() - kPipeSpotBox * 0.5f,
                             kPipeSpotBox, kPipeSpotBox};
    if (spot->tag() == kTarget && spotBox.containsPoint(inMachinery)) {
        TapSound();
        hideHand();
        spot->setTag(kSpent);
        pushRepair(Wrenly_Phase2_PipeRepair::createScene());
        setParticle(touchPoint, 1.5f, false);
        runAction(kiln::Sequence::create(
            kiln::Delay::create(1.2f), kiln::Callback::create([this] { setAction(Step::FanRuns); }),
            kiln::Delay::create(1.f), kiln::Callback::create([this] { praiseFollowUp(); })));
        return true;
    }
    for (int i = 0; i < TruckParts::kBody; ++i)
        if (truck.bodyParts[i]->tag() == kTarget && hits(truck.bodyParts[i].get(), world)) tapShutter(i);
    return true;
}

// Takes its own tag off first and then looks for others, so the last of the handles, in whatever
// order they are tapped, finds none left and brings up the panel, once.
void Wrenly_Phase2_TruckRepair::tapShutter(int index) {
    PlaySFX("shutter tap.mp3");
    setParticle(touchPoint, 0.f, false);
    truck.bodyParts[index]->setTag(kSpent);
    // The shutter rolls up towards its top edge and is gone.
    truck.bodyParts[index + TruckParts::kShutterAfterHandle]->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.4f, 1.f, 0.f), kiln::FadeTo::create(0.f, 0),
                               kiln::ScaleTo::create(0.f, 1.f)));
    setIndication(1);
    for (auto& part : truck.bodyParts)
        if (part->tag() == kTarget) return;
    AppreciationVocal();
    hideHand();
    setAction(Step::PanelUp);
}

// A scene that could not be built is logged and nothing more. The caller queues its follow-ups
// regardless, so the job goes on as if the repair had been done. Without the fade the close-up is
// pushed directly.
void Wrenly_Phase2_TruckRepair::pushRepair(kiln::Scene* scene) {
    if (!scene) {
        kiln::log("Wrenly_Phase2_TruckRepair: the repair close-up could not be built");
        return;
    }
    kiln::Scene* incoming = scene;
    if (auto* fade = kiln::FadeTransition::create(1.f, scene)) incoming = fade;
    kiln::director().push(incoming);
}

void Wrenly_Phase2_TruckRepair::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    const kiln::Vec2 world = touch->location();
    // This goes by the colour, so a finger that slides off a live arrow lets go of it. Sliding
    // back on does not take hold again, as just a new touch resumes the crane. At most one arrow
    // is live at a time, so the two checks do not compete.
    if (isLive(downArrow) && !hits(downArrow, world)) {
        releaseArrow(downArrow, 3);
        return;
    }
    if (hits(upArrow, world)) return;
    if (isLive(upArrow)) releaseArrow(upArrow, 4);
}

void Wrenly_Phase2_TruckRepair::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    // This goes by the tag, not the colour. When a move has ended under the finger, the new step
    // has already cleared the tag, and lifting the finger leaves that step's hint alone.
    if (downArrow->tag() == kTarget) releaseArrow(downArrow, 3);
    if (upArrow->tag() == kTarget) releaseArrow(upArrow, 4);
    TagStepScene::onTouchesEnded(touch, event);
}

// Runs after the return from the fan's close-up. The pipe spot is tagged here and not earlier, so
// the two repairs can be done in this order alone.
void Wrenly_Phase2_TruckRepair::fanFollowUp() {
    truck.fan()->setPicture(TruckParts::kRepairedFan);
    setIndication(6);
    truck.pipeSpot()->setTag(kTarget);
}

void Wrenly_Phase2_TruckRepair::praiseFollowUp() {
    AppreciationVocal();
    // The returning scene let the dialogue run; it waits again for the end of the repair.
    if (kiln::Sprite* node = dialogueNode()) node->pause();
    if (dialogueLayer) dialogueLayer->dialogueState = 3;
}

// The table pairs bar b with the jet it feeds; bar 3 feeds none and just fills. BodyDown begins at
// once, while the bars are still filling, so the player can already press the arrow during the
// 1.45 s the water takes.
void Wrenly_Phase2_TruckRepair::waterFill() {
    PlaySFX("water come repairing part.mp3");
    // Each bar fills after its wait; the jet it feeds starts when it is full.
    kiln::ParticleSystem* fed[5] = {oilJets[1].get(), waterJets[4].get(), waterJets[3].get(), nullptr,
                                    waterJets[2].get()};
    for (int b = 0; b < 5; ++b) {
        if (!waterBars[b]) continue;
        std::vector<kiln::Action*> fill;
        if (kFillDelay[b] > 0.f) fill.push_back(kiln::Delay::create(kFillDelay[b]));
        fill.push_back(kiln::ProgressTo::create(kFillSeconds[b], 100.f));
        if (kiln::ParticleSystem* next = fed[b])
            fill.push_back(kiln::Callback::create([next] { restart(next); }));
        waterBars[b]->runAction(kiln::Sequence::create(fill));
    }
    setAction(Step::BodyDown);
}

void Wrenly_Phase2_TruckRepair::driveOff() {
    const kiln::Size window = kiln::director().windowSize();
    PlayVocal(this, "The trunk is completely ready to roll.mp3", 0.f);
    kiln::audio().stopEffect(idleSoundId);
    PlaySFX("fire truck go.mp3");
    if (dialogueLayer)
        dialogueLayer->runAction(kiln::MoveTo::create(kDriveSeconds, {-0.5f * window.width, 0.f}));
    bgSprite->runAction(kiln::MoveTo::create(kDriveSeconds, {sideOffset + kBayEdge, window.height * 0.5f}));
    truckSprite->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(kDriveSeconds,
                             {window.width + kPoints.truckAway + sideOffset, kPoints.truckStart.y * POSY()}),
        kiln::Callback::create([this] { setAction(Step::ToTheFire); })));
    for (int w = 1; w < TruckParts::kFront; ++w)
        truck.frontParts[w]->runAction(kiln::RotateBy::create(kDriveSeconds, kWheelTurn));
}

// Lets the dialogue run on, which closes the job, and puts layer and bay back in the middle, from
// where driveOff had slid them to the left. The truck stays beyond the right edge, which stage()
// reports as DrivenOff.
void Wrenly_Phase2_TruckRepair::endOfJob() {
    const kiln::Size window = kiln::director().windowSize();
    if (kiln::Sprite* node = dialogueNode()) node->resume();
    if (dialogueLayer) dialogueLayer->setPosition(0.f, 0.f);
    bgSprite->setPosition(window.width * 0.5f, window.height * 0.5f);
}
