/*
 * Holds two process-wide registrations: the most recently constructed Application, which launch()
 * starts, and a single callable, which runNativeEntry() runs.
 */
#include "kiln/application.hpp"

#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <utility>

namespace kiln {

namespace {
Application* g_application = nullptr;

// The static inside the function is built on first call, so registering an entry does not depend
// on static initialisation order.
std::function<void()>& nativeEntry() {
    static std::function<void()> entry;
    return entry;
}
} // namespace

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A newer Application may have taken the slot; destroying an older one must leave that
    // registration alone.
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() {
    return g_application;
}

bool Application::openURL(const std::string& address) {
    journal().post("url", {{"address", address}});
    return true;
}

bool Application::launch() {
    Application* app = g_application;
    if (!app) {
        log("no application is registered; nothing to launch");
        return false;
    }
    app->initSurfaceAttributes();
    return app->applicationDidFinishLaunching();
}

void setNativeEntry(std::function<void()> entry) {
    nativeEntry() = std::move(entry);
}

bool hasNativeEntry() {
    return static_cast<bool>(nativeEntry());
}

bool runNativeEntry() {
    if (!nativeEntry()) {
        log("no native entry is registered");
        return false;
    }
    std::function<void()> entry = nativeEntry(); // the entry may register another one
    entry();
    return true;
}

} // namespace kiln
