/*
 * Builds a bar around one retained sprite, takes over that sprite's size, and holds a percentage
 * within 0 to 100.
 */
#include "kiln/progress.hpp"

#include "kiln/log.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new (std::nothrow) ProgressBar();
    if (!bar) return nullptr;
    if (!bar->initWithSprite(sprite)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        logLine("progress bar: made without a sprite (empty bar)");
        sprite = Sprite::create();
        if (!sprite) return false;
    }
    // Retained before the old one is released, so passing the sprite already held cannot destroy
    // it.
    sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite->contentSize());
    return true;
}

void ProgressBar::setPercentage(float p) {
    // std::clamp would let NaN through; infinity also becomes 0 here, not 100.
    if (!std::isfinite(p)) p = 0.f;
    percent_ = std::clamp(p, 0.f, 100.f);
}

} // namespace kiln
