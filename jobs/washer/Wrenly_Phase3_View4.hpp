// The wall socket after the washing machine's repair: the player drags the machine's plug back into
// the socket, then switches the socket on. The scene pops itself when both are done.
#pragma once

#include "toolkit/SocketOnScene.hpp"

class Wrenly_Phase3_View4 : public SocketOnScene {
  public:
    // Where the plug rests before it is taken, and where it sits in the socket (layer units).
    static kiln::Vec2 plugHome();
    static kiln::Vec2 plugInSocket();

    static constexpr SocketOnSteps kSteps{
        .firstVoice = "Plug it again.mp3",
        .coverZ = kOverlayZ,
        .sparkleZ = 500,
        .plugStart = &plugHome,
        .plugReturn = &plugHome,
        .plugInSocket = &plugInSocket,
        .pickSound = "plug tap.mp3",
        .menuHiddenWhileHeld = true,
        .snapSound = "wire plug in.mp3",
        .switchPromptAfter = 2.f,
    };

    Wrenly_Phase3_View4() : SocketOnScene(kSteps) {}
    static constexpr const char* kClassName = "Wrenly_Phase3_View4";
    static kiln::Scene* createScene();
};
