// The wall socket before the washing machine's repair: the player switches the socket off, then
// taps the machine's plug out of it. The scene pops itself when both are done.
#pragma once

#include "toolkit/SocketOffScene.hpp"

class Wrenly_Phase3_View2 : public SocketOffScene {
  public:
    static constexpr SocketOffSteps kSteps{
        .background = "Ph3_V2_bg.png",
        .firstVoice = "Turn off the switch.mp3",
        .touchAfterVoice = 2.f,
        .switchAt = {694, 475},
        .switchRadius = 10.f,
        .switchSparkleAt = {687, 374},
        .plugPromptAfter = 2.f,
        .touchAfterPlugPrompt = 0.f,
        .plugAt = {370, 429},
        .plugRadius = 10.f,
        .plugSound = "common pick.mp3",
        .plugSparkleAt = {342, 508},
        .plugTurn = 50.f,
        .plugShift = 0.f,
        .popWait = 0.f,
        .coverFade = 0.1f,
    };

    Wrenly_Phase3_View2() : SocketOffScene(kSteps) {}
    static constexpr const char* kClassName = "Wrenly_Phase3_View2";
    static kiln::Scene* createScene();
};
