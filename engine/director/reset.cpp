#include "kiln/reset.hpp"

#include "kiln/audio.hpp"
#include "kiln/clock.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/java.hpp"
#include "kiln/ref.hpp"
#include "kiln/scheduler.hpp"
#include "kiln/sprite.hpp"

namespace kiln {

void resetEngine() {
    // Scenes first: their exits and cleanups still find the managers they talk to.
    director().reset();
    input().reset();
    scheduler().reset(); // timers, per-frame updates and actions
    audio().reset();
    drainAutoreleasePool();
    // Objects destroyed by the drain may have left timers or listeners behind them.
    input().reset();
    scheduler().reset();
    // A new boot loads its pictures afresh, so missing ones are reported again.
    Texture::clearCache();
    // A new process has made no calls to the Java side yet: the log would otherwise grow with every
    // boot of a long run.
    java::clearCalls();
    resetClock();
}

} // namespace kiln
