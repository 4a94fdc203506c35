/*
 * These actions change a node over time. A create function allocates the action, stores its
 * parameters and hands it back autoreleased; startWithTarget then reads the node's current state,
 * and update(t) writes the state for progress t. Starting must therefore come before updating, and
 * relative actions work from where the node is when they start, not when they were created.
 * Progress usually runs from 0 to 1, but an Ease can push the action it wraps slightly outside
 * that range, which is why colour bytes are clamped and splines accept any t.
 */
#include "kiln/actions.hpp"

#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/progress.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {
namespace {

// Takes the result of a nothrow new, so a failed allocation passes through as null. The action
// comes back autoreleased: whoever keeps it must retain it, as ActionManager::add does.
template <class T> T* timed(T* a, float seconds) {
    if (!a) return nullptr;
    a->initWithDuration(seconds);
    a->autorelease();
    return a;
}

// Clamped before the cast, since converting an out-of-range float to a byte is undefined. The
// fraction is dropped, so 127.5 becomes 127.
std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f));
}

// At t = 1 the end value is returned as it is, because a + (b - a) can miss b by a rounding error.
float lerp(float a, float b, float t) {
    return t == 1.f ? b : a + (b - a) * t;
}

} // namespace

// ---- Delay, moves ------------------------------------------------------------------------------------

Delay* Delay::create(float seconds) {
    return timed(new (std::nothrow) Delay(), seconds);
}

MoveBy* MoveBy::create(float seconds, Vec2 delta) {
    auto* a = new (std::nothrow) MoveBy();
    if (a) a->delta_ = delta;
    return timed(a, seconds);
}

bool MoveBy::initWithDelta(float seconds, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(seconds);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // With both equal, the first update sees no outside movement.
    start_ = previous_ = target->position();
}

void MoveBy::update(float t) {
    // Keep what others moved the node by since the last step.
    Vec2 now = target_->position();
    // For example, with start 0 and delta 100 the node is at 50 when t is 0.5. If something else
    // pushes it to 60, start becomes 10 and the move ends at 110.
    start_ = start_ + (now - previous_);
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveTo* MoveTo::create(float seconds, Vec2 end) {
    auto* a = new (std::nothrow) MoveTo();
    if (a) a->end_ = end;
    return timed(a, seconds);
}

// The delta can only be worked out once the start is known, so the base must run first. MoveBy's
// update does the rest, which means an outside push shifts the end point as well.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// ---- Scale, rotate -----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float seconds, float sx, float sy) {
    auto* a = new (std::nothrow) ScaleTo();
    if (a) a->endX_ = sx, a->endY_ = sy;
    return timed(a, seconds);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float seconds, float fx, float fy) {
    auto* a = new (std::nothrow) ScaleBy();
    if (a) a->factorX_ = fx, a->factorY_ = fy;
    return timed(a, seconds);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// Picks the turn of at most 180 degrees and moves the start by whole turns so that start + diff
// equals the target. From 350 to 10, fmod gives -340, which becomes 20, and start becomes -10: the
// node turns from -10 to 10 instead of back through 340 degrees.
void RotateTo::shortestWay(float from, float to, float& start, float& diff) {
    diff = std::fmod(to - from, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    start = to - diff;
}

RotateTo* RotateTo::create(float seconds, float angleX, float angleY) {
    auto* a = new (std::nothrow) RotateTo();
    if (a) a->endX_ = angleX, a->endY_ = angleY;
    return timed(a, seconds);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    shortestWay(target->rotationX(), endX_, startX_, diffX_);
    shortestWay(target->rotationY(), endY_, startY_, diffY_);
}

void RotateTo::update(float t) {
    // The exact end angle is set at t = 1, free of the rounding in start + diff.
    target_->setRotationX(t == 1.f ? endX_ : startX_ + diffX_ * t);
    target_->setRotationY(t == 1.f ? endY_ : startY_ + diffY_ * t);
}

RotateBy* RotateBy::create(float seconds, float angleX, float angleY) {
    auto* a = new (std::nothrow) RotateBy();
    if (a) a->byX_ = angleX, a->byY_ = angleY;
    return timed(a, seconds);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->rotationX();
    startY_ = target->rotationY();
}

// The angle is not shortened as in RotateTo, so 720 makes two full turns. Values are computed from
// the start, which overwrites rotation changes made by others in the meantime.
void RotateBy::update(float t) {
    target_->setRotationX(startX_ + byX_ * t);
    target_->setRotationY(startY_ + byY_ * t);
}

// ---- Fade, tint --------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    if (a) a->end_ = opacity;
    return timed(a, seconds);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(byteOf(lerp(float(start_), float(end_), t)));
}

TintTo* TintTo::create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* a = new (std::nothrow) TintTo();
    if (a) a->end_ = {r, g, b};
    return timed(a, seconds);
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->color();
}

void TintTo::update(float t) {
    target_->setColor({byteOf(lerp(start_.r, end_.r, t)), byteOf(lerp(start_.g, end_.g, t)),
                       byteOf(lerp(start_.b, end_.b, t))});
}

// The deltas are signed and wider than a byte, so a channel can be lowered as well as raised.
TintBy* TintBy::create(float seconds, std::int16_t dr, std::int16_t dg, std::int16_t db) {
    auto* a = new (std::nothrow) TintBy();
    if (a) a->dr_ = dr, a->dg_ = dg, a->db_ = db;
    return timed(a, seconds);
}

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->color();
}

void TintBy::update(float t) {
    // Each step is computed from the start colour, so clamping does not add up: 200 with a delta
    // of 100 shows 250 at t = 0.5 and 255 at the end.
    target_->setColor({byteOf(start_.r + dr_ * t), byteOf(start_.g + dg_ * t), byteOf(start_.b + db_ * t)});
}

// ---- Jumps, splines ----------------------------------------------------------------------------------

JumpBy* JumpBy::create(float seconds, Vec2 delta, float height, int jumps) {
    auto* a = new (std::nothrow) JumpBy();
    if (!a) return nullptr;
    // initWithJump sets the duration itself, so timed() is not used here.
    a->initWithJump(seconds, delta, height, jumps);
    a->autorelease();
    return a;
}

bool JumpBy::initWithJump(float seconds, Vec2 delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // Zero or negative counts become one jump; with zero, the rise below would stay 0 throughout.
    jumps_ = jumps > 0 ? jumps : 1;
    return initWithDuration(seconds);
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
}

void JumpBy::update(float t) {
    // f is the progress within the current jump. With 2 jumps, t = 0.25 gives f = 0.5 and a rise
    // of the full height; at t = 1, f wraps to 0, so the node lands exactly on the delta.
    double f = std::fmod(double(jumps_) * t, 1.0);
    // fmod keeps the sign, so an eased t below 0 would otherwise give a negative f and a dip under
    // the path.
    if (f < 0) f += 1.0;
    float rise = static_cast<float>(height_ * 4.0 * f * (1.0 - f));
    Vec2 now = target_->position();
    // Outside movement is kept in the same way as in MoveBy.
    start_ = start_ + (now - previous_);
    Vec2 p = start_ + Vec2(delta_.x * t, delta_.y * t + rise);
    target_->setPosition(p);
    previous_ = p;
}

JumpTo* JumpTo::create(float seconds, Vec2 end, float height, int jumps) {
    auto* a = new (std::nothrow) JumpTo();
    if (!a) return nullptr;
    a->end_ = end;
    // The delta stays empty until the start position is known; startWithTarget fills it in.
    a->initWithJump(seconds, {}, height, jumps);
    a->autorelease();
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

CardinalSplineTo* CardinalSplineTo::create(float seconds, std::vector<Vec2> points, float tension) {
    auto* a = new (std::nothrow) CardinalSplineTo();
    if (!a) return nullptr;
    if (points.empty()) logLine("spline: no control points (the node stays put)");
    a->points_ = std::move(points);
    // The count must be taken after the points have been moved in, as update relies on it to tell
    // an empty path.
    a->count_ = static_cast<int>(a->points_.size());
    a->shape_ = Shape(tension);
    return timed(a, seconds);
}

// The other factors are built from s, so s has to be declared before them in the class. Tension 0
// gives s = 0.5; tension 1 gives s = 0, which turns the curve into straight lines between the
// points.
CardinalSplineTo::Shape::Shape(float tension)
    : s((1.f - tension) / 2.f), twoS(2 * s), twoLessS(2 - s), sLessThree(s - 3), sLessTwo(s - 2),
      threeLessTwoS(3 - 2 * s) {}

Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& pts, float tension, float t) {
    Segment none;
    return pointOn(pts, static_cast<int>(pts.size()), Shape(tension), t, none);
}

Vec2 CardinalSplineTo::pointOn(const std::vector<Vec2>& pts, int n, const Shape& k, float t,
                               Segment& segment) {
    if (n == 0) return {};
    if (n == 1) return pts[0];
    int segments = n - 1;
    float x = t * float(segments);
    // Truncation is the floor from zero up (the usual case); only an eased overshoot goes below.
    int p = x >= 0.f ? static_cast<int>(x) : static_cast<int>(std::floor(x));
    // At t = 1 with 5 points, x is 4 but the last segment is 3, so p is held at 3 and u becomes 1.
    // Beyond the ends u leaves the range 0 to 1 and the curve is extrapolated.
    p = std::clamp(p, 0, segments - 1);
    float u = x - float(p);
    // The four points are kept between calls and reloaded only when the segment changes. A step
    // back or a skipped segment reads all four again.
    if (segment.index != p) {
        // Indexes past either end repeat the end point, so the first and last segments also have
        // four points.
        auto at = [&](int i) { return pts[std::clamp(i, 0, n - 1)]; };
        if (p > 0 && p == segment.index + 1) // on to the next segment: three of its points are the last one's
            segment = {p, segment.p1, segment.p2, segment.p3, at(p + 2)};
        else
            segment = {p, at(p - 1), at(p), at(p + 1), at(p + 2)};
    }
    const Vec2 p0 = segment.p0, p1 = segment.p1, p2 = segment.p2, p3 = segment.p3;
    // The weights as (2 - s) u^3 and so on, the tension's part taken from the shape: the same float
    // operations on the same values as when every factor was worked out here.
    const float s = k.s;
    float u2 = u * u, u3 = u2 * u;
    // At u = 0 the weights are 0, 1, 0, 0 and at u = 1 they are 0, 0, 1, 0, so the curve passes
    // through p1 and p2 and neighbouring segments meet.
    float b0 = -s * u3 + k.twoS * u2 - s * u;
    float b1 = k.twoLessS * u3 + k.sLessThree * u2 + 1;
    float b2 = k.sLessTwo * u3 + k.threeLessTwoS * u2 + s * u;
    float b3 = s * u3 - s * u2;
    return {p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3, p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3};
}

void CardinalSplineTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
}

void CardinalSplineTo::update(float t) {
    if (count_ == 0) return;
    // Positions are absolute: unlike the moves and jumps, this overwrites whatever else moved the
    // node. At t = 1 the last point is used unrounded.
    target_->setPosition(t == 1.f ? points_.back() : pointOn(points_, count_, shape_, t, segment_));
}

// ---- Frame animation ---------------------------------------------------------------------------------

Animation* Animation::create(std::vector<std::string> frames, float delayPerFrame, unsigned loops) {
    auto* a = new (std::nothrow) Animation();
    if (!a) return nullptr;
    a->frames_ = std::move(frames);
    a->delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0.f ? delayPerFrame : 0.f;
    // At least one loop, so Animate's frame total is above zero whenever there are frames.
    a->loops_ = loops > 0 ? loops : 1;
    a->autorelease();
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logLine("animate: no animation");
        return nullptr;
    }
    auto* a = new (std::nothrow) Animate();
    if (!a) return nullptr;
    // The animation is shared, not copied; this reference is given back in the destructor.
    animation->retain();
    a->animation_ = animation;
    a->initWithDuration(static_cast<float>(animation->totalSeconds()));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) logLine("animate: the node is not a sprite (nothing shown)");
    original_ = sprite_ ? sprite_->pictureName() : std::string();
    // No frame has index -1, so the first update always sets a picture.
    current_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->frames();
    if (!sprite_ || frames.empty()) return;
    const long total = long(frames.size()) * long(animation_->loops());
    // Progress is spread over the frames of all loops: with 4 frames and 2 loops, t = 0.6 gives
    // 4.8, index 4, which is frame 0 of the second loop. The small addition keeps a t rounded just
    // below a frame boundary from showing the previous frame.
    long i = t <= 0.f ? 0 : static_cast<long>(std::floor(double(t) * double(total) + 1e-6));
    // At t = 1 the index equals the total, one past the end, and is held on the last frame.
    i = std::clamp(i, 0L, total - 1);
    int frame = static_cast<int>(i % long(frames.size()));
    // The picture is touched only when the frame changes.
    if (frame == current_) return;
    current_ = frame;
    sprite_->setPicture(frames[std::size_t(frame)]);
}

void Animate::stop() {
    // The picture remembered at the start comes back only if the animation asks for it.
    if (sprite_ && animation_->restoresOriginalFrame()) sprite_->setPicture(original_);
    IntervalAction::stop();
}

// ---- Progress ----------------------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float seconds, float from, float to) {
    auto* a = new (std::nothrow) ProgressFromTo();
    if (a) a->from_ = from, a->to_ = to;
    return timed(a, seconds);
}

void ProgressFromTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    auto* bar = dynamic_cast<ProgressBar*>(target);
    if (!bar) logLine("progress: the node is not a progress bar (nothing changes)");
    // ProgressTo sets fromCurrent_, so its from value is read from the bar at each start rather
    // than fixed at creation.
    if (bar && fromCurrent_) from_ = bar->percentage();
}

void ProgressFromTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::create(float seconds, float to) {
    auto* a = new (std::nothrow) ProgressTo();
    if (a) a->to_ = to, a->fromCurrent_ = true;
    return timed(a, seconds);
}

// ---- Instant changes ---------------------------------------------------------------------------------

Place* Place::create(Vec2 p) {
    auto* a = new (std::nothrow) Place();
    if (a) a->at_ = p;
    return timed(a, 0.f);
}
void Place::update(float) {
    target_->setPosition(at_);
}

Show* Show::create() {
    return timed(new (std::nothrow) Show(), 0.f);
}
void Show::update(float) {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return timed(new (std::nothrow) Hide(), 0.f);
}
void Hide::update(float) {
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return timed(new (std::nothrow) ToggleVisibility(), 0.f);
}
void ToggleVisibility::update(float) {
    // Each update flips the state, so unlike Show and Hide, a second one would undo the first.
    target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveSelf();
    if (a) a->cleanup_ = cleanup;
    return timed(a, 0.f);
}
void RemoveSelf::update(float) {
    // Removal can drop the node's last other reference and this very action; ActionManager::update
    // keeps both retained while it steps them.
    target_->removeFromParent(cleanup_);
}

Callback* Callback::create(std::function<void()> fn) {
    auto* a = new (std::nothrow) Callback();
    if (a) a->fn_ = std::move(fn);
    return timed(a, 0.f);
}

Callback* Callback::withNode(std::function<void(Node*)> fn) {
    auto* a = new (std::nothrow) Callback();
    if (a) a->fnNode_ = std::move(fn);
    return timed(a, 0.f);
}

void Callback::update(float) {
    // Each create function fills one of the two slots. An empty function is skipped and the action
    // still completes.
    if (fn_)
        fn_();
    else if (fnNode_)
        fnNode_(target_);
}

// ---- Eases -------------------------------------------------------------------------------------------

namespace {
// Four parabolas that each touch 1 where they meet, because 2.75 squared is 7.5625. Every later
// arc is shifted to its own middle and raised so that its lowest points are 0.75, 0.9375 and
// 0.984375, making the bounces ever smaller.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
} // namespace

double Ease::apply(Curve curve, double t, float rate) {
    constexpr double o = 1.70158;
    constexpr double pi = std::numbers::pi;
    // The ends are returned before any curve is applied, so an action starts and finishes exactly:
    // ExponentialIn would otherwise give about 0.001 at t = 0.
    if (t == 0.0 || t == 1.0) return t;
    // Used by the power, bounce and exponential curves; a negative base with a fractional exponent
    // would give NaN. The linear, sine and back curves take t as it comes.
    auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    switch (curve) {
    case Curve::Linear:
        return t;
    case Curve::In:
        return std::pow(unit(t), double(rate));
    case Curve::Out:
        return std::pow(unit(t), 1.0 / double(rate));
    case Curve::InOut: {
        // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875: the second half mirrors the
        // first.
        double u = unit(t) * 2;
        return u < 1 ? 0.5 * std::pow(u, double(rate)) : 1.0 - 0.5 * std::pow(2.0 - u, double(rate));
    }
    case Curve::SineIn:
        return 1.0 - std::cos(t * pi / 2);
    case Curve::SineOut:
        return std::sin(t * pi / 2);
    case Curve::SineInOut:
        return -0.5 * (std::cos(pi * t) - 1.0);
    case Curve::BackIn:
        // Goes below zero first: t = 0.5 gives about -0.088, so a move backs away before it sets
        // off. BackOut mirrors this and reaches about 1.088 there.
        return t * t * ((o + 1) * t - o);
    case Curve::BackOut: {
        double u = t - 1;
        return u * u * ((o + 1) * u + o) + 1;
    }
    case Curve::BackInOut: {
        constexpr double o2 = o * 1.525;
        double u = t * 2;
        if (u < 1) return u * u * ((o2 + 1) * u - o2) / 2;
        u -= 2;
        return (u * u * ((o2 + 1) * u + o2) + 2) / 2;
    }
    case Curve::BounceIn:
        return 1.0 - bounceOut(1.0 - unit(t));
    case Curve::BounceOut:
        return bounceOut(unit(t));
    case Curve::BounceInOut: {
        double u = unit(t);
        // Two half-size bounces joined at 0.5: the first half is the mirrored curve, the second
        // the plain one.
        return u < 0.5 ? (1.0 - bounceOut(1.0 - 2 * u)) * 0.5 : bounceOut(2 * u - 1) * 0.5 + 0.5;
    }
    case Curve::ExponentialIn:
        return std::pow(2.0, 10.0 * (unit(t) - 1.0));
    case Curve::ExponentialOut:
        return 1.0 - std::pow(2.0, -10.0 * unit(t));
    }
    return t;
}

// A null inner action gives null, so a failed inner create passes on. An endless action has no
// fraction of its duration to bend and is refused too. The rate matters only to In, Out and InOut.
Ease* Ease::create(Curve curve, Action* inner, float rate) {
    if (!inner || std::isinf(inner->durationSeconds())) {
        logLine("ease: needs a finite action");
        return nullptr;
    }
    auto* e = new (std::nothrow) Ease();
    if (!e) return nullptr;
    inner->retain();
    e->inner_ = inner;
    e->curve_ = curve;
    e->rate_ = rate;
    // Taking the inner action's duration makes both end together.
    e->setDurationSeconds(inner->durationSeconds());
    e->autorelease();
    return e;
}

Ease::~Ease() {
    if (inner_) inner_->release();
}

void Ease::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The inner action has to read its starting values before the first drive.
    inner_->startWithTarget(target);
}

void Ease::stop() {
    // Passed on so that the inner action can finish its own work, such as Animate putting the
    // original picture back, and skipped if it has already stopped.
    if (!inner_->isStopped()) inner_->stop();
    IntervalAction::stop();
}

void Ease::drive(double t) {
    // The bent progress may lie outside 0 to 1 and is handed on unclamped; if the inner action is
    // another Ease, it is bent again.
    inner_->drive(apply(curve_, t, rate_));
}

// ---- What composites may take for granted ------------------------------------------------------------

bool Delay::stepsByUpdate() const {
    return isExactly<Delay>();
}

bool MoveBy::stepsByUpdate() const {
    return isExactly<MoveBy>();
}

// Needed although MoveBy has the same override, because that one answers for MoveBy alone; ScaleBy
// repeats ScaleTo's for the same reason.
bool MoveTo::stepsByUpdate() const {
    return isExactly<MoveTo>();
}

bool ScaleTo::stepsByUpdate() const {
    return isExactly<ScaleTo>();
}

bool ScaleBy::stepsByUpdate() const {
    return isExactly<ScaleBy>();
}

bool RotateTo::stepsByUpdate() const {
    return isExactly<RotateTo>();
}

bool RotateBy::stepsByUpdate() const {
    return isExactly<RotateBy>();
}

bool FadeTo::stepsByUpdate() const {
    return isExactly<FadeTo>();
}

bool TintTo::stepsByUpdate() const {
    return isExactly<TintTo>();
}

bool CardinalSplineTo::stepsByUpdate() const {
    return isExactly<CardinalSplineTo>();
}

} // namespace kiln
