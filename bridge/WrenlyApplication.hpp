// The application object: the game's seat in the engine's life cycle. It is created once per
// process by the native entry (bridge/Install.hpp), then launched, and told every time the app goes
// to the background and comes back.
#pragma once

#include "shell/Globals.hpp"

#include "kiln/application.hpp"

#include <string>

class WrenlyApplication : public kiln::Application {
  public:
    void initSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The engine activity's own full-screen advertisement; nothing in the game calls it.
    static void ShowFullScreenAd();

    static constexpr float kWideFrameWidth = 1216.f;
    static constexpr float kWideFrameHeight = 800.f;
    static constexpr int kNarrowOffset = 130;
};

// The language table read from a property list: each key's array of strings (other values are
// skipped). Missing or malformed files give an empty table.
LanguageTable loadLanguageTable(const std::string& file);
