// The game's shared state: plain process-wide globals, each with its initial value at load. They
// live for the whole run and are never saved (the few stored keys are listed in shell/StoredKeys.hpp).
// The design-space factors are computed from the window the director reports at the moment of use;
// nothing caches them.
#pragma once

#include <map>
#include <string>
#include <vector>

class MoreAppBTNCommon;

// Design space: everything is authored for a 1024 x 768 landscape screen. After start-up the
// director reports a 1024 x 768 window, so all three are 1 during play.
float POSX();   // window width / (768 when taller than wide, else 1024)
float POSY();   // window height / (768 when wider than tall, else 1024)
float POSAVG(); // (POSX + POSY) / 2

// The language table "MultiLanguage.plist": a text key to its strings, indexed by language id.
using LanguageTable = std::map<std::string, std::vector<std::string>>;

extern int whichLevel;                // 1 the chosen job, 1..6
extern bool isIphone5;                // false: narrow layout unless the start frame is exactly 1216 x 800
extern int I5_Width;                  // 0; 130 on the narrow layout
extern float GlobalSizeX;             // 0: the device frame, read before the design resolution is set
extern float GlobalSizeY;             // 0
extern int music;                     // 1: background music on
extern int effects;                   // 1: voice lines and effects on
extern int LanguageID;                // 13
extern LanguageTable towerPositions;  // empty until start-up loads the language table
extern bool isLanguageByDevice;       // false
extern bool isMainScreen;             // false (nothing sets it)
extern bool isFirstTimeIntro;         // true
extern bool isFirstTimeOpenVersion;   // false
extern int HowManyTimePlayLevels;     // 0
extern bool isFirstTimeBoxOpn[10];    // all false
extern int carLastIndex;              // 0
extern int carDirection;              // 2 (1..4)
extern bool isPlayTap;                // false
extern bool isBannerAdHide;           // false
extern MoreAppBTNCommon* MoreBTNExit; // null: the overlay shown inside the pause popup
extern unsigned sndVocal;             // 0: effect id of the voice line PlayVocal started last
// Where the talking characters' idle and lip cycles stand. One pair per program run for the phone
// calls and one for the dialogue layers: the next call or job goes on where the last one left them.
extern int phoneCallIdleTurn; // 0
extern int phoneCallLipTurn;  // 0
extern int dialogueIdleTurn;  // 0
extern int dialogueLipTurn;   // 0
// The skeleton-data cache's 200 slots (`mydata`) live with the cache: shell/SkeletonCache.hpp.

// Written by the Java side (through the main-thread queue of bridge/AndroidJNI.hpp).
extern std::string MoreAppPath;                    // ""
extern std::vector<std::string> MoreAppImgPath;    // empty
extern std::vector<std::string> MoreAppImgUrl;     // empty
extern std::vector<std::string> MoreAppBTNImgPath; // empty
extern std::vector<std::string> MoreAppBTNImgUrl;  // empty
extern std::vector<int> MoreAppExtras;             // empty
extern int MoreInterstitialDisplayRate;            // 3
extern int MoreInterstitialRefreshRate;            // 3
extern int MoreBTNRefreshRate;                     // 3
extern bool isMoreAppShowFromService;              // false
extern bool isshowFullAdAtLevelScreenFromService;  // false
extern bool FullAdClosed;                          // false
extern float ScalePixels;                          // 100.0
extern bool IsScaleWithAnimation;                  // false

// Forces LanguageID to 13 and returns the table's text at that index for the key; "" when the
// table, the key or the index is missing. Nothing calls it.
std::string QivMultiLanguageString(const std::string& key);

// Puts every global back to its value at load: the start of a fresh process, for the harness's
// restarts and the tests.
void resetGlobals();
