/*
 * Holds the storage behind the game's shared state and puts it back on demand. Each initial value
 * stands twice, in its definition and in resetGlobals, so a new global or a changed default needs
 * both edits for a restart to match a fresh process. The native entry resets before it creates the
 * application, whose launch then fills in the language table, the device frame and the layout
 * values.
 */
#include "shell/Globals.hpp"

#include "kiln/director.hpp"

#include <algorithm>

int whichLevel = 1;
bool isIphone5 = false;
int I5_Width = 0;
float GlobalSizeX = 0.f;
float GlobalSizeY = 0.f;
int music = 1;
int effects = 1;
int LanguageID = 13;
LanguageTable towerPositions;
bool isLanguageByDevice = false;
bool isMainScreen = false;
bool isFirstTimeIntro = true;
bool isFirstTimeOpenVersion = false;
int HowManyTimePlayLevels = 0;
// Indexed by the level number itself, so level 1 uses element 1; the drive checks for 0 to 9
// before it writes.
bool isFirstTimeBoxOpn[10] = {};
int carLastIndex = 0;
int carDirection = 2;
bool isPlayTap = false;
bool isBannerAdHide = false;
MoreAppBTNCommon* MoreBTNExit = nullptr;
unsigned sndVocal = 0;
int phoneCallIdleTurn = 0;
int phoneCallLipTurn = 0;
int dialogueIdleTurn = 0;
int dialogueLipTurn = 0;

std::string MoreAppPath;
std::vector<std::string> MoreAppImgPath;
std::vector<std::string> MoreAppImgUrl;
std::vector<std::string> MoreAppBTNImgPath;
std::vector<std::string> MoreAppBTNImgUrl;
std::vector<int> MoreAppExtras;
int MoreInterstitialDisplayRate = 3;
int MoreInterstitialRefreshRate = 3;
int MoreBTNRefreshRate = 3;
bool isMoreAppShowFromService = false;
bool isshowFullAdAtLevelScreenFromService = false;
bool FullAdClosed = false;
float ScalePixels = 100.f;
bool IsScaleWithAnimation = false;

float POSX() {
    const kiln::Size window = kiln::director().windowSize();
    // A 1216 x 800 window gives 1216 / 1024 = 1.1875, and a 768 x 1024 one gives 768 / 768 = 1. A
    // square window divides by 1024 here and in POSY.
    return window.width / (window.width < window.height ? 768.f : 1024.f);
}

float POSY() {
    const kiln::Size window = kiln::director().windowSize();
    return window.height / (window.width > window.height ? 768.f : 1024.f);
}

float POSAVG() {
    return (POSX() + POSY()) / 2;
}

std::string QivMultiLanguageString(const std::string& key) {
    LanguageID = 13;
    auto found = towerPositions.find(key);
    if (found == towerPositions.end()) return {};
    const auto& texts = found->second;
    // The sign is tested before the cast, since a negative id would become a huge unsigned index.
    // An entry with 13 strings ends at index 12, so id 13 gives "".
    if (LanguageID < 0 || static_cast<std::size_t>(LanguageID) >= texts.size()) return {};
    return texts[static_cast<std::size_t>(LanguageID)];
}

void resetGlobals() {
    whichLevel = 1;
    isIphone5 = false;
    I5_Width = 0;
    GlobalSizeX = GlobalSizeY = 0.f;
    music = effects = 1;
    LanguageID = 13;
    towerPositions.clear();
    isLanguageByDevice = false;
    isMainScreen = false;
    isFirstTimeIntro = true;
    isFirstTimeOpenVersion = false;
    HowManyTimePlayLevels = 0;
    std::fill(std::begin(isFirstTimeBoxOpn), std::end(isFirstTimeBoxOpn), false);
    carLastIndex = 0;
    carDirection = 2;
    isPlayTap = false;
    isBannerAdHide = false;
    // Drops the pointer only; nothing is deleted here.
    MoreBTNExit = nullptr;
    sndVocal = 0;
    phoneCallIdleTurn = phoneCallLipTurn = 0;
    dialogueIdleTurn = dialogueLipTurn = 0;
    MoreAppPath.clear();
    MoreAppImgPath.clear();
    MoreAppImgUrl.clear();
    MoreAppBTNImgPath.clear();
    MoreAppBTNImgUrl.clear();
    MoreAppExtras.clear();
    MoreInterstitialDisplayRate = MoreInterstitialRefreshRate = MoreBTNRefreshRate = 3;
    isMoreAppShowFromService = false;
    isshowFullAdAtLevelScreenFromService = false;
    FullAdClosed = false;
    ScalePixels = 100.f;
    IsScaleWithAnimation = false;
}
