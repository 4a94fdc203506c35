#include "kiln/particles.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"
#include "kiln/plist.hpp"
#include "kiln/scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <typeinfo>

namespace kiln {
namespace {

// Float frame deltas add up a hair short of round figures; a duration reached within this is reached.
constexpr float kDueSlack = 1e-6f;

// A number from the file as a float; a value that is not a number, or one past a float's range,
// is logged and the fallback used (a double beyond the range has no float to become).
// The number a setting holds: a number, or a text that starts with one (as a text object reads it).
// None, with a log line, for anything else the file puts under the key.
std::optional<double> numberOf(const PlistValue& s, const char* key, const std::string& file) {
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
    return std::nullopt;
}

float setting(const PlistValue& s, const char* key, float fallback, const std::string& file) {
    const std::optional<double> number = numberOf(s, key, file);
    if (!number) return fallback;
    const double d = *number;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        log("particles: %s: \"%s\" of %g is out of range; using %g", file.c_str(), key, d,
            static_cast<double>(fallback));
        return fallback;
    }
    return static_cast<float>(d);
}

// A whole number from the file (the nearest, or the whole part) within [lo, hi]; anything else is
// logged and gives the fallback. The range is checked on the double, before any conversion to int.
enum class Whole { Nearest, Truncated };
int wholeSetting(const PlistValue& s, const char* key, int fallback, int lo, int hi, Whole how,
                 const std::string& file) {
    const std::optional<double> number = numberOf(s, key, file);
    if (!number) return fallback;
    const double d = how == Whole::Nearest ? std::round(*number) : std::trunc(*number);
    if (!(d >= lo && d <= hi)) {
        log("particles: %s: \"%s\" of %g is out of range %d to %d; using %d", file.c_str(), key, *number, lo,
            hi, fallback);
        return fallback;
    }
    return static_cast<int>(d);
}

ParticleColor readColor(const PlistValue& s, const char* prefix, ParticleColor fallback,
                        const std::string& file) {
    std::string p = prefix;
    return {setting(s, (p + "Red").c_str(), fallback.r, file),
            setting(s, (p + "Green").c_str(), fallback.g, file),
            setting(s, (p + "Blue").c_str(), fallback.b, file),
            setting(s, (p + "Alpha").c_str(), fallback.a, file)};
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
    PlistValue settings;
    if (!plistFile.empty() && content().fileExists(plistFile)) {
        settings = readPlist(plistFile); // a malformed file reads as empty, with a log line
    } else if (std::optional<PlistValue> described = content().particleSettings(plistFile)) {
        settings = *described; // the catalogue stands in for the file
    } else {
        content().reportMissing(plistFile);
        if (content().strict()) {
            log("particles: \"%s\" is missing", plistFile.c_str());
            return false;
        }
    }
    applySettings(settings);
    scheduleUpdate();
    return true;
}

void ParticleSystem::applySettings(const PlistValue& settings) {
    const std::string& f = file_;
    setDuration(setting(settings, "duration", kDefaultDuration, f));
    // A negative count means none; a count past an int cannot be meant.
    setTotalParticles(wholeSetting(settings, "maxParticles", kDefaultTotal, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max(), Whole::Nearest, f));
    setLife(setting(settings, "particleLifespan", kDefaultLife, f));
    setLifeVariance(setting(settings, "particleLifespanVariance", 0.f, f));
    startColor_ = readColor(settings, "startColor", startColor_, f);
    startColorVar_ = readColor(settings, "startColorVariance", startColorVar_, f);
    endColor_ = readColor(settings, "finishColor", endColor_, f);
    endColorVar_ = readColor(settings, "finishColorVariance", endColorVar_, f);
    startSize_ = setting(settings, "startParticleSize", startSize_, f);
    startSizeVar_ = setting(settings, "startParticleSizeVariance", startSizeVar_, f);
    endSize_ = setting(settings, "finishParticleSize", endSize_, f);
    switch (wholeSetting(settings, "positionType", 0, 0, 2, Whole::Truncated, f)) {
    case 1:
        positionType_ = ParticlePositionType::Relative;
        break;
    case 2:
        positionType_ = ParticlePositionType::Grouped;
        break;
    default:
        positionType_ = ParticlePositionType::Free;
        break;
    }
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
