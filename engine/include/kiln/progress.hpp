// A progress bar around a sprite. Headless the percentage is the state; the bar geometry is kept for
// inspection.
#pragma once

#include "kiln/sprite.hpp"

namespace kiln {

enum class ProgressKind { Radial, Bar };

class ProgressBar : public Node {
  public:
    static ProgressBar* create(Sprite* sprite);
    ~ProgressBar() override;
    bool initWithSprite(Sprite* sprite);

    Sprite* sprite() const { return sprite_; }
    ProgressKind kind() const { return kind_; }
    void setKind(ProgressKind k) { kind_ = k; }
    // Where the bar grows from, and which axes change (bar kind).
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 barChangeRate() const { return changeRate_; }
    void setBarChangeRate(Vec2 r) { changeRate_ = r; }
    bool isReversed() const { return reversed_; }
    void setReversed(bool on) { reversed_ = on; }
    // 0..100, clamped.
    float percentage() const { return percent_; }
    void setPercentage(float p);

  private:
    Sprite* sprite_ = nullptr;
    ProgressKind kind_ = ProgressKind::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1.f, 1.f};
    bool reversed_ = false;
    float percent_ = 0.f;
};

} // namespace kiln
