// The back panel's last two steps: the vacuum cleaner's pipe drawn over two dust marks (stage 13),
// then the broom over five dirt marks (stage 14). Each working move takes 5 from a mark; the broom's
// exit fades the scene to black and pops it.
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

// These three distances are how far from their working places the machine, the pipe and the broom
// wait: the machine is built at x 862 + 1000 = 1862, the pipe at y 85 - 500 = -415 and the broom
// at x 88 - 500 = -412. The slides in and out use the same constants, so a change here alters
// both.
constexpr float kMachineAway = 1000.f;
constexpr float kPipeAway = 500.f;
constexpr float kBroomAway = 500.f;
constexpr kiln::Vec2 kVacuumDustAt{172, 198};
constexpr kiln::Size kSuction{100, 80};
constexpr float kBroomLift = 50.f;
// A mark loses 5 while its opacity is 61 or more; the next move over it sets it straight to 0. So
// 61 goes to 56, then to 0, and a mark at 255 takes 39 steps down to 60 and is cleared by the
// 40th. As a step starts at 61 or above, the unsigned value cannot wrap.
constexpr std::uint8_t kMarkStep = 5;
constexpr std::uint8_t kMarkNearlyClean = 61;
// The vacuum passes over a mark below this. A step leaves at least 56, so a half-worked mark is
// still found, while a cleared one, at 0, is not.
constexpr std::uint8_t kMarkWorked = 51;

void hintBetween(HintAnimation* hint, float delay, kiln::Vec2 from, kiln::Vec2 to, int seconds) {
    if (hint) hint->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, -1, seconds);
}

} // namespace

// Builds the vacuum away from its working place; Vaccum_In brings it into view. The dust marks lie
// at z 1, under the machine at 5, the dust effect at 7 and the pipe at 10.
void Wrenly_Phase1_View4::Create_Vaccum() {
    vacuumMachine = sprite(this, "Ph1_V4_Vaccum_Machine.png", {kMachineAt.x + kMachineAway, kMachineAt.y}, 5);
    vacuumMachine->setScale(POSX(), POSY());
    vacuumPipe = sprite(this, "Ph1_V4_Vaccum_Pipe.png", {kVacuumPipeAt.x, kVacuumPipeAt.y - kPipeAway}, 10);
    vacuumPipe->setScale(POSX(), POSY());
    // The anchor is 85 % of the way up the picture, so the position given to the pipe, the
    // finger's during a drag, is a point near its top end.
    vacuumPipe->setAnchor({0.5f, 0.85f});
    vacuumPipe->setOpacity(OpacityLive);
    for (std::size_t i = 0; i < machineDust.size(); ++i) {
        machineDust[i] =
            sprite(this, "Ph1_V4_Vacum_Dust_" + std::to_string(i + 1) + ".png", kMachineDustAt[i], 1);
        machineDust[i]->setScale(POSX(), POSY());
        machineDust[i]->setOpacity(OpacityLive);
    }
    // The effect can be null, so its uses test the pointer. It is a child of the scene and does
    // not follow the pipe by itself: placeVacuumDust has to move it along.
    vacuumDust = kiln::ParticleSystem::create("VaccumParticle1.plist");
    if (vacuumDust) {
        vacuumDust->setPosition(designPoint(kVacuumDustAt.x, kVacuumDustAt.y - kPipeAway));
        addChild(vacuumDust, 7);
    }
}

void Wrenly_Phase1_View4::Create_SkrubView() {
    broom = sprite(this, "Ph1_V4_Skrub.png", {kBroomAt.x - kBroomAway, kBroomAt.y}, 10);
    broom->setScale(POSX(), POSY());
    broom->setAnchor({0.5f, 0.2f});
    broom->setOpacity(OpacityLive);
    broomDust = kiln::ParticleSystem::create("groomDustParticle.plist");
    if (broomDust) {
        // Unlike the vacuum's dust, this effect is a child of the broom, so its place is given in
        // the broom's own space and it travels with the broom.
        broomDust->setPosition(broom->contentSize().width / 2, 250.f);
        broom->addChild(broomDust, -1);
        broomDust->stopSystem();
    }
    for (std::size_t i = 0; i < broomDirt.size(); ++i) {
        broomDirt[i] = sprite(this, i < 2 ? "Ph1_V4_Vaccume_Skrub_2.png" : "Ph1_V4_Vaccume_Skrub_1.png",
                              kBroomDirtAt[i], 2);
        broomDirt[i]->setScale(POSX(), POSY());
        broomDirt[i]->setOpacity(OpacityLive);
    }
}

// ---- Vacuum ------------------------------------------------------------------------------------

void Wrenly_Phase1_View4::Vaccum_In() {
    vacuumIn = true;
    vacuumMachine->stopAllActions();
    // MoveBy is relative, so the machine is first put at its waiting place; otherwise an action
    // stopped halfway would shift where the slide ends.
    vacuumMachine->setPosition(designPoint(kMachineAt.x + kMachineAway, kMachineAt.y));
    vacuumMachine->runAction(kiln::MoveBy::create(0.3f, {-kMachineAway, 0}));
    vacuumPipe->stopAllActions();
    // The pipe starts when the machine's slide of 0.3 s is over, and the hint and voice follow
    // once it has arrived, at 0.6 s.
    vacuumPipe->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway}), kiln::Callback::create([this] {
            hintBetween(hintOverlay, 1.f, designPoint(kStepPoints.vacuumHint.from),
                        designPoint(kStepPoints.vacuumHint.to), 2);
            voice("Use the vaccume clener to remove the dust settled on the machines.mp3");
        })));
    if (vacuumDust) {
        vacuumDust->stopAllActions();
        vacuumDust->stopSystem();
        vacuumDust->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway})));
    }
}

void Wrenly_Phase1_View4::Vaccum_Out() {
    vacuumIn = false;
    kiln::audio().stopEffect(loopSoundId);
    vacuumMachine->stopAllActions();
    vacuumMachine->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {kMachineAway, 0})));
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::MoveBy::create(0.3f, {0, -kPipeAway}));
    if (vacuumDust) {
        vacuumDust->stopAllActions();
        vacuumDust->stopSystem();
        vacuumDust->runAction(kiln::MoveBy::create(0.3f, {0, -kPipeAway}));
    }
}

// Reads the pipe's position, so it must run after the pipe has been moved, as vacuumTouch and
// dragVacuum do.
void Wrenly_Phase1_View4::placeVacuumDust() {
    if (vacuumDust)
        vacuumDust->setPosition(vacuumPipe->positionX() + 4.f * POSX(),
                                vacuumPipe->positionY() + 128.f * POSY());
}

// The pipe's mouth: 100 x 80 above the top-left corner of the pipe's box.
kiln::Rect Wrenly_Phase1_View4::suctionArea() const {
    // The size is in window units and is not scaled. A pipe box with its left edge at 100 and its
    // top at 300 gives an area from 100 to 200 across and from 300 to 380 up.
    const kiln::Rect box = vacuumPipe->boundingBox();
    return {box.minX(), box.maxY(), kSuction.width, kSuction.height};
}

void Wrenly_Phase1_View4::vacuumTouch() {
    // The pipe's opacity is also its state: OpacityLive means it may be taken up, OpacityUsed that
    // it is held or on its way home. Until releaseVacuum's fade-in has run, a new touch is
    // therefore refused.
    if (!touchIn(vacuumPipe) || vacuumPipe->opacity() != OpacityLive) return;
    PickSound();
    hideHint();
    vacuumMachine->stopAllActions();
    // The shake is made of relative moves, so a stopped one can leave the machine up to 2 off its
    // place. Setting the position keeps such errors from adding up.
    vacuumMachine->setPosition(designPoint(kMachineAt));
    // The count is the largest 32-bit unsigned value, which at 0.2 s a shake amounts to no end;
    // stopAllActions is what ends it.
    vacuumMachine->runAction(kiln::Repeat::create(
        kiln::Sequence::create(kiln::MoveBy::create(0.1f, {-2, -2}), kiln::MoveBy::create(0.1f, {2, 2})),
        4294967295u));
    vacuumPipe->stopAllActions();
    vacuumPipe->setOpacity(OpacityUsed);
    vacuumPipe->setPosition(touchPoint);
    if (vacuumDust) vacuumDust->resetSystem();
    placeVacuumDust();
    loopSoundId = kiln::audio().playEffect("vaccume cleaner.mp3", true);
    touchMode = Drag::VacuumPipe;
    Hide_Setting();
}

void Wrenly_Phase1_View4::dragVacuum() {
    // Above the ceiling the pipe keeps its last height and is not clamped to it: with POSY at 1, a
    // finger jumping from 590 to 650 leaves the pipe at 590 while x goes on following.
    if (touchPoint.y < kPipeCeiling * POSY()) vacuumPipe->setPositionY(touchPoint.y);
    vacuumPipe->setPositionX(touchPoint.x);
    placeVacuumDust();
    const kiln::Rect area = suctionArea();
    // One mark is worked per move event, the first in array order that the suction area meets.
    // When it is cleared it fails the opacity test, and an overlapping second mark gets its turn.
    int worked = -1;
    for (std::size_t i = 0; i < machineDust.size() && worked < 0; ++i)
        if (area.intersectsRect(machineDust[i]->boundingBox()) && machineDust[i]->opacity() >= kMarkWorked)
            worked = static_cast<int>(i);
    if (worked < 0) return;
    kiln::Sprite* mark = machineDust[static_cast<std::size_t>(worked)];
    if (mark->opacity() >= kMarkNearlyClean) {
        mark->setOpacity(static_cast<std::uint8_t>(mark->opacity() - kMarkStep));
        return;
    }
    mark->stopAllActions();
    mark->setOpacity(0);
    for (kiln::Sprite* d : machineDust)
        if (d->opacity() != 0) return;
    vacuumDone(worked);
}

void Wrenly_Phase1_View4::vacuumDone(int mark) {
    touchMode = Drag::None;
    Show_Setting();
    // Touches stay off until the pipe is home. EnableTouch shares a callback with Vaccum_Out
    // because Vaccum_Out stops the pipe's actions, this sequence among them, so a later step of
    // the sequence would not be reached.
    DisableTouch();
    kiln::audio().stopEffect(loopSoundId);
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kVacuumPipeAt)),
                                                 kiln::Callback::create([this] {
                                                     Vaccum_Out();
                                                     EnableTouch();
                                                 })));
    if (vacuumDust)
        vacuumDust->runAction(
            kiln::MoveTo::create(0.3f, designPoint(kVacuumPipeAt.x + 4, kVacuumPipeAt.y + 128)));
    // The place is copied now for the sparkle, which comes a second later together with the change
    // of stage.
    const kiln::Vec2 at = machineDust[static_cast<std::size_t>(mark)]->position();
    runAction(after(1.f, [this, at] {
        sparkleAt(at);
        AppreciationVocal();
        stage = Stage::Broom;
        SkrubView_In();
    }));
}

// The finger was lifted with dust left. The marks keep the opacity they have reached, so the next
// drag carries on from there.
void Wrenly_Phase1_View4::releaseVacuum() {
    touchMode = Drag::None;
    Show_Setting();
    kiln::audio().stopEffect(loopSoundId);
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(kVacuumPipeAt)), kiln::Callback::create([this] {
            hintBetween(hintOverlay, 1.f, designPoint(kStepPoints.vacuumHint.from),
                        designPoint(kStepPoints.vacuumHint.to), 2);
        }),
        kiln::FadeIn::create(0.1f)));
    if (vacuumDust) {
        vacuumDust->stopSystem();
        vacuumDust->runAction(
            kiln::MoveTo::create(0.3f, designPoint(kVacuumPipeAt.x + 4, kVacuumPipeAt.y + 128)));
    }
    vacuumMachine->stopAllActions();
    vacuumMachine->setPosition(designPoint(kMachineAt));
}

// ---- Broom ---------------------------------------------------------------------------------------

void Wrenly_Phase1_View4::SkrubView_In() {
    broomIn = true;
    broom->stopAllActions();
    broom->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, {kBroomAway, 0}),
                                            kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                                hintBetween(hintOverlay, 0.5f,
                                                            designPoint(kStepPoints.broomHint.from),
                                                            designPoint(kStepPoints.broomHint.to), 2);
                                                voice("With the help of broom  wipe the dirt.mp3");
                                            })));
}

void Wrenly_Phase1_View4::SkrubView_Out() {
    broomIn = false;
    broom->stopAllActions();
    // The slide takes 0.3 s and the wait 2 s, then the fade to black begins and the scene is
    // popped 0.5 s later. The wait leaves room for broomDone's sparkle and praise, which come 1 s
    // after the last mark.
    broom->runAction(
        kiln::Sequence::create(kiln::MoveBy::create(0.3f, {-kBroomAway, 0}), kiln::Delay::create(2.f),
                               kiln::Callback::create([this] { Black_Transition_IN(); }),
                               kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}

void Wrenly_Phase1_View4::broomPickUp() {
    if (!touchIn(broom) || broom->opacity() != OpacityLive) return;
    PickSound();
    hideHint();
    broom->stopAllActions();
    broom->setOpacity(OpacityUsed);
    broom->setPosition(touchPoint.x, touchPoint.y + kBroomLift);
    touchMode = Drag::Broom;
    Hide_Setting();
}

void Wrenly_Phase1_View4::dragBroom() {
    // The broom is held 50 window units above the finger, the same lift as at the pick-up, so it
    // does not jump when the drag begins.
    broom->setPosition(touchPoint.x, touchPoint.y + kBroomLift);
    const kiln::Rect box = broom->boundingBox();
    int worked = -1;
    for (std::size_t i = 0; i < broomDirt.size() && worked < 0; ++i)
        if (broomDirt[i]->boundingBox().intersectsRect(box)) worked = static_cast<int>(i);
    // Whether the broom is brushing is read from the dust effect. With no effect this is false on
    // each move, and the tag test below is then what prevents a second animation.
    const bool brushing = broomDust && broomDust->isActive();
    const auto stopBrushing = [this] {
        if (broomDust) broomDust->stopSystem();
        broom->stopActionByTag(kBrushTag);
    };
    if (worked < 0) {
        if (brushing) stopBrushing();
        return;
    }
    kiln::Sprite* mark = broomDirt[static_cast<std::size_t>(worked)];
    // The brushing starts with the dust; a second one beside a running one would only stack up.
    if (!brushing) {
        if (broomDust) broomDust->resetSystem();
        if (!broom->getActionByTag(kBrushTag)) {
            kiln::Action* brush = kiln::RepeatForever::create(kiln::Animate::create(
                kiln::Animation::create({"Ph1_V4_Skrub_2.png", "Ph1_V4_Skrub.png"}, 0.1f)));
            brush->setTag(kBrushTag);
            broom->runAction(brush);
        }
    }
    if (mark->opacity() >= kMarkNearlyClean) {
        mark->setOpacity(static_cast<std::uint8_t>(mark->opacity() - kMarkStep));
        // The delay run on the background serves as a one-second timer: while it lasts, further
        // moves fade the mark silently. The previous clip is stopped before its id is overwritten,
        // since it could not be reached afterwards.
        if (idle(background)) {
            background->runAction(kiln::Delay::create(1.f));
            kiln::audio().stopEffect(loopSoundId);
            loopSoundId = PlaySFX("Brush clean.mp3");
        }
        return;
    }
    stopBrushing();
    mark->stopAllActions();
    mark->setOpacity(0);
    for (std::size_t i = 0; i < 4; ++i)
        if (broomDirt[i]->opacity() != 0) return;
    broomDone(worked);
}

void Wrenly_Phase1_View4::broomDone(int mark) {
    // dragBroom calls this once the first four marks are at 0, so the fifth may still be showing
    // and is cleared here.
    for (kiln::Sprite* d : broomDirt)
        d->setOpacity(0);
    touchMode = Drag::None;
    Show_Setting();
    DisableTouch();
    kiln::audio().stopEffect(loopSoundId);
    if (broomDust) broomDust->stopSystem();
    broom->stopAllActions();
    broom->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kBroomAt)),
                                            kiln::Callback::create([this] {
                                                SkrubView_Out();
                                                EnableTouch();
                                            })));
    const kiln::Vec2 at = broomDirt[static_cast<std::size_t>(mark)]->position();
    runAction(after(1.f, [this, at] {
        sparkleAt(at);
        AppreciationVocal();
        stage = Stage::Done;
    }));
}

void Wrenly_Phase1_View4::releaseBroom() {
    touchMode = Drag::None;
    Show_Setting();
    if (broomDust) broomDust->stopSystem();
    broom->stopAllActions();
    // The broom goes home, fades in so that it can be taken up again, and the hint is asked for at
    // 0.9 s. A pick-up before then stops this sequence and the hint with it.
    broom->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kBroomAt)), kiln::FadeIn::create(0.1f),
                               kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                   hintBetween(hintOverlay, 0.5f, designPoint(kStepPoints.broomHint.from),
                                               designPoint(kStepPoints.broomHint.to), 2);
                               })));
}
