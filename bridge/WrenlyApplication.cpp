#include "bridge/WrenlyApplication.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "shell/Screens.hpp"
#include "shell/SkeletonCache.hpp"
#include "shell/StoredKeys.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/java.hpp"
#include "kiln/log.hpp"
#include "kiln/plist.hpp"

LanguageTable loadLanguageTable(const std::string& file) {
    LanguageTable table;
    const kiln::PlistValue root = kiln::readPlist(file);
    for (const auto& key : root.keys()) {
        const kiln::PlistValue* texts = root.find(key);
        if (texts == nullptr || !texts->isArray()) continue;
        auto& entry = table[key];
        for (const auto& text : texts->items())
            entry.push_back(text.text());
    }
    return table;
}

void WrenlyApplication::initSurfaceAttributes() {
    kiln::SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamplingCount = 0;
    kiln::Surface::setContextAttributes(attributes);
}

bool WrenlyApplication::applicationDidFinishLaunching() {
    kiln::Director& director = kiln::director();
    // 1. A drawing surface.
    if (director.surface() == nullptr) director.setSurface(kiln::Surface::createDefault());
    // 2. The language is always 13; the stored choice is not applied.
    LanguageID = 13;
    demoClass::My_LanguageCodeIs(13);
    // 3. The skeleton cache's stored flags describe memory of the last process: clear them.
    resetSkeletonCacheKeys();
    // 4. The language table, kept for the run.
    towerPositions = loadLanguageTable("MultiLanguage.plist");
    // 5. The device frame: no design resolution is set yet.
    const kiln::Size frame = director.windowSize();
    GlobalSizeX = frame.width;
    GlobalSizeY = frame.height;
    // 6. Stored defaults.
    storeFloat(keys::AdScaleRatio, 1.f);
    storeFloat(keys::Scale_Ratio, 1.f);
    storeBool(keys::Ad_Gravity_Bottom, false);
    // 7. Only a frame of exactly 1216 x 800 gets the wide layout.
    isIphone5 = !(GlobalSizeX == kWideFrameWidth && GlobalSizeY == kWideFrameHeight);
    if (isIphone5) I5_Width = kNarrowOffset;
    // 8. Frames and the design space.
    director.setStatsShown(false);
    director.setFrameInterval(1.f / 60.f);
    director.surface()->setDesignSize(kiln::Size(1024, 768), kiln::FitPolicy::ExactFit);
    // 9. The first scene.
    director.runFirst(createFirstScene());
    // 10.
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadQIVPromotion();
    return true;
}

void WrenlyApplication::applicationDidEnterBackground() {
    kiln::director().pause();
    kiln::audio().pauseAllEffects();
    kiln::audio().setEffectsVolume(0.f);
    kiln::audio().setBackgroundMusicVolume(0.f);
}

void WrenlyApplication::applicationWillEnterForeground() {
    kiln::director().resume();
    kiln::audio().resumeAllEffects();
    if (music == 1) kiln::audio().setBackgroundMusicVolume(1.f);
    if (effects == 1) kiln::audio().setEffectsVolume(1.f);
}

void WrenlyApplication::ShowFullScreenAd() {
    kiln::java::callStaticVoid("org/lattice/lib/LatticeActivity", "showInterstitialAd", "()V");
}
