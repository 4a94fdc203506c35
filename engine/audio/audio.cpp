/*
 * Keeps the state of sound effects and background music against the game clock, and posts play,
 * stop, pause, resume and volume requests to the journal. An effect is a record in active_ whose
 * play time is worked out from clock().now when asked for, so nothing here needs a per-frame
 * update. Instead, the effect calls and queries run settle() first, which moves effects that have
 * run out into finished_, a bounded history. That is why const queries may change both containers.
 */
#include "kiln/audio.hpp"

#include "kiln/clock.hpp"
#include "kiln/content.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace kiln {
namespace {

// The game plays "" and "\t" as placeholders for sounds it has none for.
bool isPlaceholderName(const std::string& file) {
    // True for an empty name as well, since all_of holds on an empty range. Taking unsigned char
    // keeps isspace defined for bytes above 127.
    return std::all_of(file.begin(), file.end(), [](unsigned char c) { return std::isspace(c); });
}

// A volume outside [0, 1] is clamped; a value that is not a number leaves the volume as it was.
bool saneVolume(float requested, float& out, const char* channel) {
    // Tested before the clamp, because clamp would pass NaN through and store it.
    if (std::isnan(requested)) {
        log("audio: ignoring a %s volume that is not a number", channel);
        return false;
    }
    out = std::clamp(requested, 0.f, 1.f);
    return true;
}

// The `effect` event of a play call. One event serves every post, its names kept and its values
// changed in place, so a post builds no strings but the file's; an effect played by someone hearing
// one gets an event of its own.
void postEffect(const std::string& file, unsigned id, bool loop) {
    if (!journal().wants("effect")) return; // nobody hears effects: the event is not even built
    auto fill = [&](Event& e) {
        // Fields are reached by position, so the order and value types here must match the event
        // built below; std::get throws on a different type.
        std::get<std::string>(e.fields[0].second) = file;
        e.fields[1].second = static_cast<std::int64_t>(id);
        e.fields[2].second = loop;
    };
    postReused(
        [] {
            return Event{
                0.0, 0, "effect", {{"file", std::string()}, {"id", std::int64_t{0}}, {"loop", false}}};
        },
        fill);
}

} // namespace

double Audio::playedNow(const Record& r) const {
    if (r.info.state != EffectState::Playing) return r.playedBefore;
    // A clock reset between runs must never make play time run backwards.
    return r.playedBefore + std::max(0.0, clock().now - r.runningSince);
}

// A finished record keeps the position retire() froze. A looping effect's position is total play
// time, not wrapped: a 2 s loop reports 5 after 5 s.
EffectInfo Audio::snapshot(const Record& r) const {
    EffectInfo info = r.info;
    if (r.info.state == EffectState::Playing || r.info.state == EffectState::Paused) {
        info.position = playedNow(r);
        if (!info.loop) info.position = std::min(info.position, info.length);
    }
    return info;
}

void Audio::retire(Record& r, EffectState state) const {
    // Read before the state changes: playedNow() counts the running span only while the state is
    // Playing.
    double played = playedNow(r);
    r.info.position = r.info.loop ? played : std::min(played, r.info.length);
    r.info.state = state;
    // Every caller drops the retired record from active_ next, so its text can move.
    finished_.push_back(std::move(r));
    while (finished_.size() > kFinishedKept)
        finished_.pop_front();
}

// Works in two passes because retire() leaves a moved-from slot in active_, and erasing inside the
// loop would invalidate it. The second pass recognises those slots by their state.
void Audio::settle() const {
    auto done = [this](const Record& r) {
        return r.info.state == EffectState::Playing && !r.info.loop && playedNow(r) >= r.info.length;
    };
    for (Record& r : active_)
        if (done(r)) retire(r, EffectState::Ended);
    std::erase_if(active_, [](const Record& r) {
        return r.info.state != EffectState::Playing && r.info.state != EffectState::Paused;
    });
}

// The pointer leads into active_ or finished_, so use it before any call that may settle or add
// records.
const Audio::Record* Audio::find(unsigned id) const {
    settle();
    for (const Record& r : active_)
        if (r.info.id == id) return &r;
    for (const Record& r : finished_)
        if (r.info.id == id) return &r;
    return nullptr;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    settle();
    Record r;
    r.info.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1; // 0 is never an id; wrapping takes 4 billion effects
    r.info.file = file;
    r.info.loop = loop;
    r.info.pitch = pitch;
    r.info.pan = pan;
    r.info.gain = gain;
    r.info.startedAt = clock().now;
    r.runningSince = clock().now;
    // Placeholders are posted too, with the loop flag as requested, although their record is
    // stored as not looping.
    postEffect(file, r.info.id, loop);
    if (isPlaceholderName(file)) {
        r.info.length = 0.0;
        r.info.loop = false;
        r.info.state = EffectState::Ended;
        const unsigned id = r.info.id;
        finished_.push_back(std::move(r));
        while (finished_.size() > kFinishedKept)
            finished_.pop_front();
        return id;
    }
    double length = content().soundLength(file);
    // The negated test catches NaN as well as negative lengths. An infinite length would keep the
    // effect from ever ending.
    if (!(length >= 0.0) || std::isinf(length)) length = Content::kDefaultSoundLength;
    r.info.length = length;
    r.info.state = EffectState::Playing;
    const unsigned id = r.info.id;
    active_.push_back(std::move(r));
    // Looping effects are exempt, so one of length 0 stays active until stopped.
    settle(); // a sound of length 0 is over at once
    return id;
}

void Audio::stopEffect(unsigned id) {
    journal().post("effect-stop", {{"id", static_cast<std::int64_t>(id)}});
    // An effect that has already run out is recorded as Ended here, not as Stopped.
    settle();
    for (Record& r : active_)
        if (r.info.id == id) retire(r, EffectState::Stopped);
    settle();
}

void Audio::stopAllEffects() {
    journal().post("effect-stop", {{"all", true}});
    settle();
    for (Record& r : active_)
        retire(r, EffectState::Stopped);
    active_.clear();
}

void Audio::pauseAllEffects() {
    journal().post("effects-pause");
    settle();
    for (Record& r : active_) {
        if (r.info.state != EffectState::Playing) continue;
        // Banks the time so far before leaving Playing, so the pause itself is not counted.
        // Started at 10, paused at 13 and resumed at 20, an effect has played 3 + 1 = 4 s at 21.
        r.playedBefore = playedNow(r);
        r.info.state = EffectState::Paused;
    }
}

void Audio::resumeAllEffects() {
    journal().post("effects-resume");
    settle();
    for (Record& r : active_) {
        if (r.info.state != EffectState::Paused) continue;
        r.info.state = EffectState::Playing;
        r.runningSince = clock().now;
    }
}

void Audio::setEffectsVolume(float volume) {
    if (!saneVolume(volume, effectsVolume_, "effects")) return;
    journal().post("volume",
                   {{"channel", std::string("effects")}, {"value", static_cast<double>(effectsVolume_)}});
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    journal().post("music", {{"file", file}});
    // A missing file is reported but still stays recorded as the current music.
    if (!isPlaceholderName(file) && !content().hasSound(file)) content().reportMissing(file);
}

void Audio::setBackgroundMusicVolume(float volume) {
    if (!saneVolume(volume, musicVolume_, "music")) return;
    journal().post("volume",
                   {{"channel", std::string("music")}, {"value", static_cast<double>(musicVolume_)}});
}

bool Audio::isPlaying(unsigned id) const {
    const Record* r = find(id);
    return r && r->info.state == EffectState::Playing;
}

bool Audio::isPaused(unsigned id) const {
    const Record* r = find(id);
    return r && r->info.state == EffectState::Paused;
}

std::optional<EffectInfo> Audio::effect(unsigned id) const {
    const Record* r = find(id);
    if (!r) return std::nullopt;
    return snapshot(*r);
}

// An unknown id also gives 0, the same as an effect just started; effect() tells them apart.
double Audio::position(unsigned id) const {
    const Record* r = find(id);
    return r ? snapshot(*r).position : 0.0;
}

std::vector<EffectInfo> Audio::activeEffects() const {
    settle();
    std::vector<EffectInfo> out;
    for (const Record& r : active_)
        out.push_back(snapshot(r));
    return out;
}

std::vector<EffectInfo> Audio::recentEffects() const {
    settle();
    std::vector<EffectInfo> out;
    for (const Record& r : finished_)
        out.push_back(snapshot(r));
    for (const Record& r : active_)
        out.push_back(snapshot(r));
    // finished_ is in order of ending, so sorting by id restores the order of starting, until ids
    // wrap.
    std::sort(out.begin(), out.end(), [](const EffectInfo& a, const EffectInfo& b) { return a.id < b.id; });
    return out;
}

// nextId_ is left alone, so an id held from before the reset does not match a new effect.
void Audio::reset() {
    active_.clear();
    finished_.clear();
    effectsVolume_ = 1.f;
    musicVolume_ = 1.f;
    musicFile_.clear();
    musicLoop_ = false;
}

} // namespace kiln
