// The fridge's wall socket before the repair: the player switches the socket off, then taps the
// fridge's plug out of it. The scene pops itself when the plug is out.
#pragma once

#include "toolkit/SocketOffScene.hpp"

class Wrenly_Phase1_View2 : public SocketOffScene {
  public:
    static constexpr SocketOffSteps kSteps{
        .background = "Ph1_V2_bg.png",
        .firstVoice = "Tap on the switch.mp3",
        .touchAfterVoice = 3.f,
        .switchAt = {687, 482},
        .switchRadius = 10.f,
        .switchSparkleAt = {670, 424},
        .plugPromptAfter = 1.f,
        .touchAfterPlugPrompt = 0.5f,
        .plugAt = {370, 424},
        .plugRadius = 8.f,
        .plugSound = "plug tap.mp3",
        .plugSparkleAt = {370, 424},
        .plugTurn = 30.f,
        .plugShift = -20.f,
        .popWait = 0.1f,
        .coverFade = 0.5f,
    };

    Wrenly_Phase1_View2() : SocketOffScene(kSteps) {}
    static constexpr const char* kClassName = "Wrenly_Phase1_View2";
    static kiln::Scene* createScene();
};
