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

constexpr float kMachineAway = 1000.f;
constexpr float kPipeAway = 500.f;
constexpr float kBroomAway = 500.f;
constexpr kiln::Vec2 kVacuumDustAt{172, 198};
constexpr kiln::Size kSuction{100, 80};
constexpr float kBroomLift = 50.f;
constexpr std::uint8_t kMarkStep = 5;
constexpr std::uint8_t kMarkNearlyClean = 61;
constexpr std::uint8_t kMarkWorked = 51;

void hintBetween(HintAnimation* hint, float delay, kiln::Vec2 from, kiln::Vec2 to, int seconds) {
    if (hint) hint->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, -1, seconds);
}

} // namespace

FridgeCleaning::FridgeCleaning(Wrenly_Phase1_View4* scene) : scene_(scene) {
    createVacuum();
    createBroom();
}

void FridgeCleaning::createVacuum() {
    vacuumMachine = Frame::sprite(scene_, "Ph1_V4_Vaccum_Machine.png",
                                  {Frame::kMachineAt.x + kMachineAway, Frame::kMachineAt.y}, 5);
    vacuumMachine->setScale(POSX(), POSY());
    vacuumPipe = Frame::sprite(scene_, "Ph1_V4_Vaccum_Pipe.png",
                               {Frame::kVacuumPipeAt.x, Frame::kVacuumPipeAt.y - kPipeAway}, 10);
    vacuumPipe->setScale(POSX(), POSY());
    vacuumPipe->setAnchor({0.5f, 0.85f});
    vacuumPipe->setOpacity(Frame::OpacityLive);
    for (std::size_t i = 0; i < machineDust.size(); ++i) {
        machineDust[i] = Frame::sprite(scene_, "Ph1_V4_Vacum_Dust_" + std::to_string(i + 1) + ".png",
                                       Frame::kMachineDustAt[i], 1);
        machineDust[i]->setScale(POSX(), POSY());
        machineDust[i]->setOpacity(Frame::OpacityLive);
    }
    vacuumDust = kiln::ParticleSystem::create("VaccumParticle1.plist");
    if (vacuumDust) {
        vacuumDust->setPosition(designPoint(kVacuumDustAt.x, kVacuumDustAt.y - kPipeAway));
        scene_->addChild(vacuumDust, 7);
    }
}

void FridgeCleaning::createBroom() {
    broom =
        Frame::sprite(scene_, "Ph1_V4_Skrub.png", {Frame::kBroomAt.x - kBroomAway, Frame::kBroomAt.y}, 10);
    broom->setScale(POSX(), POSY());
    broom->setAnchor({0.5f, 0.2f});
    broom->setOpacity(Frame::OpacityLive);
    broomDust = kiln::ParticleSystem::create("groomDustParticle.plist");
    if (broomDust) {
        broomDust->setPosition(broom->contentSize().width / 2, 250.f);
        broom->addChild(broomDust, -1);
        broomDust->stopSystem();
    }
    for (std::size_t i = 0; i < broomDirt.size(); ++i) {
        broomDirt[i] =
            Frame::sprite(scene_, i < 2 ? "Ph1_V4_Vaccume_Skrub_2.png" : "Ph1_V4_Vaccume_Skrub_1.png",
                          Frame::kBroomDirtAt[i], 2);
        broomDirt[i]->setScale(POSX(), POSY());
        broomDirt[i]->setOpacity(Frame::OpacityLive);
    }
}

// ---- Vacuum ------------------------------------------------------------------------------------

void FridgeCleaning::Vaccum_In() {
    vacuumIn = true;
    vacuumMachine->stopAllActions();
    vacuumMachine->setPosition(designPoint(Frame::kMachineAt.x + kMachineAway, Frame::kMachineAt.y));
    vacuumMachine->runAction(kiln::MoveBy::create(0.3f, {-kMachineAway, 0}));
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway}), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kStepPoints.vacuumHint.from),
                        designPoint(Frame::kStepPoints.vacuumHint.to), 2);
            scene_->voice("Use the vaccume clener to remove the dust settled on the machines.mp3");
        })));
    if (vacuumDust) {
        vacuumDust->stopAllActions();
        vacuumDust->stopSystem();
        vacuumDust->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::MoveBy::create(0.3f, {0, kPipeAway})));
    }
}

void FridgeCleaning::Vaccum_Out() {
    vacuumIn = false;
    kiln::audio().stopEffect(scene_->loopSoundId);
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

void FridgeCleaning::placeVacuumDust() {
    if (vacuumDust)
        vacuumDust->setPosition(vacuumPipe->positionX() + 4.f * POSX(),
                                vacuumPipe->positionY() + 128.f * POSY());
}

// The pipe's mouth: 100 x 80 above the top-left corner of the pipe's box.
kiln::Rect FridgeCleaning::suctionArea() const {
    const kiln::Rect box = vacuumPipe->boundingBox();
    return {box.minX(), box.maxY(), kSuction.width, kSuction.height};
}

void FridgeCleaning::vacuumTouch() {
    if (!scene_->touchIn(vacuumPipe) || vacuumPipe->opacity() != Frame::OpacityLive) return;
    PickSound();
    scene_->hideHint();
    vacuumMachine->stopAllActions();
    vacuumMachine->setPosition(designPoint(Frame::kMachineAt));
    vacuumMachine->runAction(kiln::Repeat::create(
        kiln::Sequence::create(kiln::MoveBy::create(0.1f, {-2, -2}), kiln::MoveBy::create(0.1f, {2, 2})),
        4294967295u));
    vacuumPipe->stopAllActions();
    vacuumPipe->setOpacity(Frame::OpacityUsed);
    vacuumPipe->setPosition(scene_->touchPoint);
    if (vacuumDust) vacuumDust->resetSystem();
    placeVacuumDust();
    scene_->loopSoundId = kiln::audio().playEffect("vaccume cleaner.mp3", true);
    scene_->touchMode = Frame::Drag::VacuumPipe;
    scene_->Hide_Setting();
}

void FridgeCleaning::dragVacuum() {
    if (scene_->touchPoint.y < Frame::kPipeCeiling * POSY()) vacuumPipe->setPositionY(scene_->touchPoint.y);
    vacuumPipe->setPositionX(scene_->touchPoint.x);
    placeVacuumDust();
    const kiln::Rect area = suctionArea();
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

void FridgeCleaning::vacuumDone(int mark) {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->DisableTouch();
    kiln::audio().stopEffect(scene_->loopSoundId);
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kVacuumPipeAt)), kiln::Callback::create([this] {
            Vaccum_Out();
            scene_->EnableTouch();
        })));
    if (vacuumDust)
        vacuumDust->runAction(kiln::MoveTo::create(
            0.3f, designPoint(Frame::kVacuumPipeAt.x + 4, Frame::kVacuumPipeAt.y + 128)));
    const kiln::Vec2 at = machineDust[static_cast<std::size_t>(mark)]->position();
    scene_->runAction(after(1.f, [this, at] {
        scene_->sparkleAt(at);
        AppreciationVocal();
        scene_->stage = Frame::Stage::Broom;
        SkrubView_In();
    }));
}

void FridgeCleaning::releaseVacuum() {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    kiln::audio().stopEffect(scene_->loopSoundId);
    vacuumPipe->stopAllActions();
    vacuumPipe->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kVacuumPipeAt)), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 1.f, designPoint(Frame::kStepPoints.vacuumHint.from),
                        designPoint(Frame::kStepPoints.vacuumHint.to), 2);
        }),
        kiln::FadeIn::create(0.1f)));
    if (vacuumDust) {
        vacuumDust->stopSystem();
        vacuumDust->runAction(kiln::MoveTo::create(
            0.3f, designPoint(Frame::kVacuumPipeAt.x + 4, Frame::kVacuumPipeAt.y + 128)));
    }
    vacuumMachine->stopAllActions();
    vacuumMachine->setPosition(designPoint(Frame::kMachineAt));
}

// ---- Broom ---------------------------------------------------------------------------------------

void FridgeCleaning::SkrubView_In() {
    broomIn = true;
    broom->stopAllActions();
    broom->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, {kBroomAway, 0}),
                                            kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                                hintBetween(scene_->hintOverlay, 0.5f,
                                                            designPoint(Frame::kStepPoints.broomHint.from),
                                                            designPoint(Frame::kStepPoints.broomHint.to), 2);
                                                scene_->voice("With the help of broom  wipe the dirt.mp3");
                                            })));
}

void FridgeCleaning::SkrubView_Out() {
    broomIn = false;
    broom->stopAllActions();
    broom->runAction(
        kiln::Sequence::create(kiln::MoveBy::create(0.3f, {-kBroomAway, 0}), kiln::Delay::create(2.f),
                               kiln::Callback::create([this] { scene_->Black_Transition_IN(); }),
                               kiln::Delay::create(0.5f), kiln::Callback::create([] { Frame::popPlain(); })));
}

void FridgeCleaning::broomPickUp() {
    if (!scene_->touchIn(broom) || broom->opacity() != Frame::OpacityLive) return;
    PickSound();
    scene_->hideHint();
    broom->stopAllActions();
    broom->setOpacity(Frame::OpacityUsed);
    broom->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kBroomLift);
    scene_->touchMode = Frame::Drag::Broom;
    scene_->Hide_Setting();
}

void FridgeCleaning::dragBroom() {
    broom->setPosition(scene_->touchPoint.x, scene_->touchPoint.y + kBroomLift);
    const kiln::Rect box = broom->boundingBox();
    int worked = -1;
    for (std::size_t i = 0; i < broomDirt.size() && worked < 0; ++i)
        if (broomDirt[i]->boundingBox().intersectsRect(box)) worked = static_cast<int>(i);
    const bool brushing = broomDust && broomDust->isActive();
    const auto stopBrushing = [this] {
        if (broomDust) broomDust->stopSystem();
        broom->stopActionByTag(Frame::kBrushTag);
    };
    if (worked < 0) {
        if (brushing) stopBrushing();
        return;
    }
    kiln::Sprite* mark = broomDirt[static_cast<std::size_t>(worked)];
    // The brushing starts with the dust; a second one beside a running one would only stack up.
    if (!brushing) {
        if (broomDust) broomDust->resetSystem();
        if (!broom->getActionByTag(Frame::kBrushTag)) {
            kiln::Action* brush = kiln::RepeatForever::create(kiln::Animate::create(
                kiln::Animation::create({"Ph1_V4_Skrub_2.png", "Ph1_V4_Skrub.png"}, 0.1f)));
            brush->setTag(Frame::kBrushTag);
            broom->runAction(brush);
        }
    }
    if (mark->opacity() >= kMarkNearlyClean) {
        mark->setOpacity(static_cast<std::uint8_t>(mark->opacity() - kMarkStep));
        if (Frame::idle(scene_->background)) {
            scene_->background->runAction(kiln::Delay::create(1.f));
            kiln::audio().stopEffect(scene_->loopSoundId);
            scene_->loopSoundId = PlaySFX("Brush clean.mp3");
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

void FridgeCleaning::broomDone(int mark) {
    for (kiln::Sprite* d : broomDirt)
        d->setOpacity(0);
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->DisableTouch();
    kiln::audio().stopEffect(scene_->loopSoundId);
    if (broomDust) broomDust->stopSystem();
    broom->stopAllActions();
    broom->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(Frame::kBroomAt)),
                                            kiln::Callback::create([this] {
                                                SkrubView_Out();
                                                scene_->EnableTouch();
                                            })));
    const kiln::Vec2 at = broomDirt[static_cast<std::size_t>(mark)]->position();
    scene_->runAction(after(1.f, [this, at] {
        scene_->sparkleAt(at);
        AppreciationVocal();
        scene_->stage = Frame::Stage::Done;
    }));
}

void FridgeCleaning::releaseBroom() {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    if (broomDust) broomDust->stopSystem();
    broom->stopAllActions();
    broom->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(Frame::kBroomAt)), kiln::FadeIn::create(0.1f),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] {
            hintBetween(scene_->hintOverlay, 0.5f, designPoint(Frame::kStepPoints.broomHint.from),
                        designPoint(Frame::kStepPoints.broomHint.to), 2);
        })));
}
