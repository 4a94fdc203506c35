/*
 * Runs the three-wire matching game on top of the back panel's scene. A tap on the cut wires' mark
 * opens the popup with its wires reset; a touch then picks a wire end, the drag joins that wire as
 * soon as the finger reaches the target, and the third join closes the popup and moves the scene's
 * stage on. Stage, drag mode and touch point live in the scene, while each wire's opacity records
 * here whether it is joined.
 */
#include "jobs/fridge/FridgeWirePopup.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

using Frame = Wrenly_Phase1_View4;

constexpr kiln::Vec2 kWirePopupAt{512, 404};
constexpr std::array<kiln::Vec2, 3> kWireAt{{{510, 392}, {506, 388}, {510, 419}}};

// The wire index counts from 0 but the pictures from 1: wire 0 in state 2 gives
// "Ph1_V4_WireP_Wire_1_2.png". State 1 is cut, state 2 joined.
std::string wirePicture(int wire, int state) {
    return "Ph1_V4_WireP_Wire_" + std::to_string(wire + 1) + "_" + std::to_string(state) + ".png";
}

} // namespace

FridgeWirePopup::FridgeWirePopup(Wrenly_Phase1_View4* scene) : scene_(scene) {
    layer_ = scene_->addPopupLayer(Frame::kPopupZ, true);
    const auto put = [this](const std::string& picture, kiln::Vec2 at, int z) {
        return Frame::popupPicture(layer_, picture, at, z);
    };
    background_ = put("Ph1_V4_BG.png", kWirePopupAt, 1);
    frame_ = put("Ph1_V4_BG_Frame.png", kWirePopupAt, 5);
    closeButton_ = put("RingPopup_close.png", kWireCloseAt, 10);
    for (int i = 0; i < 3; ++i) {
        wires_[i] = put(wirePicture(i, 1), kWireAt[i], 2);
        wires_[i]->setScaleY(1.25f * POSY());
        wires_[i]->setOpacity(Frame::OpacityLive);
    }
    spark_ = Frame::addWireSpark(layer_);
}

bool FridgeWirePopup::markTap() {
    kiln::Sprite* mark = scene_->crackWireMark;
    if (scene_->stage != Frame::Stage::WiresCut || mark->opacity() != Frame::OpacityLive ||
        !scene_->touchIn(mark))
        return false;
    scene_->hideHint();
    TapSound();
    mark->stopAllActions();
    // The lowered opacity fails the test above, so a second tap cannot open the popup again until
    // the mark has faded back in, 2 s later.
    mark->setOpacity(Frame::OpacityUsed);
    mark->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::FadeIn::create(1.f)));
    show();
    return true;
}

// Undoes every join, so leaving early loses all progress.
void FridgeWirePopup::show() {
    for (int i = 0; i < 3; ++i) {
        wires_[i]->stopAllActions();
        wires_[i]->setOpacity(Frame::OpacityLive);
        wires_[i]->setPicture(wirePicture(i, 1));
        wires_[i]->setScaleY(1.25f * POSY());
    }
    scene_->openPopup(layer_, Frame::Popup::Wires, [this] {
        scene_->glideHint(0.5f, Frame::kPoints.wireHint.from, Frame::kPoints.wireHint.to, 1);
        scene_->voice("Match the wires.mp3");
    });
}

void FridgeWirePopup::hide() {
    scene_->closePopup(layer_, Frame::Popup::Wires);
}

void FridgeWirePopup::touchBegan() {
    const kiln::Vec2 touch = scene_->touchPoint;
    // The first live end in list order wins. A touch at (300, 465) lies in the boxes of both the
    // first and second ends: it takes blue wire 0, or yellow wire 2 once wire 0 is joined.
    for (std::size_t i = 0; i < kWireEnds.size(); ++i) {
        const WireEnd& end = kWireEnds[i];
        const kiln::Rect box(end.corner.x, end.corner.y, kWireEndSize.width, kWireEndSize.height);
        if (!box.intersectsCircle(touch, kWirePickRadius) ||
            wires_[end.wire]->opacity() != Frame::OpacityLive)
            continue;
        scene_->takeWireEnd(Frame::Drag::WireEndDrag);
        if (spark_) {
            spark_->resetSystem();
            Frame::colourSpark(spark_, end.colour);
            spark_->setPosition(touch);
        }
        // Stored from 1, so that 0 can mean no end picked yet; drag() takes the 1 off again.
        pickedEnd_ = static_cast<int>(i) + 1;
        return;
    }
    // Reached only when no live end was picked. The stage stays WiresCut, so the mark can open the
    // popup again.
    if (scene_->tapCloseButton(closeButton_, layer_, scene_->isOpen(Frame::Popup::Wires), [this] {
            hide();
            closeButton_->runAction(
                kiln::Sequence::create(kiln::FadeIn::create(0.5f), kiln::Callback::create([this] {
                                           scene_->blinkHint(Frame::kPoints.crackWireHint);
                                           scene_->EnableTouch();
                                       })));
        })) {
        scene_->DisableTouch();
        kiln::audio().stopEffect(scene_->loopSoundId);
    }
}

void FridgeWirePopup::drag() {
    const kiln::Vec2 touch = scene_->touchPoint;
    if (spark_) spark_->setPosition(touch);
    if (pickedEnd_ < 1 || pickedEnd_ > 6) return;
    const WireEnd& end = kWireEnds[static_cast<std::size_t>(pickedEnd_ - 1)];
    const kiln::Rect target(end.target.x, end.target.y, kWireTargetSize.width, kWireTargetSize.height);
    // The join needs no release. For the first end the target spans x 710 to 760, so a touch at
    // (705, 350), 5 short of it, is within the radius of 6.
    if (!target.intersectsCircle(touch, kWireTargetRadius)) return;
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->hideHint();
    Frame::parkSpark(spark_);
    kiln::Sprite* wire = wires_[end.wire];
    wire->stopAllActions();
    wire->setPicture(wirePicture(end.wire, 2));
    // Must come before checkDone(), which counts a wire as joined by this opacity.
    wire->setOpacity(Frame::OpacityUsed);
    AppreciationVocal();
    kiln::audio().stopEffect(scene_->loopSoundId);
    WireJointSound();
    checkDone();
}

void FridgeWirePopup::release() {
    scene_->letGoWireEnd(spark_);
}

// All three joined: the popup closes and the plug box is next.
void FridgeWirePopup::checkDone() {
    for (kiln::Sprite* wire : wires_)
        if (wire->opacity() != Frame::OpacityUsed) return;
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->DisableTouch();
    scene_->crackWireMark->setPicture("Ph1_V4_Fridge_joint_Wire.png");
    // Touches stay off for these 3 s: sparkle at 1 s, popup closed at 2 s, new stage at 3 s. That
    // stage also keeps markTap() from opening the popup again.
    scene_->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f),
        kiln::Callback::create([this] { scene_->sparkle(Frame::kPoints.wiresJoinedSparkle); }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { hide(); }), kiln::Delay::create(1.f),
        kiln::Callback::create([this] {
            scene_->stage = Frame::Stage::PlugBoxBurnt;
            scene_->blinkHint(Frame::kPoints.plugBoxHint);
            scene_->EnableTouch();
            scene_->voice("Tap on the box.mp3");
        })));
}
