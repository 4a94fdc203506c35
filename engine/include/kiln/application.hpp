// The application object and the native entry. The game derives its application from
// kiln::Application; constructing one registers it. The game also registers a native entry, the
// function a device calls first when it loads the game's library: the harness calls it at boot,
// then launches the application.
#pragma once

#include <functional>
#include <string>

namespace kiln {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The most recently constructed application still alive (null when none).
    static Application* instance();

    // Asked before the surface exists (Surface::setContextAttributes records the answer).
    virtual void initSurfaceAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Records a `url` event and reports success; nothing is opened headless.
    bool openURL(const std::string& address);

    // The surface attributes, then "did finish launching" of the registered application; false (with
    // a log line) when no application is registered.
    static bool launch();
};

void setNativeEntry(std::function<void()> entry);
// Calls the registered entry; false (with a log line) when none is registered.
bool runNativeEntry();
bool hasNativeEntry();

} // namespace kiln
