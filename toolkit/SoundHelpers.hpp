// The sound and praise helpers every scene plays its one-shot effects, voice prompts and praise
// lines through. None of them looks at the `effects` switch: with it off the effects volume is 0
// and the sounds still start, silently.
#pragma once

#include <string>

namespace kiln {
class Node;
}

// A one-shot play: no loop, pitch 1, pan 0, gain 1. Returns the effect id.
unsigned PlaySFX(const std::string& file);

void TapSound();           // "common pick.mp3"
void PickSound();          // "common pick.mp3"
void TapButtonSound();     // "Other button.mp3"
void PutSound();           // "common put.mp3"
void PopupOpenSound();     // "window pop up open.mp3"
void PopupCloseSound();    // "window pop up close.mp3"
void LightOffSound();      // "Light Off.mp3"
void LightOnSound();       // "Light On.mp3"
void CoverOpenTapSound();  // "cover open tap.mp3"
void CoverCloseTapSound(); // "cover close tap.mp3"
void PlugTapSound();       // "plug tap.mp3"
void WireJointSound();     // "common wire joint.mp3"

// Not used by the scenes, kept with their siblings.
void WirePlugInSound();  // "wire plug in.mp3"
void WirePlugOutSound(); // "wire plug out.mp3"
void ToolEntrySound();   // "tool entry.mp3"
void PlaySparkle();      // one of "Sparkle 2.mp3" .. "Sparkle 5.mp3" by a random draw mod 4

// The praise table: 29 outcomes of a random draw, two of them (9 and 12) silent.
constexpr int kPraiseOutcomes = 29;
// The file of outcome k, or nullptr for a silent one (and for k outside the table).
const char* PraiseFile(unsigned k);

// Stops every effect that is playing (voices and looping machine sounds too), then plays the praise
// line that random32() mod 29 picks.
void AppreciationVocal();

// After `delay` seconds of the node's running time, stops the voice PlayVocal started last and plays
// `file` in its place (its id goes to `sndVocal`). The wait is an action of the node, so it pauses
// with the node and is dropped when the node goes away. The file name is copied.
void PlayVocal(kiln::Node* node, const std::string& file, float delay);
