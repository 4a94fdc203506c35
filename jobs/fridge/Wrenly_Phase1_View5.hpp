// The fridge's wall socket after the repair: the player drags the plug back into the socket, then
// switches the socket on. The scene pops itself after the switch-on.
#pragma once

#include "toolkit/SocketOnScene.hpp"

class Wrenly_Phase1_View5 : public SocketOnScene {
  public:
    // Where the plug starts: shifted left by half the narrow layout's margin.
    static kiln::Vec2 plugStart();
    // Where a released plug goes back to: the design home, without the start's shift.
    static kiln::Vec2 plugHome();
    // Where the plug rests in the socket.
    static kiln::Vec2 plugInSocket();

    static constexpr SocketOnSteps kSteps{
        .firstVoice = "Now plug it again.mp3",
        .coverZ = 49,
        .sparkleZ = 100,
        .plugStart = &plugStart,
        .plugReturn = &plugHome,
        .plugInSocket = &plugInSocket,
        .pickSound = "common pick.mp3",
        .menuHiddenWhileHeld = false,
        .snapSound = nullptr,
        .switchPromptAfter = 1.f,
    };

    Wrenly_Phase1_View5() : SocketOnScene(kSteps) {}
    static constexpr const char* kClassName = "Wrenly_Phase1_View5";
    static kiln::Scene* createScene();
};
