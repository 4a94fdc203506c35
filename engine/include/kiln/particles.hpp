// Particle systems, headless: the emitter's settings come from a particle property list, and
// emission is modelled rather than simulated. What the game observes follows the virtual clock
// exactly: a system emits while active, stops emitting once it has run for its duration (-1 =
// forever), its last particles live on for their life span, and a system set to remove itself
// leaves its parent when the last of them is gone.
#pragma once

#include "kiln/node.hpp"

#include <cstdint>
#include <string>

namespace kiln {

class PlistValue;

// Particle colours are floats, not clamped (the files and the game use values past 0..1).
struct ParticleColor {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
    bool operator==(const ParticleColor&) const = default;
};

enum class ParticlePositionType {
    Free,     // particles stay where they were emitted
    Relative, // they follow the emitter's parent
    Grouped,  // they move with the emitter
};

class ParticleSystem : public Node {
  public:
    // From a particle property list, looked up through the content: the file, else the content
    // catalogue's settings for that name, else the defaults below. Null only in strict mode when
    // the file is missing.
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);
    // Takes the settings of a particle property list; a setting it leaves out, or gives out of
    // range (logged), takes its default.
    void applySettings(const PlistValue& settings);
    // Defaults for a file that is not there (and for settings a file leaves out).
    static constexpr float kDefaultDuration = 0.5f;
    static constexpr float kDefaultLife = 0.5f;
    static constexpr int kDefaultTotal = 30;
    static constexpr float kForever = -1.f;

    const std::string& file() const { return file_; }

    // Active again from now: elapsed 0, live particles cleared.
    void resetSystem();
    // Stops emitting; the live particles die out over their life span.
    void stopSystem();
    bool isActive() const { return active_; }
    // Seconds emitted since creation or the last reset.
    float elapsed() const;
    // Not emitting and no particle alive.
    bool isFinished() const;
    // A model of how many particles are alive (emission rate = total / life span).
    int particleCount() const;

    // Seconds to emit; kForever (-1) for ever. A duration shorter than the time already emitted
    // stops emission at the next update.
    float duration() const { return duration_; }
    void setDuration(float seconds);
    int totalParticles() const { return total_; }
    void setTotalParticles(int total);
    float life() const { return life_; }
    void setLife(float seconds);
    float lifeVariance() const { return lifeVar_; }
    void setLifeVariance(float seconds);
    float emissionRate() const;

    ParticleColor startColor() const { return startColor_; }
    void setStartColor(ParticleColor c) { startColor_ = c; }
    ParticleColor startColorVariance() const { return startColorVar_; }
    void setStartColorVariance(ParticleColor c) { startColorVar_ = c; }
    ParticleColor endColor() const { return endColor_; }
    void setEndColor(ParticleColor c) { endColor_ = c; }
    ParticleColor endColorVariance() const { return endColorVar_; }
    void setEndColorVariance(ParticleColor c) { endColorVar_ = c; }
    float startSize() const { return startSize_; }
    void setStartSize(float s) { startSize_ = s; }
    float startSizeVariance() const { return startSizeVar_; }
    void setStartSizeVariance(float s) { startSizeVar_ = s; }
    float endSize() const { return endSize_; }
    void setEndSize(float s) { endSize_ = s; }

    ParticlePositionType positionType() const { return positionType_; }
    void setPositionType(ParticlePositionType t) { positionType_ = t; }

    // Removed from its parent (with cleanup) once finished.
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setAutoRemoveOnFinish(bool on);

    void update(float dt) override;
    void onEnter() override;

    ParticleSystem();
    ~ParticleSystem() override;

  private:
    bool applyDescribed();
    float liveSpan() const { return life_ + lifeVar_; }
    void stopAt(float overshoot);
    // A system that emits for ever, or one stopped that stays (no auto-removal), only counts time in
    // its update: the update leaves the pass, and the skipped passes are owed to it (owedPasses_).
    static void settleSkipped(Node* system, std::uint64_t passes, float dt);
    // Takes the passes it sat out; every read of the counted time comes through here.
    void catchUp() const;
    // Back into the pass before a change that a parked system's update could see.
    void wake();

    std::string file_;
    bool active_ = true;
    mutable float elapsed_ = 0.f;
    mutable float sinceStop_ = 0.f;
    mutable float emittedFor_ = 0.f; // emission time of the last run, for the particle model
    // Passes a parked system sat out are owed to it and added, one dt at a time, to the time it
    // counts (elapsed_ while active, else sinceStop_) when that is next read: a system torn down
    // while parked never pays them.
    mutable std::uint64_t owedPasses_ = 0;
    mutable float owedDt_ = 0.f;
    float sinceStop() const {
        catchUp();
        return sinceStop_;
    }
    void payOwed() const;
    float duration_ = kDefaultDuration;
    int total_ = kDefaultTotal;
    float life_ = kDefaultLife;
    float lifeVar_ = 0.f;
    ParticleColor startColor_{1.f, 1.f, 1.f, 1.f};
    ParticleColor startColorVar_;
    ParticleColor endColor_{1.f, 1.f, 1.f, 0.f};
    ParticleColor endColorVar_;
    float startSize_ = 0.f, startSizeVar_ = 0.f, endSize_ = -1.f;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool autoRemove_ = false;
};

} // namespace kiln
