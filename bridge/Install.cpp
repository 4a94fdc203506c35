#include "bridge/Install.hpp"

#include "bridge/AndroidJNI.hpp"
#include "bridge/WrenlyApplication.hpp"
#include "shell/Globals.hpp"
#include "shell/SceneScaleHook.hpp"
#include "shell/SkeletonCache.hpp"

#include "kiln/application.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"

#include <memory>

namespace {

// The file-level owner of the one application object; it goes when the library is unloaded.
std::unique_ptr<WrenlyApplication> application;

// What the device does when it loads the game's library: a fresh process, the game's changes to
// the engine (scene scale hook, skeleton cache, the Java side's hand-over), then the application.
void nativeEntry() {
    kiln::log("main: native library loaded, creating the application");
    resetGlobals();
    clearSkeletonCache();
    clearMainThreadQueue();
    installSceneScaleHook();
    installSkeletonCache();
    // The Java side's calls are drained at the start of every frame, also while the director is
    // paused: otherwise a resume request from Java could never get through.
    kiln::director().addFrameStartTask([] { drainMainThreadQueue(); });
    auto created = std::make_unique<WrenlyApplication>();
    application = std::move(created);
}

} // namespace

void installWrenlyGame() {
    kiln::setNativeEntry(nativeEntry);
}
