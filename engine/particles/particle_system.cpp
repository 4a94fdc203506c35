#include "kiln/particles.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"
#include "kiln/plist.hpp"
#include "kiln/scheduler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <typeinfo>
#include <unordered_map>

namespace kiln {
namespace {

// Float frame deltas add up a hair short of round figures; a duration reached within this is reached.
constexpr float kDueSlack = 1e-6f;

// The number a setting holds: a number, or a text that starts with one (as a text object reads it).
// None, with a log line (and `logged` set), for anything else the file puts under the key.
std::optional<double> numberOf(const PlistValue& s, const char* key, const std::string& file, bool& logged) {
    const PlistValue* v = s.find(key);
    if (!v) return std::nullopt;
    if (v->isNumber()) return v->asDouble();
    if (v->isString()) {
        const char* text = v->text().c_str();
        char* end = nullptr;
        (void)std::strtod(text, &end);
        if (end != text) return v->asDouble();
    }
    log("particles: %s: \"%s\" is not a number; using the default", file.c_str(), key);
    logged = true;
    return std::nullopt;
}

// A number from the file as a float; none where the file has none, and none with a log line for a
// value past a float's range (a double beyond it has no float to become). The fallback is only
// named in that line: the caller applies it.
std::optional<float> setting(const PlistValue& s, const char* key, float fallback, const std::string& file,
                             bool& logged) {
    const std::optional<double> number = numberOf(s, key, file, logged);
    if (!number) return std::nullopt;
    const double d = *number;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        log("particles: %s: \"%s\" of %g is out of range; using %g", file.c_str(), key, d,
            static_cast<double>(fallback));
        logged = true;
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// A whole number from the file (the nearest, or the whole part) within [lo, hi]; anything else is
// logged and gives none. The range is checked on the double, before any conversion to int.
enum class Whole { Nearest, Truncated };
std::optional<int> wholeSetting(const PlistValue& s, const char* key, int fallback, int lo, int hi, Whole how,
                                const std::string& file, bool& logged) {
    const std::optional<double> number = numberOf(s, key, file, logged);
    if (!number) return std::nullopt;
    const double d = how == Whole::Nearest ? std::round(*number) : std::trunc(*number);
    if (!(d >= lo && d <= hi)) {
        log("particles: %s: \"%s\" of %g is out of range %d to %d; using %d", file.c_str(), key, *number, lo,
            hi, fallback);
        logged = true;
        return std::nullopt;
    }
    return static_cast<int>(d);
}

using ColorRead = std::array<std::optional<float>, 4>;

// The four keys of a colour setting, spelled out once rather than joined for every system.
struct ColorKeys {
    const char* red;
    const char* green;
    const char* blue;
    const char* alpha;
};
constexpr ColorKeys kStartColor{"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"};
constexpr ColorKeys kStartColorVar{"startColorVarianceRed", "startColorVarianceGreen",
                                   "startColorVarianceBlue", "startColorVarianceAlpha"};
constexpr ColorKeys kEndColor{"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"};
constexpr ColorKeys kEndColorVar{"finishColorVarianceRed", "finishColorVarianceGreen",
                                 "finishColorVarianceBlue", "finishColorVarianceAlpha"};

ColorRead readColor(const PlistValue& s, const ColorKeys& keys, ParticleColor fallback,
                    const std::string& file, bool& logged) {
    return {setting(s, keys.red, fallback.r, file, logged), setting(s, keys.green, fallback.g, file, logged),
            setting(s, keys.blue, fallback.b, file, logged),
            setting(s, keys.alpha, fallback.a, file, logged)};
}

ParticleColor colorOr(const ColorRead& read, ParticleColor fallback) {
    return {read[0].value_or(fallback.r), read[1].value_or(fallback.g), read[2].value_or(fallback.b),
            read[3].value_or(fallback.a)};
}

// What a particle file's settings give: a value for each setting it sets well, none where the
// fallback stands (a fixed default for the emission, the system's own value for its looks).
struct SettingsRead {
    std::optional<float> duration;
    std::optional<int> total;
    std::optional<float> life, lifeVar;
    ColorRead startColor, startColorVar, endColor, endColorVar;
    std::optional<float> startSize, startSizeVar, endSize;
    std::optional<int> positionType;
};

// Reads every setting, in the file's reading order, logging each bad one with the fallback it gets.
SettingsRead readSettings(const PlistValue& s, const ParticleSystem& p, const std::string& f, bool& logged) {
    SettingsRead r;
    r.duration = setting(s, "duration", ParticleSystem::kDefaultDuration, f, logged);
    // A negative count means none; a count past an int cannot be meant.
    r.total = wholeSetting(s, "maxParticles", ParticleSystem::kDefaultTotal, std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max(), Whole::Nearest, f, logged);
    r.life = setting(s, "particleLifespan", ParticleSystem::kDefaultLife, f, logged);
    r.lifeVar = setting(s, "particleLifespanVariance", 0.f, f, logged);
    r.startColor = readColor(s, kStartColor, p.startColor(), f, logged);
    r.startColorVar = readColor(s, kStartColorVar, p.startColorVariance(), f, logged);
    r.endColor = readColor(s, kEndColor, p.endColor(), f, logged);
    r.endColorVar = readColor(s, kEndColorVar, p.endColorVariance(), f, logged);
    r.startSize = setting(s, "startParticleSize", p.startSize(), f, logged);
    r.startSizeVar = setting(s, "startParticleSizeVariance", p.startSizeVariance(), f, logged);
    r.endSize = setting(s, "finishParticleSize", p.endSize(), f, logged);
    r.positionType = wholeSetting(s, "positionType", 0, 0, 2, Whole::Truncated, f, logged);
    return r;
}

void applyRead(ParticleSystem& p, const SettingsRead& r) {
    p.setDuration(r.duration.value_or(ParticleSystem::kDefaultDuration));
    p.setTotalParticles(r.total.value_or(ParticleSystem::kDefaultTotal));
    p.setLife(r.life.value_or(ParticleSystem::kDefaultLife));
    p.setLifeVariance(r.lifeVar.value_or(0.f));
    p.setStartColor(colorOr(r.startColor, p.startColor()));
    p.setStartColorVariance(colorOr(r.startColorVar, p.startColorVariance()));
    p.setEndColor(colorOr(r.endColor, p.endColor()));
    p.setEndColorVariance(colorOr(r.endColorVar, p.endColorVariance()));
    p.setStartSize(r.startSize.value_or(p.startSize()));
    p.setStartSizeVariance(r.startSizeVar.value_or(p.startSizeVariance()));
    p.setEndSize(r.endSize.value_or(p.endSize()));
    switch (r.positionType.value_or(0)) {
    case 1:
        p.setPositionType(ParticlePositionType::Relative);
        break;
    case 2:
        p.setPositionType(ParticlePositionType::Grouped);
        break;
    default:
        p.setPositionType(ParticlePositionType::Free);
        break;
    }
}

// The catalogue's entries as read, one per name, for the catalogue they were read from: a spark
// made every few frames would otherwise copy its entry and convert two dozen settings each time.
// Only an entry read without a log line is kept (what it leaves out still falls back to the
// system's own values), so a broken entry is read, and named, at every create as before.
struct DescribedSettings {
    std::uint64_t catalogue = 0;
    std::unordered_map<std::string, SettingsRead> byName;
};
DescribedSettings& describedSettings() {
    static DescribedSettings cache;
    return cache;
}

} // namespace

ParticleSystem::ParticleSystem() = default;

// A system deleted while parked (without a last release) takes its entry along while it is whole.
ParticleSystem::~ParticleSystem() {
    scheduler().unscheduleUpdate(this);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new (std::nothrow) ParticleSystem();
    if (!p) return nullptr;
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    file_ = plistFile;
    if (!plistFile.empty() && content().fileExists(plistFile)) {
        applySettings(readPlist(plistFile)); // a malformed file reads as empty, with a log line
    } else if (!applyDescribed()) {
        content().reportMissing(plistFile);
        if (content().strict()) {
            log("particles: \"%s\" is missing", plistFile.c_str());
            return false;
        }
        applySettings(PlistValue());
    }
    scheduleUpdate();
    return true;
}

// The catalogue stands in for the file; false when it has no entry either.
bool ParticleSystem::applyDescribed() {
    DescribedSettings& cache = describedSettings();
    if (cache.catalogue != content().catalogueVersion()) {
        cache.byName.clear();
        cache.catalogue = content().catalogueVersion();
    }
    if (auto it = cache.byName.find(file_); it != cache.byName.end()) {
        applyRead(*this, it->second);
        return true;
    }
    std::optional<PlistValue> described = content().particleSettings(file_);
    if (!described) return false;
    bool logged = false;
    const SettingsRead read = readSettings(*described, *this, file_, logged);
    if (!logged) cache.byName.emplace(file_, read);
    applyRead(*this, read);
    return true;
}

void ParticleSystem::applySettings(const PlistValue& settings) {
    bool logged = false;
    applyRead(*this, readSettings(settings, *this, file_, logged));
}

void ParticleSystem::setDuration(float seconds) {
    // Any negative duration means for ever; a value that is not a number is refused.
    if (std::isnan(seconds)) {
        log("particles: %s: a duration that is not a number is ignored", file_.c_str());
        return;
    }
    wake(); // a duration may stop an emitting system at its next update
    duration_ = seconds < 0.f ? kForever : seconds;
}

void ParticleSystem::setTotalParticles(int total) {
    wake();
    total_ = std::max(0, total);
}

void ParticleSystem::setLife(float seconds) {
    wake();
    life_ = std::isfinite(seconds) ? std::max(0.f, seconds) : kDefaultLife;
}

void ParticleSystem::setLifeVariance(float seconds) {
    wake();
    lifeVar_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
}

float ParticleSystem::emissionRate() const {
    return life_ > 0.f ? static_cast<float>(total_) / life_ : 0.f;
}

void ParticleSystem::resetSystem() {
    wake();
    active_ = true;
    elapsed_ = 0.f;
    sinceStop_ = 0.f;
    owedPasses_ = 0;
    emittedFor_ = 0.f;
}

void ParticleSystem::stopAt(float overshoot) {
    active_ = false;
    emittedFor_ = elapsed_;
    sinceStop_ = std::max(0.f, overshoot);
    owedPasses_ = 0;
}

void ParticleSystem::stopSystem() {
    if (!active_) return;
    wake();
    catchUp();
    stopAt(0.f);
}

float ParticleSystem::elapsed() const {
    catchUp();
    return elapsed_;
}

bool ParticleSystem::isFinished() const {
    if (active_) return false;
    if (total_ <= 0 || life_ <= 0.f || emittedFor_ <= 0.f) return true; // nothing was ever alive
    return sinceStop() >= liveSpan() - kDueSlack;
}

int ParticleSystem::particleCount() const {
    if (total_ <= 0 || life_ <= 0.f) return 0;
    catchUp();
    float window =
        active_ ? std::min(elapsed_, life_) : std::max(0.f, std::min(emittedFor_, life_) - sinceStop());
    if (!active_ && isFinished()) return 0;
    if (!(window > 0.f)) return 0;
    // A very short life span makes the rate infinite: compare before the conversion to int.
    const float n = std::floor(emissionRate() * window + kDueSlack);
    return n < static_cast<float>(total_) ? static_cast<int>(n) : total_;
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    catchUp(); // a call made while parked counts after the passes sat out
    if (active_) {
        elapsed_ += dt;
        emittedFor_ = elapsed_;
        if (duration_ >= 0.f && elapsed_ >= duration_ - kDueSlack) {
            // Stopped within this frame at its duration; a duration cut below the time already
            // emitted stops it now, and its particles live on from now.
            float over = elapsed_ - duration_;
            stopAt(over <= dt ? over : 0.f);
        }
    } else {
        sinceStop_ += dt;
    }
    if (autoRemove_ && isFinished() && parent()) removeFromParent(true);
    // Emitting for ever, or stopped and staying, each later update would only count time until a
    // stop, a reset or a setting changes that (each wakes it), and every read catches up first:
    // leave the pass. Plain systems only, since a subclass may do more in update.
    else if ((active_ ? duration_ < 0.f : !autoRemove_) && typeid(*this) == typeid(ParticleSystem))
        scheduler().parkUpdate(this, &ParticleSystem::settleSkipped);
}

void ParticleSystem::settleSkipped(Node* system, std::uint64_t passes, float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return; // update ignores such a pass
    auto* self = static_cast<ParticleSystem*>(system);
    if (self->owedPasses_ > 0 && dt != self->owedDt_) self->payOwed(); // the earlier dt comes first
    self->owedDt_ = dt;
    self->owedPasses_ += passes;
}

void ParticleSystem::payOwed() const {
    float& counted = active_ ? elapsed_ : sinceStop_; // the state cannot change while passes are owed
    float sum = counted;
    for (std::uint64_t i = 0; i < owedPasses_; ++i)
        sum += owedDt_;
    counted = sum;
    if (active_) emittedFor_ = sum;
    owedPasses_ = 0;
}

void ParticleSystem::catchUp() const {
    scheduler().settleParked(const_cast<ParticleSystem*>(this));
    if (owedPasses_ > 0) payOwed();
}

void ParticleSystem::wake() {
    scheduler().wakeUpdate(this);
}

void ParticleSystem::setAutoRemoveOnFinish(bool on) {
    if (on) wake(); // the next update removes it
    autoRemove_ = on;
}

// A system cleaned up and added again (remove with cleanup, then add) keeps running.
void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
}

} // namespace kiln
