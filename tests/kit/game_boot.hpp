// The whole game booted in the harness on a device frame, and its first frame run: where every
// game test fixture starts.
#pragma once

#include "play/harness.hpp"
#include "bridge/Install.hpp"

namespace test_kit {

inline void bootGame(play::Harness& h, kiln::Size frame = play::kWideFrame) {
    play::BootOptions options;
    options.frame = frame;
    options.install = installWrenlyGame;
    h.boot(options);
    h.tick();
}

} // namespace test_kit
