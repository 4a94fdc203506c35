// The concrete actions: composites, timed changes of a node's properties, instant changes, eases.
// Every factory hands the new action to the auto-release pool; running it retains it.
#pragma once

#include "kiln/action.hpp"
#include "kiln/geometry.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {

class Node;
class Sprite;

// ---- Composites -------------------------------------------------------------------------------

// One part after the other with carry-over time: a part ends at its nominal time and the next begins
// there, so several zero-length parts falling in one frame each start, end and stop once, in order.
// The last part may be endless (then the sequence never ends). Null parts are skipped with a log line.
class Sequence final : public IntervalAction {
  public:
    static Sequence* create(std::vector<Action*> parts);
    template <class... A> static Sequence* create(Action* first, A*... rest) {
        return create(std::vector<Action*>{first, static_cast<Action*>(rest)...});
    }
    ~Sequence() override;
    bool initWithParts(std::vector<Action*> parts);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    bool isDone() const override;
    double durationSeconds() const override;
    void drive(double t) override;
    void update(float t) override { drive(t); }
    std::size_t partCount() const { return parts_.size(); }

  private:
    void seek(double time);
    // The general seek: parts ended, rewound and started as time has moved. Out of line, so that
    // the common step stays small.
    [[gnu::noinline]] void walk(double time);
    void walkParts(double time);
    // Opens the fast window for the state the walk left, or keeps it shut.
    void frame();
    void shut() { fastFrom_ = kEndless, fastUntil_ = -kEndless; }
    bool over(std::size_t k, double time) const;
    enum class State : std::uint8_t { Idle, Running, Done };
    struct Part {
        Action* action;
        double start;
        double length; // fixed once the part is made
        State state;
        bool plain; // its stepsByUpdate()
    };
    bool endless_ = false;
    bool fastPlain_ = false; // the current part's stepsByUpdate() while the window is open
    // The fast window: a seek to a time in [fastFrom_, fastUntil_) only drives the current part.
    double fastFrom_ = kEndless, fastUntil_ = -kEndless;
    // The current part's action, start and length while the window is open (a part's never change),
    // so that a step in the window does not read the list of parts.
    Action* fastPart_ = nullptr;
    double fastStart_ = 0, fastLength_ = 0;
    std::vector<Part> parts_;
    double last_ = 0; // the time last sought, for an endless last part
    // Where the last seek left off, so that a step costs the same whatever the number of parts:
    std::size_t current_ = 0;  // the part that was current
    std::size_t finished_ = 0; // every part before this one is Done
    std::size_t touched_ = 0;  // every part from this one on is Idle
    int walking_ = 0;          // walks in progress (the window opens when the outermost one ends)
};

// All parts start together; the whole lasts as long as the longest.
class Spawn : public IntervalAction {
  public:
    static Spawn* create(std::vector<Action*> parts);
    template <class... A> static Spawn* create(Action* first, A*... rest) {
        return create(std::vector<Action*>{first, static_cast<Action*>(rest)...});
    }
    ~Spawn() override;
    bool initWithParts(std::vector<Action*> parts);
    void startWithTarget(Node* target) override;
    void stop() override;
    void drive(double t) override;
    void update(float t) override { drive(t); }

  private:
    std::vector<Action*> parts_;
    std::vector<bool> done_;
};

// `times` cycles of a finite action (4294967295 is a count like any other); each cycle restarts the
// inner action from the node's state at that moment. A zero-length body runs one cycle per step.
class Repeat : public IntervalAction {
  public:
    static Repeat* create(Action* inner, std::uint32_t times);
    ~Repeat() override;
    bool initWithAction(Action* inner, std::uint32_t times);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    bool isDone() const override;
    void drive(double t) override;
    void update(float t) override { drive(t); }
    std::uint32_t times() const { return times_; }
    std::uint64_t cyclesDone() const { return cycle_; }
    Action* inner() const { return inner_; }

  private:
    void finishCycle();
    Action* inner_ = nullptr;
    std::uint32_t times_ = 1;
    std::uint64_t cycle_ = 0;
    bool innerRunning_ = false;
};

// Cycles of an action without end, carrying leftover time into the next cycle; a zero-length body
// completes at most one cycle per frame.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* inner);
    ~RepeatForever() override;
    bool initWithAction(Action* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool step(float dt) override;
    bool isDone() const override { return false; }
    double durationSeconds() const override { return kEndless; }
    Action* inner() const { return inner_; }
    std::uint64_t cyclesDone() const { return cycles_; }

  private:
    bool stepInner(float dt);
    // What the inner action is, so that its usual kinds are stepped without virtual calls.
    enum class Body : std::uint8_t { Other, Sequence, Plain };
    Body body_ = Body::Other;
    Action* inner_ = nullptr;
    std::uint64_t cycles_ = 0;
};

// ---- Timed changes ------------------------------------------------------------------------------

class Delay : public IntervalAction {
  public:
    static Delay* create(float seconds);
    bool stepsByUpdate() const override;
};

// Moves are additive: a displacement made by someone else while a move runs is kept.
class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float seconds, Vec2 delta);
    bool stepsByUpdate() const override;
    bool initWithDelta(float seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float seconds, Vec2 end);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float seconds, float s) { return create(seconds, s, s); }
    static ScaleTo* create(float seconds, float sx, float sy);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float seconds, float s) { return create(seconds, s, s); }
    static ScaleBy* create(float seconds, float fx, float fy);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;

  private:
    float factorX_ = 1, factorY_ = 1;
};

// The short way: the difference is brought into [-180, 180]; the node ends exactly at the angle asked
// for (it starts from the equivalent of its angle that lies within 180 degrees of the end).
class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float seconds, float angle) { return create(seconds, angle, angle); }
    static RotateTo* create(float seconds, float angleX, float angleY);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The equivalent start angle and the signed difference the rotation covers.
    static void shortestWay(float from, float to, float& start, float& diff);

  private:
    float endX_ = 0, endY_ = 0, startX_ = 0, startY_ = 0, diffX_ = 0, diffY_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    static RotateBy* create(float seconds, float angle) { return create(seconds, angle, angle); }
    static RotateBy* create(float seconds, float angleX, float angleY);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float byX_ = 0, byY_ = 0, startX_ = 0, startY_ = 0;
};

// Opacity from the value at start; intermediate values truncated, the end value exact.
class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    std::uint8_t end_ = 255, start_ = 255;
};

class FadeIn {
  public:
    static FadeTo* create(float seconds) { return FadeTo::create(seconds, 255); }
};

class FadeOut {
  public:
    static FadeTo* create(float seconds) { return FadeTo::create(seconds, 0); }
};

class TintTo : public IntervalAction {
  public:
    static TintTo* create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3 end_, start_;
};

class TintBy : public IntervalAction {
  public:
    static TintBy* create(float seconds, std::int16_t dr, std::int16_t dg, std::int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3 start_;
};

// x and y move linearly; y also rises by height x 4 f (1 - f), f the fraction of (jumps x t).
class JumpBy : public IntervalAction {
  public:
    static JumpBy* create(float seconds, Vec2 delta, float height, int jumps);
    bool initWithJump(float seconds, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float seconds, Vec2 end, float height, int jumps);
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

// Passes through every control point, time split equally between the segments; tension 0 is the
// Catmull-Rom curve. Fewer than two points: the node is placed on the one point (or left alone).
class CardinalSplineTo : public IntervalAction {
  public:
    static CardinalSplineTo* create(float seconds, std::vector<Vec2> points, float tension);
    bool stepsByUpdate() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::vector<Vec2>& points() const { return points_; }
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float t);

  private:
    // What the weights of the curve take from the tension alone.
    struct Shape {
        explicit Shape(float tension);
        float s, twoS, twoLessS, sLessThree, sLessTwo, threeLessTwoS;
    };
    // The control points of the segment last used (index -1: none yet).
    struct Segment {
        int index = -1;
        Vec2 p0, p1, p2, p3;
    };
    // n is the number of points (the list's size, kept so that a step need not read the list).
    static Vec2 pointOn(const std::vector<Vec2>& points, int n, const Shape& shape, float t,
                        Segment& segment);
    // What a step reads comes first, next to the header's fields; the list is read only when the
    // step enters another segment.
    int count_ = 0;   // the number of points
    Segment segment_; // the points never change, so a segment's stay valid
    Shape shape_{0.f};
    std::vector<Vec2> points_;
};

class CatmullRomTo {
  public:
    static CardinalSplineTo* create(float seconds, std::vector<Vec2> points) {
        return CardinalSplineTo::create(seconds, std::move(points), 0.f);
    }
};

// The frames of a frame animation: picture names, seconds per frame, loops. Shared by any number of
// animate actions.
class Animation : public Ref {
  public:
    static Animation* create(std::vector<std::string> frames, float delayPerFrame, unsigned loops = 1);
    const std::vector<std::string>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    bool restoresOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    void addFrame(std::string picture) { frames_.push_back(std::move(picture)); }
    double totalSeconds() const { return double(frames_.size()) * delay_ * loops_; }

  private:
    std::vector<std::string> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Shows frame i from i x delay on a sprite (picture and content size follow the frame); the sprite
// keeps the last frame unless the animation restores the original.
class Animate : public IntervalAction {
  public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* animation() const { return animation_; }
    int currentFrame() const { return current_; }

  private:
    Animation* animation_ = nullptr;
    Sprite* sprite_ = nullptr;
    std::string original_;
    int current_ = -1;
};

// Progress bars: to a percentage from the current one, or between two.
class ProgressFromTo : public IntervalAction {
  public:
    static ProgressFromTo* create(float seconds, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float from_ = 0, to_ = 100;
    bool fromCurrent_ = false;
};

class ProgressTo : public ProgressFromTo {
  public:
    static ProgressTo* create(float seconds, float to);
};

// ---- Instant changes ------------------------------------------------------------------------------

class Place : public InstantAction {
  public:
    static Place* create(Vec2 p);
    void update(float t) override;

  private:
    Vec2 at_;
};

class Show : public InstantAction {
  public:
    static Show* create();
    void update(float t) override;
};

class Hide : public InstantAction {
  public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public InstantAction {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
};

// Removes the node from its parent (with cleanup unless asked otherwise).
class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  private:
    bool cleanup_ = true;
};

// Runs a closure once when reached. It never runs on a node that was cleaned up or destroyed.
class Callback : public InstantAction {
  public:
    static Callback* create(std::function<void()> fn);
    static Callback* withNode(std::function<void(Node*)> fn);
    void update(float t) override;

  private:
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

// ---- Eases ------------------------------------------------------------------------------------------

enum class Curve {
    Linear,
    In,    // t^rate
    Out,   // t^(1/rate)
    InOut, // rate-curve, symmetric
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ExponentialIn,
    ExponentialOut,
};

// The inner action driven with remapped time; back curves leave [0, 1] and the inner action
// extrapolates.
class Ease : public IntervalAction {
  public:
    static Ease* create(Curve curve, Action* inner, float rate = 2.f);
    ~Ease() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void drive(double t) override;
    void update(float t) override { drive(t); }
    Action* inner() const { return inner_; }
    static double apply(Curve curve, double t, float rate = 2.f);

  private:
    Curve curve_ = Curve::Linear;
    float rate_ = 2.f;
    Action* inner_ = nullptr;
};

struct EaseIn {
    static Ease* create(Action* a, float rate) { return Ease::create(Curve::In, a, rate); }
};
struct EaseOut {
    static Ease* create(Action* a, float rate) { return Ease::create(Curve::Out, a, rate); }
};
struct EaseInOut {
    static Ease* create(Action* a, float rate) { return Ease::create(Curve::InOut, a, rate); }
};
struct EaseSineIn {
    static Ease* create(Action* a) { return Ease::create(Curve::SineIn, a); }
};
struct EaseSineOut {
    static Ease* create(Action* a) { return Ease::create(Curve::SineOut, a); }
};
struct EaseSineInOut {
    static Ease* create(Action* a) { return Ease::create(Curve::SineInOut, a); }
};
struct EaseBackIn {
    static Ease* create(Action* a) { return Ease::create(Curve::BackIn, a); }
};
struct EaseBackOut {
    static Ease* create(Action* a) { return Ease::create(Curve::BackOut, a); }
};
struct EaseBackInOut {
    static Ease* create(Action* a) { return Ease::create(Curve::BackInOut, a); }
};
struct EaseBounceIn {
    static Ease* create(Action* a) { return Ease::create(Curve::BounceIn, a); }
};
struct EaseBounceOut {
    static Ease* create(Action* a) { return Ease::create(Curve::BounceOut, a); }
};
struct EaseBounceInOut {
    static Ease* create(Action* a) { return Ease::create(Curve::BounceInOut, a); }
};
struct EaseExponentialIn {
    static Ease* create(Action* a) { return Ease::create(Curve::ExponentialIn, a); }
};
struct EaseExponentialOut {
    static Ease* create(Action* a) { return Ease::create(Curve::ExponentialOut, a); }
};

} // namespace kiln
