/*
 * Plays the one-shot sounds by file name, with the plain helpers all going through `PlaySFX`.
 * Praise and sparkles pick their file from a table by a random draw. Voice prompts are delayed
 * through an action on a node and share the global `sndVocal`, which lets a new prompt replace the
 * one before it.
 */
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/random.hpp"
#include "shell/Globals.hpp"

#include <array>

namespace {

// The position in the table is the outcome number, so moving a line changes what `PraiseFile`
// returns for it. Entries left out at the end would become null and count as silent.
constexpr std::array<const char*, kPraiseOutcomes> kPraise = {
    "amazing.mp3",       // 0
    "awesome.mp3",       // 1
    "brilliant.mp3",     // 2
    "excellent.mp3",     // 3
    "fentastic.mp3",     // 4
    "febulous.mp3",      // 5
    "genius.mp3",        // 6
    "good job.mp3",      // 7
    "good one.mp3",      // 8
    nullptr,             // 9: silence
    "great.mp3",         // 10
    "impressive.mp3",    // 11
    nullptr,             // 12: silence
    "love it.mp3",       // 13
    "lovely.mp3",        // 14
    "marvellous.mp3",    // 15
    "nice.mp3",          // 16
    "perfect.mp3",       // 17
    "pretty.mp3",        // 18
    "superb.mp3",        // 19
    "terrific.mp3",      // 20
    "thats great.mp3",   // 21
    "thats perfect.mp3", // 22
    "too good.mp3",      // 23
    "very good.mp3",     // 24
    "unbelievable.mp3",  // 25
    "welldone.mp3",      // 26
    "wonderful.mp3",     // 27
    "wow.mp3",           // 28
};

constexpr std::array<const char*, 4> kSparkles = {"Sparkle 2.mp3", "Sparkle 3.mp3", "Sparkle 4.mp3",
                                                  "Sparkle 5.mp3"};

} // namespace

unsigned PlaySFX(const std::string& file) {
    return kiln::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void TapSound() {
    PlaySFX("common pick.mp3");
}
void PickSound() {
    PlaySFX("common pick.mp3");
}
void TapButtonSound() {
    PlaySFX("Other button.mp3");
}
void PutSound() {
    PlaySFX("common put.mp3");
}
void PopupOpenSound() {
    PlaySFX("window pop up open.mp3");
}
void PopupCloseSound() {
    PlaySFX("window pop up close.mp3");
}
void LightOffSound() {
    PlaySFX("Light Off.mp3");
}
void LightOnSound() {
    PlaySFX("Light On.mp3");
}
void CoverOpenTapSound() {
    PlaySFX("cover open tap.mp3");
}
void CoverCloseTapSound() {
    PlaySFX("cover close tap.mp3");
}
void PlugTapSound() {
    PlaySFX("plug tap.mp3");
}
void WireJointSound() {
    PlaySFX("common wire joint.mp3");
}

void WirePlugInSound() {
    PlaySFX("wire plug in.mp3");
}
void WirePlugOutSound() {
    PlaySFX("wire plug out.mp3");
}
void ToolEntrySound() {
    PlaySFX("tool entry.mp3");
}
void PlaySparkle() {
    // The remainder is an index from 0 to 3: a draw of 6 gives 2, which is "Sparkle 4.mp3".
    PlaySFX(kSparkles[kiln::random32() % kSparkles.size()]);
}

// A negative number passed in turns into a huge unsigned one and so falls outside the table too.
const char* PraiseFile(unsigned k) {
    return k < kPraise.size() ? kPraise[k] : nullptr;
}

void AppreciationVocal() {
    // Stopping comes before the draw, so a silent outcome still cuts off whatever was playing. A
    // caller that wants its own sound heard with the praise has to start it after this call.
    kiln::audio().stopAllEffects();
    // A draw of 38 gives 38 mod 29 = 9, a silent outcome; 39 gives 10, "great.mp3".
    const unsigned k = kiln::random32() % kPraiseOutcomes;
    if (const char* file = PraiseFile(k)) PlaySFX(file);
}

void PlayVocal(kiln::Node* node, const std::string& file, float delay) {
    if (!node) {
        kiln::log("PlayVocal: no node for \"%s\"", file.c_str());
        return;
    }
    // The callback holds its own copy of the name because it runs after this function has
    // returned, when the caller's string may be gone. `sndVocal` is read only when the wait is
    // over, so of two overlapping calls the one that fires later replaces the other's voice.
    node->runAction(kiln::Sequence::create(kiln::Delay::create(delay), kiln::Callback::create([file] {
                                               kiln::audio().stopEffect(sndVocal);
                                               sndVocal = PlaySFX(file);
                                           })));
}
