/*
 * Builds and runs one of the two wiring popups, picked by number_. touchBegan finds the wire end
 * under the finger and remembers it, drag joins it when the finger reaches its terminal, and
 * checkDone closes the popup once all three wires are joined and moves the scene to its next
 * stage. The scene supplies the touch point, the stage and the drag mode. A wire's opacity records
 * whether it is joined, and the same index links a wire's sprite, its picture and its entry in
 * ends().
 */
#include "jobs/fridge/FridgeInnerPlugPopup.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

using Frame = Wrenly_Phase1_View4;

// Wire order, which runs right to left for popup 1 and left to right for popup 2. The index also
// gives the picture number, so reordering the points would put pictures in the wrong places.
constexpr std::array<kiln::Vec2, 3> kPlug1WireAt{{{762, 353}, {523, 334}, {287, 353}}};
constexpr std::array<kiln::Vec2, 3> kPlug2WireAt{{{289, 418}, {523, 434}, {763, 415}}};
constexpr kiln::Size kInnerPickSize{80, 100};
// The touch counts as a circle of this radius, which widens the area a little. With a pick point
// at (200, 300) the box ends at x = 280, and a touch at (283, 350) still takes the wire.
constexpr float kInnerPickRadius = 5.f;
constexpr kiln::Size kTerminalSize{100, 100};
constexpr float kTerminalRadius = 7.f;

// Wires are counted from 0 in code and from 1 in the file names: popup 1, wire 0, state 2 gives
// "Ph1_V4_Plug_Popup_1_Wire_1_2.png". State 1 is the loose wire, state 2 the joined one.
std::string innerWirePicture(int popup, int wire, int state) {
    return "Ph1_V4_Plug_Popup_" + std::to_string(popup) + "_Wire_" + std::to_string(wire + 1) + "_" +
           std::to_string(state) + ".png";
}

} // namespace

// The number must be 1 or 2: the branches treat anything but 1 as the lower plug, yet the picture
// names carry the number itself.
FridgeInnerPlugPopup::FridgeInnerPlugPopup(Wrenly_Phase1_View4* scene, int number)
    : scene_(scene), number_(number) {
    layer_ = scene_->addPopupLayer(Frame::kInnerPopupZ, false);
    background_ = Frame::popupPicture(layer_, "Ph1_V4_Plug_Popup_" + std::to_string(number_) + "_bg.png",
                                      {512, 384}, 1);
    const auto& at = number_ == 1 ? kPlug1WireAt : kPlug2WireAt;
    for (std::size_t i = 0; i < wires_.size(); ++i) {
        wires_[i] = Frame::popupPicture(layer_, innerWirePicture(number_, static_cast<int>(i), 1), at[i], 1);
        wires_[i]->setOpacity(Frame::OpacityLive);
    }
    spark_ = Frame::addWireSpark(layer_);
    // The popup's own pause button, where the scene's is (off screen on the narrow layout, as the scene's
    // is).
    menuButton_ = Frame::spriteAt(layer_, Frame::kMenuPicture,
                                  {69.f * POSX() - static_cast<float>(I5_Width), 705.f * POSY()}, 20);
    menuButton_->setScale(POSX(), POSY());
}

void FridgeInnerPlugPopup::show() {
    const auto& hint = number_ == 1 ? Frame::kPoints.plug1Hint : Frame::kPoints.plug2Hint;
    // The callback holds its own copy of the hint's points, so it does not depend on the local
    // reference.
    scene_->openPopup(layer_, number_ == 1 ? Frame::Popup::UpperPlug : Frame::Popup::LowerPlug,
                      [this, hint] { scene_->glideHint(0.5f, hint.from, hint.to, 1); });
}

// The plug box stays open under an inner popup, so its shade stays too.
void FridgeInnerPlugPopup::hide() {
    PopupCloseSound();
    scene_->forget(number_ == 1 ? Frame::Popup::UpperPlug : Frame::Popup::LowerPlug);
    layer_->stopAllActions();
    // Only shrinks the layer over 0.5 s; the sprites are not removed here.
    layer_->runAction(kiln::ScaleTo::create(0.5f, 0.f));
}

void FridgeInnerPlugPopup::touchBegan() {
    if (scene_->stage != (number_ == 1 ? Frame::Stage::UpperPlugWiring : Frame::Stage::LowerPlugWiring))
        return; // open, but not wiring yet: the touch goes nowhere
    if (scene_->touchIn(menuButton_)) {
        // A second tap during the button's 0.4 s bounce is ignored, so the pause popup is not
        // opened twice.
        if (!Frame::idle(menuButton_)) return;
        kiln::audio().stopAllEffects();
        TapButtonSound();
        // Input goes off before the bounce, so nothing else can be touched until the callback
        // opens the pause popup. This method does not turn it on again.
        kiln::input().setEnabled(false);
        menuButton_->runAction(
            kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.8f), kiln::ScaleTo::create(0.2f, 1.f),
                                   kiln::Callback::create([this] { scene_->openPausePopup(); })));
        return;
    }
    const kiln::Vec2 touch = scene_->touchPoint;
    for (std::size_t i = 0; i < ends().size(); ++i) {
        const kiln::Rect area(ends()[i].pick.x, ends()[i].pick.y, kInnerPickSize.width,
                              kInnerPickSize.height);
        if (!area.intersectsCircle(touch, kInnerPickRadius)) continue;
        scene_->takeWireEnd(number_ == 1 ? Frame::Drag::Plug1Wire : Frame::Drag::Plug2Wire);
        if (spark_) {
            spark_->stopAllActions();
            Frame::colourSpark(spark_, ends()[i].colour);
            spark_->resetSystem();
            spark_->setPosition(touch);
        }
        // Stored from 1, so drag subtracts 1 to get back to the index. The first area that matches
        // wins.
        pickedEnd_ = static_cast<int>(i) + 1;
        return;
    }
}

void FridgeInnerPlugPopup::drag() {
    const kiln::Vec2 touch = scene_->touchPoint;
    if (spark_) spark_->setPosition(touch);
    // Checked before the subtraction, since a 0 would turn into a huge index after the cast.
    if (pickedEnd_ < 1 || pickedEnd_ > 3) return;
    const InnerEnd& end = ends()[static_cast<std::size_t>(pickedEnd_ - 1)];
    const kiln::Rect terminal(end.terminal.x, end.terminal.y, kTerminalSize.width, kTerminalSize.height);
    if (!terminal.intersectsCircle(touch, kTerminalRadius)) return;
    WireJointSound();
    kiln::audio().stopEffect(scene_->loopSoundId);
    // The join happens while the finger is still down, so the drag is ended here and does not wait
    // for release().
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    scene_->hideHint();
    scene_->sparkle(end.sparkleAt);
    AppreciationVocal();
    Frame::parkSpark(spark_);
    const int wire = pickedEnd_ - 1;
    kiln::Sprite* w = wires_[static_cast<std::size_t>(wire)];
    w->stopAllActions();
    w->setPicture(innerWirePicture(number_, wire, 2));
    // This is the mark checkDone counts, so it must be set before that call.
    w->setOpacity(Frame::OpacityUsed);
    checkDone();
}

void FridgeInnerPlugPopup::release() {
    scene_->letGoWireEnd(spark_);
}

// All three joined: the popup closes; after the upper plug the lower one is next, after the lower
// one the cover waits at the right edge to be dragged back.
void FridgeInnerPlugPopup::checkDone() {
    for (kiln::Sprite* w : wires_)
        if (w->opacity() != Frame::OpacityUsed) return;
    scene_->Show_Setting();
    scene_->touchMode = Frame::Drag::None;
    scene_->DisableTouch();
    if (number_ == 1) {
        scene_->plugBox->innerPlug(1)->setPicture("Ph1_V4_Plugp_Wire_upside_2.png");
        // Runs on the scene because hide() stops the layer's own actions and would cut the
        // sequence short. The popup starts closing at 1.5 s and is gone at 2 s; at 2.5 s the stage
        // changes and touch returns together.
        scene_->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::Callback::create([] {}),
                                                 kiln::Delay::create(1.f),
                                                 kiln::Callback::create([this] { hide(); }),
                                                 kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                     scene_->stage = Frame::Stage::LowerPlug;
                                                     scene_->sparkle(Frame::kPoints.plug1DoneSparkle);
                                                     AppreciationVocal();
                                                     scene_->blinkHint(Frame::kPoints.lowerPlugHint);
                                                     scene_->EnableTouch();
                                                 })));
        return;
    }
    scene_->plugBox->innerPlug(2)->setPicture("Ph1_V4_Plugp_Wire_downside_2.png");
    // The popup starts closing at 2 s, the cover slides aside at 3 s and arrives at 3.2 s, and at
    // 4 s the hint, the touch and the new stage come together, so the cover is at rest before it
    // can be dragged.
    scene_->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f), kiln::Callback::create([] {}), kiln::Delay::create(1.f),
        kiln::Callback::create([this] { hide(); }), kiln::Delay::create(1.f), kiln::Callback::create([this] {
            scene_->sparkle(Frame::kPoints.plug2DoneSparkle);
            AppreciationVocal();
            kiln::Sprite* cover = scene_->plugBox->cover();
            // Ends whatever still moves the cover, so that nothing competes with the slide to the
            // side.
            cover->stopAllActions();
            cover->setLocalZ(12);
            cover->runAction(kiln::MoveTo::create(0.2f, designPoint(Frame::kCoverAside)));
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            scene_->glideHint(1.f, Frame::kPoints.coverBackHint.from, Frame::kPoints.coverBackHint.to, 1);
            scene_->EnableTouch();
            scene_->stage = Frame::Stage::CoverBack;
        })));
}
