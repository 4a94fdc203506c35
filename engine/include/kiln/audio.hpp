// The audio engine, headless: effects and one background-music channel are bookkeeping on the
// virtual clock. Nothing is heard; what was played, when, and for how long is what the game and its
// tests observe. Audio time is the clock's own time: the director's pause does not stop it, only
// pauseAllEffects does.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kiln {

enum class EffectState {
    Playing,
    Paused,
    Ended,   // a one-shot that played to its end (or a nameless one that never started)
    Stopped, // stopped by stopEffect or stopAllEffects
};

struct EffectInfo {
    unsigned id = 0;
    std::string file;
    bool loop = false;
    float pitch = 1.f, pan = 0.f, gain = 1.f;
    double startedAt = 0.0; // virtual time of the play call
    double length = 0.0;    // seconds of one pass through the sound
    double position = 0.0;  // seconds played so far (paused time not counted)
    EffectState state = EffectState::Playing;
};

class Audio {
  public:
    // Returns an id never handed out before in this process. A name that is empty or a single tab
    // still gets an id, for an effect that has already ended and is never heard.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    // Ids that ended, were stopped already or were never issued are ignored.
    void stopEffect(unsigned id);
    // One-shots, loops and paused effects alike.
    void stopAllEffects();
    // Pauses every playing effect where it stands; resume continues those and only those (an effect
    // stopped in between stays stopped).
    void pauseAllEffects();
    void resumeAllEffects();

    void setEffectsVolume(float volume); // clamped to [0, 1]; effects are still started at 0
    float effectsVolume() const { return effectsVolume_; }

    // One channel: a new track replaces the current one.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void setBackgroundMusicVolume(float volume); // clamped to [0, 1]
    float backgroundMusicVolume() const { return musicVolume_; }
    const std::string& backgroundMusic() const { return musicFile_; }
    bool backgroundMusicLoops() const { return musicLoop_; }

    // Queries for tests and the harness.
    bool isPlaying(unsigned id) const; // playing and not paused
    bool isPaused(unsigned id) const;
    std::optional<EffectInfo> effect(unsigned id) const; // none for ids never issued or long forgotten
    double position(unsigned id) const;                  // 0 for unknown ids
    std::vector<EffectInfo> activeEffects() const;       // playing or paused, oldest first
    std::vector<EffectInfo> recentEffects() const;       // active ones and the latest finished ones

    // A fresh audio engine for a new run: no effects, no music, both volumes 1. Ids keep counting so
    // an id is never reused in the process.
    void reset();

    // Finished effects are remembered for queries up to this many, then the oldest are forgotten.
    static constexpr std::size_t kFinishedKept = 512;

  private:
    struct Record {
        EffectInfo info;
        double playedBefore = 0.0; // play time accumulated before the current run
        double runningSince = 0.0; // clock time the current run started (when playing)
    };
    void settle() const; // turns one-shots that have run past their length into Ended
    double playedNow(const Record& r) const;
    EffectInfo snapshot(const Record& r) const;
    const Record* find(unsigned id) const;
    void retire(Record& r, EffectState state) const;

    mutable std::vector<Record> active_;
    mutable std::deque<Record> finished_; // oldest first, forgotten from the front
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
    std::string musicFile_;
    bool musicLoop_ = false;
};

// The one audio engine of the process, made on first use; inline, so a call costs the guard's test.
inline Audio& audio() {
    static Audio a;
    return a;
}

} // namespace kiln
