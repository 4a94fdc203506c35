#include "shell/Install.hpp"

#include "bridge/AndroidJNI.hpp"
#include "shell/Globals.hpp"
#include "shell/SceneScaleHook.hpp"
#include "shell/SkeletonCache.hpp"
#include "shell/WrenlyApplication.hpp"

#include "kiln/application.hpp"
#include "kiln/log.hpp"
#include "kiln/scheduler.hpp"

#include <memory>

namespace {

// The file-level owner of the one application object; it goes when the library is unloaded.
std::unique_ptr<WrenlyApplication> application;

constexpr const char* kJavaInboxKey = "wrenly:java-inbox";

// What the device does when it loads the game's library: a fresh process, the game's changes to
// the engine (scene scale hook, skeleton cache, the Java side's hand-over), then the application.
void nativeEntry() {
    kiln::log("main: native library loaded, creating the application");
    resetGlobals();
    clearSkeletonCache();
    clearMainThreadQueue();
    installSceneScaleHook();
    installSkeletonCache();
    // A global timer (never paused with a node) drains the Java side's calls once per frame.
    kiln::scheduler().schedule(nullptr, kJavaInboxKey, [](float) { drainMainThreadQueue(); });
    auto created = std::make_unique<WrenlyApplication>();
    application = std::move(created);
}

} // namespace

void installWrenlyGame() {
    kiln::setNativeEntry(nativeEntry);
}
