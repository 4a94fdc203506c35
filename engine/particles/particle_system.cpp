#include "kiln/particles.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"
#include "kiln/plist.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace kiln {
namespace {

// Float frame deltas add up a hair short of round figures; a duration reached within this is reached.
constexpr float kDueSlack = 1e-6f;

float setting(const PlistValue& s, const char* key, float fallback) {
    const PlistValue* v = s.find(key);
    if (!v || !(v->isNumber() || v->isString())) return fallback;
    double d = v->asDouble();
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

ParticleColor readColor(const PlistValue& s, const char* prefix, ParticleColor fallback) {
    std::string p = prefix;
    return {setting(s, (p + "Red").c_str(), fallback.r), setting(s, (p + "Green").c_str(), fallback.g),
            setting(s, (p + "Blue").c_str(), fallback.b), setting(s, (p + "Alpha").c_str(), fallback.a)};
}

} // namespace

ParticleSystem::ParticleSystem() = default;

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
    setDuration(setting(settings, "duration", kDefaultDuration));
    setTotalParticles(static_cast<int>(std::lround(setting(settings, "maxParticles", kDefaultTotal))));
    setLife(setting(settings, "particleLifespan", kDefaultLife));
    setLifeVariance(setting(settings, "particleLifespanVariance", 0.f));
    startColor_ = readColor(settings, "startColor", startColor_);
    startColorVar_ = readColor(settings, "startColorVariance", startColorVar_);
    endColor_ = readColor(settings, "finishColor", endColor_);
    endColorVar_ = readColor(settings, "finishColorVariance", endColorVar_);
    startSize_ = setting(settings, "startParticleSize", startSize_);
    startSizeVar_ = setting(settings, "startParticleSizeVariance", startSizeVar_);
    endSize_ = setting(settings, "finishParticleSize", endSize_);
    switch (static_cast<int>(setting(settings, "positionType", 0.f))) {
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
    scheduleUpdate();
    return true;
}

void ParticleSystem::setDuration(float seconds) {
    // Any negative duration means for ever; a value that is not a number is refused.
    if (std::isnan(seconds)) {
        log("particles: %s: a duration that is not a number is ignored", file_.c_str());
        return;
    }
    duration_ = seconds < 0.f ? kForever : seconds;
}

void ParticleSystem::setTotalParticles(int total) {
    total_ = std::max(0, total);
}

void ParticleSystem::setLife(float seconds) {
    life_ = std::isfinite(seconds) ? std::max(0.f, seconds) : kDefaultLife;
}

void ParticleSystem::setLifeVariance(float seconds) {
    lifeVar_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
}

float ParticleSystem::emissionRate() const {
    return life_ > 0.f ? static_cast<float>(total_) / life_ : 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    sinceStop_ = 0.f;
    emittedFor_ = 0.f;
}

void ParticleSystem::stopAt(float overshoot) {
    active_ = false;
    emittedFor_ = elapsed_;
    sinceStop_ = std::max(0.f, overshoot);
}

void ParticleSystem::stopSystem() {
    if (active_) stopAt(0.f);
}

bool ParticleSystem::isFinished() const {
    if (active_) return false;
    if (total_ <= 0 || life_ <= 0.f || emittedFor_ <= 0.f) return true; // nothing was ever alive
    return sinceStop_ >= liveSpan() - kDueSlack;
}

int ParticleSystem::particleCount() const {
    if (total_ <= 0 || life_ <= 0.f) return 0;
    float window =
        active_ ? std::min(elapsed_, life_) : std::max(0.f, std::min(emittedFor_, life_) - sinceStop_);
    if (!active_ && isFinished()) return 0;
    return std::min(total_, static_cast<int>(std::floor(emissionRate() * window + kDueSlack)));
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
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
}

// A system cleaned up and added again (remove with cleanup, then add) keeps running.
void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
}

} // namespace kiln
