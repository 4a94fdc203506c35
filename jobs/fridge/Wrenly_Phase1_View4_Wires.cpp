// The two inner plugs of the plug box (stages 8 and 10), each rewired in a popup of its own. A spark
// of the wire's colour follows the finger and a crackle loops while it is down.
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

// Order matters: place i here, entry i of the matching ends table and picture number i + 1 all
// mean the same wire.
constexpr std::array<kiln::Vec2, 3> kPlug1WireAt{{{762, 353}, {523, 334}, {287, 353}}};
constexpr std::array<kiln::Vec2, 3> kPlug2WireAt{{{289, 418}, {523, 434}, {763, 415}}};
constexpr kiln::Size kInnerPickSize{80, 100};
constexpr float kInnerPickRadius = 5.f;
constexpr kiln::Size kTerminalSize{100, 100};
constexpr float kTerminalRadius = 7.f;

// The wire index is 0-based and the picture names count from 1: popup 1, wire 0, state 2 gives
// "Ph1_V4_Plug_Popup_1_Wire_1_2.png". State 1 is the loose wire and state 2 the connected one.
std::string innerWirePicture(int popup, int wire, int state) {
    return "Ph1_V4_Plug_Popup_" + std::to_string(popup) + "_Wire_" + std::to_string(wire + 1) + "_" +
           std::to_string(state) + ".png";
}

// Overrides the colours loaded from the plist, so one particle effect can serve wires of different
// colours.
void colourSpark(kiln::ParticleSystem* spark, kiln::ParticleColor c) {
    spark->setStartColor(c);
    spark->setStartColorVariance(c);
    spark->setEndColor(c);
    spark->setEndColorVariance(c);
}

} // namespace

// ---- The inner plugs' popups --------------------------------------------------------------------

void Wrenly_Phase1_View4::Create_PlugP1Popup() {
    buildInnerPopup(1);
}
void Wrenly_Phase1_View4::Create_PlugP2Popup() {
    buildInnerPopup(2);
}

// Both popups share this builder, and n picks the members, wire places and pictures. The popup is
// built at scale 0, the same scale the Hide methods shrink it to, so it stays unseen until it is
// opened.
void Wrenly_Phase1_View4::buildInnerPopup(int n) {
    kiln::Layer* popup = kiln::Layer::create();
    addChild(popup, kInnerPopupZ);
    popup->setScale(0.f);
    kiln::Sprite* bg = sprite(popup, "Ph1_V4_Plug_Popup_" + std::to_string(n) + "_bg.png", {512, 384}, 1);
    bg->setScale(POSX(), POSY());
    auto& list = n == 1 ? plug1Wires : plug2Wires;
    const auto& at = n == 1 ? kPlug1WireAt : kPlug2WireAt;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = sprite(popup, innerWirePicture(n, static_cast<int>(i), 1), at[i], 1);
        list[i]->setScale(POSX(), POSY());
        // The opacity doubles as the wire's state: the check methods count a wire as connected
        // once it reads OpacityUsed.
        list[i]->setOpacity(OpacityLive);
    }
    // The effect may fail to load. The member then stays null, which is why the touch methods test
    // the spark before using it.
    kiln::ParticleSystem* spark = kiln::ParticleSystem::create("BlueWire.plist");
    if (spark) {
        spark->setPosition(kParked);
        popup->addChild(spark, 10);
        // Stopped and parked until a wire is picked; innerPopupTouch restarts it with resetSystem.
        spark->stopSystem();
    }
    // The popup's own pause button, where the scene's is (off screen on the narrow layout, as there).
    kiln::Sprite* pause =
        spriteAt(popup, kMenuPicture, {69.f * POSX() - static_cast<float>(I5_Width), 705.f * POSY()}, 20);
    pause->setScale(POSX(), POSY());
    (n == 1 ? plug1Popup : plug2Popup) = popup;
    (n == 1 ? plug1PopupBg : plug2PopupBg) = bg;
    (n == 1 ? plug1Spark : plug2Spark) = spark;
    (n == 1 ? plug1MenuButton : plug2MenuButton) = pause;
}

void Wrenly_Phase1_View4::Show_PlugP1Popup() {
    openPopup(plug1Popup, Popup::UpperPlug,
              [this] { glideHint(0.5f, kStepPoints.plug1Hint.from, kStepPoints.plug1Hint.to, 1); });
}
void Wrenly_Phase1_View4::Show_PlugP2Popup() {
    openPopup(plug2Popup, Popup::LowerPlug,
              [this] { glideHint(0.5f, kStepPoints.plug2Hint.from, kStepPoints.plug2Hint.to, 1); });
}

// The plug box stays open under an inner popup, so its shade stays too.
void Wrenly_Phase1_View4::Hide_PlugP1Popup() {
    PopupCloseSound();
    forget(Popup::UpperPlug);
    // Ends an opening that is still running, so that two scale actions don't pull the popup in
    // opposite directions.
    plug1Popup->stopAllActions();
    plug1Popup->runAction(kiln::ScaleTo::create(0.5f, 0.f));
}
void Wrenly_Phase1_View4::Hide_PlugP2Popup() {
    PopupCloseSound();
    forget(Popup::LowerPlug);
    plug2Popup->stopAllActions();
    plug2Popup->runAction(kiln::ScaleTo::create(0.5f, 0.f));
}

// Starts a wire drag: it notes the looping sound in loopSoundId, the drag kind in touchMode and
// the wire in pickedEnd. dragInnerEnd and releaseInnerEnd rely on these to finish or drop the
// drag.
void Wrenly_Phase1_View4::innerPopupTouch(int popup) {
    if (stage != (popup == 1 ? Stage::UpperPlugWiring : Stage::LowerPlugWiring))
        return; // open, but not wiring yet: the touch goes nowhere
    kiln::Sprite* pause = popup == 1 ? plug1MenuButton : plug2MenuButton;
    if (touchIn(pause)) {
        if (!idle(pause)) return;
        kiln::audio().stopAllEffects();
        TapButtonSound();
        // Input goes off for the button's 0.4 s of shrinking and growing (0.2 + 0.2), so no
        // further touch lands before openPausePopup runs.
        kiln::input().setEnabled(false);
        pause->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.8f),
                                                kiln::ScaleTo::create(0.2f, 1.f),
                                                kiln::Callback::create([this] { openPausePopup(); })));
        return;
    }
    const auto& ends = popup == 1 ? kPlug1Ends : kPlug2Ends;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // The pick point is the rectangle's corner, not its centre. The circle test widens the 80
        // by 100 area by a finger radius of 5, and where areas overlap the lower index wins.
        const kiln::Rect area(ends[i].pick.x, ends[i].pick.y, kInnerPickSize.width, kInnerPickSize.height);
        if (!area.intersectsCircle(touchPoint, kInnerPickRadius)) continue;
        loopSoundId = kiln::audio().playEffect("common wire tap.mp3", true);
        hideHint();
        touchMode = popup == 1 ? Drag::Plug1Wire : Drag::Plug2Wire;
        Hide_Setting();
        kiln::ParticleSystem* spark = popup == 1 ? plug1Spark : plug2Spark;
        if (spark) {
            spark->stopAllActions();
            colourSpark(spark, ends[i].colour);
            spark->resetSystem();
            spark->setPosition(touchPoint);
        }
        // Stored 1-based; dragInnerEnd takes the one off again.
        pickedEnd = static_cast<int>(i) + 1;
        return;
    }
}

// The joint is made while the finger is still moving, as soon as it reaches the terminal that
// belongs to the picked wire. Other terminals are not tested, so touching a wrong one does
// nothing.
void Wrenly_Phase1_View4::dragInnerEnd(int popup) {
    kiln::ParticleSystem* spark = popup == 1 ? plug1Spark : plug2Spark;
    if (spark) spark->setPosition(touchPoint);
    // Also guards the table and wire list lookups below, which use pickedEnd - 1 as their index.
    if (pickedEnd < 1 || pickedEnd > 3) return;
    const InnerEnd& end = (popup == 1 ? kPlug1Ends : kPlug2Ends)[static_cast<std::size_t>(pickedEnd - 1)];
    const kiln::Rect terminal(end.terminal.x, end.terminal.y, kTerminalSize.width, kTerminalSize.height);
    if (!terminal.intersectsCircle(touchPoint, kTerminalRadius)) return;
    WireJointSound();
    kiln::audio().stopEffect(loopSoundId);
    // The drag ends here, before the finger lifts, so the rest of this touch no longer counts as
    // carrying a wire.
    touchMode = Drag::None;
    Show_Setting();
    hideHint();
    sparkle(end.sparkleAt);
    AppreciationVocal();
    if (spark) {
        spark->stopAllActions();
        spark->setPosition(kParked);
    }
    // Back to a 0-based index: pickedEnd 2 gives wire 1, whose connected picture in popup 1 is
    // "Ph1_V4_Plug_Popup_1_Wire_2_2.png".
    const int wire = pickedEnd - 1;
    kiln::Sprite* w = (popup == 1 ? plug1Wires : plug2Wires)[static_cast<std::size_t>(wire)];
    w->stopAllActions();
    w->setPicture(innerWirePicture(popup, wire, 2));
    // Must be set before the check below, which reads this opacity to see whether the last wire
    // has just been joined.
    w->setOpacity(OpacityUsed);
    if (popup == 1)
        PlugP1_Check_Wire_Done();
    else
        PlugP2_Check_Wire_Done();
}

// The finger lifted short of the terminal. The wire's picture never moved during the drag, so
// there is just the spark to park and the loop to stop.
void Wrenly_Phase1_View4::releaseInnerEnd(int popup) {
    touchMode = Drag::None;
    Show_Setting();
    kiln::ParticleSystem* spark = popup == 1 ? plug1Spark : plug2Spark;
    if (spark) {
        spark->stopAllActions();
        spark->setPosition(kParked);
    }
    kiln::audio().stopEffect(loopSoundId);
}

// Called after each joint, it returns at the first wire that is not connected, so the closing
// steps start with the last one.
void Wrenly_Phase1_View4::PlugP1_Check_Wire_Done() {
    for (kiln::Sprite* w : plug1Wires)
        if (w->opacity() != OpacityUsed) return;
    Show_Setting();
    touchMode = Drag::None;
    DisableTouch();
    innerPlug1->setPicture("Ph1_V4_Plugp_Wire_upside_2.png");
    // Runs on the scene and not on the popup, because Hide_PlugP1Popup stops all the popup's
    // actions and would cut this sequence off. The popup starts to close after 1.5 s; its 0.5 s
    // shrink fits inside the 1 s delay that follows.
    runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::Callback::create([] {}),
                                     kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { Hide_PlugP1Popup(); }),
                                     kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         // The stage moves on before touch is enabled again, so
                                         // the next touch already finds the lower plug's stage.
                                         stage = Stage::LowerPlug;
                                         sparkle(kStepPoints.plug1DoneSparkle);
                                         AppreciationVocal();
                                         blinkHint(kStepPoints.lowerPlugHint);
                                         EnableTouch();
                                     })));
}

// Same pattern as the upper plug, but it ends by sliding the box cover: the popup closes at 2 s,
// the cover moves at 3 s, and touch returns with the hint at 4 s.
void Wrenly_Phase1_View4::PlugP2_Check_Wire_Done() {
    for (kiln::Sprite* w : plug2Wires)
        if (w->opacity() != OpacityUsed) return;
    Show_Setting();
    touchMode = Drag::None;
    DisableTouch();
    innerPlug2->setPicture("Ph1_V4_Plugp_Wire_downside_2.png");
    runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f), kiln::Callback::create([] {}), kiln::Delay::create(1.f),
        kiln::Callback::create([this] { Hide_PlugP2Popup(); }), kiln::Delay::create(1.f),
        kiln::Callback::create([this] {
            sparkle(kStepPoints.plug2DoneSparkle);
            AppreciationVocal();
            plugBoxCover->stopAllActions();
            plugBoxCover->setLocalZ(12);
            // The slide takes 0.2 s, well inside the 1 s delay before the cover can be dragged
            // back.
            plugBoxCover->runAction(kiln::MoveTo::create(0.2f, designPoint(kCoverAside)));
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            glideHint(1.f, kStepPoints.coverBackHint.from, kStepPoints.coverBackHint.to, 1);
            EnableTouch();
            stage = Stage::CoverBack;
        })));
}
