/*
 * Runs two cleaning steps built alike: a tool slides in, a touch picks it up, each drag move wears
 * down the first mark it meets, and a release sends it home. The scene holds the shared state
 * (touch point, drag mode, stage, loop sound), and this code changes it as steps begin and end.
 * Vaccum_In starts the chain; vacuumDone leads through Vaccum_Out to SkrubView_In, and broomDone
 * leads through SkrubView_Out to the pop. A tool's opacity tells whether it can be taken, and a
 * mark's opacity is the dirt left on it. Callbacks capture this object, so it must outlive the
 * actions it starts.
 */
#include "jobs/fridge/FridgeCleaning.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

using Frame = Wrenly_Phase1_View4;

// The offsets that keep the tools out of sight: the machine to the right, the pipe below, the
// broom to the left. The create methods add them and the slides take them off again, so each value
// serves both places.
constexpr float kMachineAway = 1000.f;
constexpr float kPipeAway = 500.f;
constexpr float kBroomAway = 500.f;
constexpr kiln::Vec2 kVacuumDustAt{172, 198};
constexpr kiln::Size kSuction{100, 80};
constexpr float kBroomLift = 50.f;
constexpr std::uint8_t kMarkStep = 5;
// At 61 or more a mark loses 5 per move; below that it is cleared in one go. A mark at 66 goes to
// 61, 56 and then 0, so the subtraction cannot wrap below zero.
constexpr std::uint8_t kMarkNearlyClean = 61;
// The lowest value the steps of 5 leave is 56, so this limit still accepts a nearly finished mark
// and passes over one already at 0.
constexpr std::uint8_t kMarkWorked = 51;

// Takes layer units, so callers convert with designPoint first. Without a hint overlay it does
// nothing.
void hintBetween(HintAnimation* hint, float delay, kiln::Vec2 from, kiln::Vec2 to, int seconds) {
    if (hint) hint->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, -1, seconds);
}

} // namespace

FridgeCleaning::FridgeCleaning(Wrenly_Phase1_View4* scene) : scene_(scene) {
    createVacuum();
    createBroom();
}

void FridgeCleaning::createVacuum() {
    vacuumMachine_ = Frame::sprite(scene_, "Ph1_V4_Vaccum_Machine.png",
                                   {Frame::kMachineAt.x + kMachineAway, Frame::kMachineAt.y}, 5);
    vacuumMachine_->setScale(POSX(), POSY());
    vacuumPipe_ = Frame::sprite(scene_, "Ph1_V4_Vaccum_Pipe.png",
                                {Frame::kVacuumPipeAt.x, Frame::kVacuumPipeAt.y - kPipeAway}, 10);
    vacuumPipe_->setScale(POSX(), POSY());
    // The sprite hangs from a point 85% up its height, so when its position is set to the finger,
    // the upper end with the mouth stays near the finger and the rest trails below.
    vacuumPipe_->setAnchor({0.5f, 0.85f});
    vacuumPipe_->setOpacity(Frame::OpacityLive);
    for (std::size_t i = 0; i < machineDust_.size(); ++i) {
        machineDust_[i] = Frame::sprite(scene_, "Ph1_V4_Vacum_Dust_" + std::to_string(i + 1) + ".png",
                                        Frame::kMachineDustAt[i], 1);
        machineDust_[i]->setScale(POSX(), POSY());
        machineDust_[i]->setOpacity(Frame::OpacityLive);
    }
    vacuumDust_ = kiln::ParticleSystem::create("VaccumParticle1.plist");
    // The particle system may be null, so each use tests it; the step still works without the dust
    // effect.
    if (vacuumDust_) {
        vacuumDust_->setPosition(designPoint(kVacuumDustAt.x, kVacuumDustAt.y - kPipeAway));
        scene_->addChild(vacuumDust_, 7);
    }
}

void FridgeCleaning::createBroom() {
    broom_ =
        Frame::sprite(scene_, "Ph1_V4_Skrub.png", {Frame::kBroomAt.x - kBroomAway, Frame::kBroomAt.y}, 10);
    broom_->setScale(POSX(), POSY());
    // Held 20% up its height; kBroomLift then sets that point 50 above the finger.
    broom_->setAnchor({0.5f, 0.2f});
    broom_->setOpacity(Frame::OpacityLive);
    broomDust_ = kiln::ParticleSystem::create("groomDustParticle.plist");
    if (broomDust_) {
        // A child of the broom, placed in the broom's own coordinates, so it follows without a
        // counterpart to placeVacuumDust. Its order of -1 draws it behind the broom.
        broomDust_->setPosition(broom_->contentSize().width / 2, 250.f);
        broom_->addChild(broomDust_, -1);
        broomDust_->stopSystem();
    }
    for (std::size_t i = 0; i < broomDirt_.size(); ++i) {
        broomDirt_[i] =
            Frame::sprite(scene_, i < 2 ? "Ph1_V4_Vaccume_Skrub_2.png" : "Ph1_V4_Vaccume_Skrub_1.png",
                          Frame::kBroomDirtAt[i], 2);
        broomDirt_[i]->setScale(POSX(), POSY());
        broomDirt_[i]->setOpacity(Frame::OpacityLive);
    }
}

// ---- Vacuum ------------------------------------------------------------------------------------

void FridgeCleaning::Vaccum_In() {
    vacuumIn_ = true;
    vacuumMachine_->stopAllActions();
    // MoveBy is relative, so the machine is first put at its start point.
    vacuumMachine_->setPosition(designPoint(Frame::kMachineAt.x + kMachineAway, Frame::kMachineAt.y));
    vacuumMachine_->runAction(kiln::MoveBy::create(0.3f, {-kMachineAway, 0}));
    vacuumPipe_->stopAllActions();
    // The pipe rises once the machine has stopped, so the hint and the voice come 0.6 s after the
    // call. The dust below uses the same delay and distance to stay with the pipe.
    vacuumPipe_->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway}), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kPoints.vacuumHint.from),
                        designPoint(Frame::kPoints.vacuumHint.to), 2);
            scene_->voice("Use the vaccume clener to remove the dust settled on the machines.mp3");
        })));
    if (vacuumDust_) {
        vacuumDust_->stopAllActions();
        vacuumDust_->stopSystem();
        vacuumDust_->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway})));
    }
}

void FridgeCleaning::Vaccum_Out() {
    vacuumIn_ = false;
    kiln::audio().stopEffect(scene_->loopSoundId);
    vacuumMachine_->stopAllActions();
    // The reverse of the entry: the pipe drops at once and the machine leaves 0.3 s later. The
    // slides are relative, so vacuumDone brings the pipe home before it calls this.
    vacuumMachine_->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {kMachineAway, 0})));
    vacuumPipe_->stopAllActions();
    vacuumPipe_->runAction(kiln::MoveBy::create(0.3f, {0, -kPipeAway}));
    if (vacuumDust_) {
        vacuumDust_->stopAllActions();
        vacuumDust_->stopSystem();
        vacuumDust_->runAction(kiln::MoveBy::create(0.3f, {0, -kPipeAway}));
    }
}

// Keeps the dust 4 right of and 128 above the pipe's position. vacuumDone and releaseVacuum repeat
// these two numbers in their MoveTo targets, so all three must change together.
void FridgeCleaning::placeVacuumDust() {
    if (vacuumDust_)
        vacuumDust_->setPosition(vacuumPipe_->positionX() + 4.f * POSX(),
                                 vacuumPipe_->positionY() + 128.f * POSY());
}

// The pipe's mouth: 100 x 80 above the top-left corner of the pipe's box.
kiln::Rect FridgeCleaning::suctionArea() const {
    // A pipe box with its left edge at 200 and its top at 400 gives an area from 200 to 300 across
    // and 400 to 480 up. The box moves with the pipe, so the pipe must be placed before this is
    // asked.
    const kiln::Rect box = vacuumPipe_->boundingBox();
    return {box.minX(), box.maxY(), kSuction.width, kSuction.height};
}

void FridgeCleaning::vacuumTouch() {
    // OpacityUsed, set below, marks the pipe as taken, so another touch is refused during the drag
    // and the glide home.
    if (!scene_->touchIn(vacuumPipe_) || vacuumPipe_->opacity() != Frame::OpacityLive) return;
    PickSound();
    scene_->hideHint();
    vacuumMachine_->stopAllActions();
    vacuumMachine_->setPosition(designPoint(Frame::kMachineAt));
    // The two moves cancel out, so the machine shakes around kMachineAt without drifting. At 0.2 s
    // a round the largest 32-bit count lasts about 27 years; in practice stopAllActions ends it.
    vacuumMachine_->runAction(kiln::Repeat::create(
        kiln::Sequence::create(kiln::MoveBy::create(0.1f, {-2, -2}), kiln::MoveBy::create(0.1f, {2, 2})),
        4294967295u));
    vacuumPipe_->stopAllActions();
    vacuumPipe_->setOpacity(Frame::OpacityUsed);
    vacuumPipe_->setPosition(scene_->touchPoint);
    if (vacuumDust_) vacuumDust_->resetSystem();
    placeVacuumDust();
    // The id is kept on the scene because releaseVacuum, vacuumDone and Vaccum_Out all need it to
    // stop the loop.
    scene_->loopSoundId = kiln::audio().playEffect("vaccume cleaner.mp3", true);
    scene_->touchMode = Frame::Drag::VacuumPipe;
    scene_->Hide_Setting();
}

void FridgeCleaning::dragVacuum() {
    // Above the ceiling only x follows the finger: the pipe slides sideways at its last height.
    if (scene_->touchPoint.y < Frame::kPipeCeiling * POSY()) vacuumPipe_->setPositionY(scene_->touchPoint.y);
    vacuumPipe_->setPositionX(scene_->touchPoint.x);
    placeVacuumDust();
    const kiln::Rect area = suctionArea();
    int worked = -1;
    // The search ends at the first match, so one move works on one mark even when the area covers
    // both.
    for (std::size_t i = 0; i < machineDust_.size() && worked < 0; ++i)
        if (area.intersectsRect(machineDust_[i]->boundingBox()) && machineDust_[i]->opacity() >= kMarkWorked)
            worked = static_cast<int>(i);
    if (worked < 0) return;
    kiln::Sprite* mark = machineDust_[static_cast<std::size_t>(worked)];
    if (mark->opacity() >= kMarkNearlyClean) {
        mark->setOpacity(static_cast<std::uint8_t>(mark->opacity() - kMarkStep));
        return;
    }
    mark->stopAllActions();
    mark->setOpacity(0);
    // Runs only after a mark has been cleared; the last one to reach 0 ends the step.
    for (kiln::Sprite* d : machineDust_)
        if (d->opacity() != 0) return;
    vacuumDone(worked);
}

// The pipe keeps OpacityUsed here, so it cannot be picked up again once the marks are gone. Touch
// is off for the 0.3 s it takes to glide home.
void FridgeCleaning::vacuumDone(int mark) {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->DisableTouch();
    kiln::audio().stopEffect(scene_->loopSoundId);
    vacuumPipe_->stopAllActions();
    vacuumPipe_->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kVacuumPipeAt)), kiln::Callback::create([this] {
            Vaccum_Out();
            scene_->EnableTouch();
        })));
    if (vacuumDust_)
        vacuumDust_->runAction(kiln::MoveTo::create(
            0.3f, designPoint(Frame::kVacuumPipeAt.x + 4, Frame::kVacuumPipeAt.y + 128)));
    const kiln::Vec2 at = machineDust_[static_cast<std::size_t>(mark)]->position();
    // Runs on the scene, not on the pipe, because Vaccum_Out stops the pipe's actions after 0.3 s
    // and would cancel it. The stage changes just before the broom comes in.
    scene_->runAction(after(1.f, [this, at] {
        scene_->sparkleAt(at);
        AppreciationVocal();
        scene_->stage = Frame::Stage::Broom;
        SkrubView_In();
    }));
}

// The marks keep the opacity they have reached, so the next pick-up carries on from there.
void FridgeCleaning::releaseVacuum() {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    kiln::audio().stopEffect(scene_->loopSoundId);
    vacuumPipe_->stopAllActions();
    // The fade comes last, so the pipe stays marked as used until it is home and its hint has been
    // asked for.
    vacuumPipe_->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kVacuumPipeAt)), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kPoints.vacuumHint.from),
                        designPoint(Frame::kPoints.vacuumHint.to), 2);
        }),
        kiln::FadeIn::create(0.1f)));
    if (vacuumDust_) {
        vacuumDust_->stopSystem();
        vacuumDust_->runAction(kiln::MoveTo::create(
            0.3f, designPoint(Frame::kVacuumPipeAt.x + 4, Frame::kVacuumPipeAt.y + 128)));
    }
    vacuumMachine_->stopAllActions();
    // The shake can be cut off up to 2 units from its start, so the position is set again.
    vacuumMachine_->setPosition(designPoint(Frame::kMachineAt));
}

// ---- Broom ---------------------------------------------------------------------------------------

void FridgeCleaning::SkrubView_In() {
    broomIn_ = true;
    broom_->stopAllActions();
    // The hint and the voice are asked for 0.8 s after the call: 0.3 s of slide and a 0.5 s pause.
    broom_->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, {kBroomAway, 0}),
                                             kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                                 hintBetween(scene_->hintOverlay, 0.5f,
                                                             designPoint(Frame::kPoints.broomHint.from),
                                                             designPoint(Frame::kPoints.broomHint.to), 2);
                                                 scene_->voice("With the help of broom  wipe the dirt.mp3");
                                             })));
}

void FridgeCleaning::SkrubView_Out() {
    broomIn_ = false;
    broom_->stopAllActions();
    // The fade starts 2.3 s after the call and the pop follows at 2.8 s. broomDone calls this 0.3
    // s after the last mark, so its praise at 1 s is heard well before the scene goes.
    broom_->runAction(
        kiln::Sequence::create(kiln::MoveBy::create(0.3f, {-kBroomAway, 0}), kiln::Delay::create(2.f),
                               kiln::Callback::create([this] { scene_->Black_Transition_IN(); }),
                               kiln::Delay::create(0.5f), kiln::Callback::create([] { Frame::popPlain(); })));
}

void FridgeCleaning::broomPickUp() {
    if (!scene_->touchIn(broom_) || broom_->opacity() != Frame::OpacityLive) return;
    PickSound();
    scene_->hideHint();
    // Also cancels a hint still waiting in releaseBroom's sequence.
    broom_->stopAllActions();
    broom_->setOpacity(Frame::OpacityUsed);
    broom_->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kBroomLift);
    scene_->touchMode = Frame::Drag::Broom;
    scene_->Hide_Setting();
}

void FridgeCleaning::dragBroom() {
    broom_->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kBroomLift);
    const kiln::Rect box = broom_->boundingBox();
    int worked = -1;
    for (std::size_t i = 0; i < broomDirt_.size() && worked < 0; ++i)
        if (broomDirt_[i]->boundingBox().intersectsRect(box)) worked = static_cast<int>(i);
    // The dust system's own state says whether brushing is on; without a dust system this is false
    // on each move.
    const bool brushing = broomDust_ && broomDust_->isActive();
    const auto stopBrushing = [this] {
        if (broomDust_) broomDust_->stopSystem();
        broom_->stopActionByTag(Frame::kBrushTag);
    };
    if (worked < 0) {
        if (brushing) stopBrushing();
        return;
    }
    kiln::Sprite* mark = broomDirt_[static_cast<std::size_t>(worked)];
    // The brushing starts with the dust; a second one beside a running one would only stack up.
    if (!brushing) {
        if (broomDust_) broomDust_->resetSystem();
        // The tag check keeps a single animation running when `brushing` is false though the
        // animation has already started.
        if (!broom_->getActionByTag(Frame::kBrushTag)) {
            kiln::Action* brush = kiln::RepeatForever::create(kiln::Animate::create(
                kiln::Animation::create({"Ph1_V4_Skrub_2.png", "Ph1_V4_Skrub.png"}, 0.1f)));
            brush->setTag(Frame::kBrushTag);
            broom_->runAction(brush);
        }
    }
    if (mark->opacity() >= kMarkNearlyClean) {
        mark->setOpacity(static_cast<std::uint8_t>(mark->opacity() - kMarkStep));
        // A 1 s delay on the background limits the sound: while it runs no new one starts, so
        // quick moves do not restart it each time.
        if (Frame::idle(scene_->background)) {
            scene_->background->runAction(kiln::Delay::create(1.f));
            kiln::audio().stopEffect(scene_->loopSoundId);
            scene_->loopSoundId = PlaySFX("Brush clean.mp3");
        }
        return;
    }
    // A cleared mark ends the brushing; the next move over dirt starts it again.
    stopBrushing();
    mark->stopAllActions();
    mark->setOpacity(0);
    for (std::size_t i = 0; i < 4; ++i)
        if (broomDirt_[i]->opacity() != 0) return;
    broomDone(worked);
}

void FridgeCleaning::broomDone(int mark) {
    // The check in dragBroom covers the first four marks, so the fifth may still show and is
    // cleared here with the rest.
    for (kiln::Sprite* d : broomDirt_)
        d->setOpacity(0);
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->DisableTouch();
    kiln::audio().stopEffect(scene_->loopSoundId);
    if (broomDust_) broomDust_->stopSystem();
    broom_->stopAllActions();
    broom_->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(Frame::kBroomAt)),
                                             kiln::Callback::create([this] {
                                                 SkrubView_Out();
                                                 scene_->EnableTouch();
                                             })));
    // The position is copied now, so the callback needs no index.
    const kiln::Vec2 at = broomDirt_[static_cast<std::size_t>(mark)]->position();
    scene_->runAction(after(1.f, [this, at] {
        scene_->sparkleAt(at);
        AppreciationVocal();
        scene_->stage = Frame::Stage::Done;
    }));
}

void FridgeCleaning::releaseBroom() {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    if (broomDust_) broomDust_->stopSystem();
    broom_->stopAllActions();
    // The fade comes before the pause, so the broom can be taken again while the hint is still
    // waiting.
    broom_->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kBroomAt)), kiln::FadeIn::create(0.1f),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 0.5f, designPoint(Frame::kPoints.broomHint.from),
                        designPoint(Frame::kPoints.broomHint.to), 2);
        })));
}
