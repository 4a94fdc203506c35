#include "kiln/director.hpp"

#include "kiln/clock.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/scheduler.hpp"
#include "kiln/transition.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

SurfaceAttributes g_attributes;

bool usableSize(Size s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0.f && s.height > 0.f;
}

void syncWindow() {
    setWindowSize(director().windowSize());
}

} // namespace

const char* switchName(SceneSwitch via) {
    switch (via) {
    case SceneSwitch::Run:
        return "run";
    case SceneSwitch::Push:
        return "push";
    case SceneSwitch::Replace:
        return "replace";
    case SceneSwitch::Pop:
        return "pop";
    }
    return "run";
}

// ---- Surface ------------------------------------------------------------------------------------

Surface* Surface::createDefault() {
    return create(director().deviceFrame());
}

Surface* Surface::create(Size frame) {
    return makeAuto<Surface>(frame);
}

bool Surface::init(Size frame) {
    if (!usableSize(frame)) {
        log("surface frame %.0f x %.0f is unusable; 1024 x 768 is used", frame.width, frame.height);
        frame = Size(1024.f, 768.f);
    }
    frame_ = frame;
    return true;
}

void Surface::setFrameSize(Size frame) {
    if (!usableSize(frame)) {
        log("surface frame %.0f x %.0f is unusable and ignored", frame.width, frame.height);
        return;
    }
    frame_ = frame;
    if (director().surface() == this) syncWindow();
}

void Surface::setDesignSize(Size design, FitPolicy policy) {
    if (!usableSize(design)) {
        log("design size %.0f x %.0f is unusable and ignored", design.width, design.height);
        return;
    }
    design_ = design;
    hasDesign_ = true;
    policy_ = policy;
    if (director().surface() == this) syncWindow();
}

float Surface::scaleX() const {
    return hasDesign_ ? frame_.width / design_.width : 1.f;
}
float Surface::scaleY() const {
    return hasDesign_ ? frame_.height / design_.height : 1.f;
}

Vec2 Surface::frameToView(Vec2 pixels) const {
    return {pixels.x / scaleX(), pixels.y / scaleY()};
}
Vec2 Surface::viewToFrame(Vec2 view) const {
    return {view.x * scaleX(), view.y * scaleY()};
}

void Surface::setContextAttributes(SurfaceAttributes attributes) {
    g_attributes = attributes;
}
SurfaceAttributes Surface::contextAttributes() {
    return g_attributes;
}

// ---- Director: surface and window ---------------------------------------------------------------

// The scheduler is made first, so it outlives the director.
Director::Director() : scheduler_(&scheduler()) {}

void Director::setSurface(Surface* surface) {
    surface_.reset(surface);
    syncWindow();
}

void Director::setDeviceFrame(Size frame) {
    if (!usableSize(frame)) {
        log("device frame %.0f x %.0f is unusable and ignored", frame.width, frame.height);
        return;
    }
    deviceFrame_ = frame;
    if (surface_) surface_->setFrameSize(frame);
    syncWindow();
}

Vec2 Director::toGL(Vec2 view) const {
    return {view.x, windowSize().height - view.y};
}
Vec2 Director::toView(Vec2 gl) const {
    return {gl.x, windowSize().height - gl.y};
}

// ---- Director: frame loop -----------------------------------------------------------------------

void Director::setFrameInterval(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        log("frame interval %f is refused; it stays %f", static_cast<double>(seconds),
            static_cast<double>(clock().frameDelta));
        return;
    }
    clock().frameDelta = seconds;
}

float Director::frameInterval() const {
    return clock().frameDelta;
}

bool Director::tick() {
    if (ended_) return false;
    auto& virtualClock = clock();
    const float dt = virtualClock.frameDelta;
    runFrameTasks();
    // The clock reads the end of the interval the pass simulates: the pass steps every action and
    // timer to that end, so a delay, timer or sound started at t (between frames or in a pass) is
    // seen to end at t + d by the clock.
    virtualClock.now += dt;
    virtualClock.frame += 1;
    if (!paused_) scheduler_->update(dt);
    if (endRequested_ || pending_) applySwitch(); // nothing to switch in most frames
    drainAutoreleasePool();
    return !ended_;
}

// Tasks added during the pass first run in the next frame; a task removed during it does not run.
void Director::runFrameTasks() {
    ++frameTaskPasses_;
    for (std::size_t i = 0, n = frameTasks_.size(); i < n; ++i) {
        FrameTask& task = *frameTasks_[i];
        if (!task.removed && task.run) task.run();
    }
    if (--frameTaskPasses_ == 0 && frameTasksRemoved_) dropRemovedFrameTasks();
}

int Director::addFrameStartTask(std::function<void()> task) {
    const int token = nextTaskToken_++;
    frameTasks_.push_back(std::make_unique<FrameTask>(FrameTask{token, std::move(task)}));
    return token;
}

void Director::removeFrameStartTask(int token) {
    removeFrameTasks(token);
}

void Director::removeFrameTasks(int token) {
    for (auto& t : frameTasks_)
        if (token == 0 || t->token == token) t->removed = true;
    frameTasksRemoved_ = true;
    // Outside a pass nothing runs a task, so the marked ones can go at once.
    if (frameTaskPasses_ == 0) dropRemovedFrameTasks();
}

void Director::dropRemovedFrameTasks() {
    frameTasksRemoved_ = false;
    std::erase_if(frameTasks_, [](const std::unique_ptr<FrameTask>& t) { return t->removed; });
}

// ---- Director: scene requests -------------------------------------------------------------------

bool Director::isOnStack(const Scene* scene) const {
    return std::find(stack_.begin(), stack_.end(), scene) != stack_.end();
}

// A scene that stops being pending without ever running, and that nothing on the stack keeps, is
// cleaned up now so that none of its steps can run later.
void Director::dropPending(Scene* keep) {
    if (pending_ == keep) return;
    Scene* old = pending_;
    if (keep) keep->retain();
    pending_ = keep;
    if (!old) return;
    if (old != running_ && !isOnStack(old)) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    old->release();
}

void Director::afterRequest(SceneSwitch via) {
    pendingVia_ = via;
    if (hook_) {
        SwitchHook hook = hook_; // the hook may replace itself
        hook(running_, pending_, via);
    }
}

void Director::runFirst(Scene* scene) {
    if (!scene) {
        log("the director was asked to run no scene");
        return;
    }
    if (running_ || pending_ || !stack_.empty()) {
        log("a first scene is already running; the new one is pushed");
        push(scene);
        return;
    }
    ended_ = false;
    endRequested_ = false;
    scene->retain();
    stack_.push_back(scene);
    dropPending(scene);
    afterRequest(SceneSwitch::Run);
}

void Director::push(Scene* scene) {
    if (!scene) {
        log("the director was asked to push no scene");
        return;
    }
    if (stack_.empty() && !running_) {
        runFirst(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    dropPending(scene);
    afterRequest(SceneSwitch::Push);
}

void Director::replace(Scene* scene) {
    if (!scene) {
        log("the director was asked to replace by no scene");
        return;
    }
    if (stack_.empty()) {
        runFirst(scene);
        return;
    }
    if (scene == pending_) return; // already on its way in: nothing, not even the hook
    Scene* top = stack_.back();
    scene->retain();
    stack_.back() = scene;
    dropPending(scene);
    top->release();
    afterRequest(SceneSwitch::Replace);
}

void Director::pop() {
    if (stack_.empty()) {
        log("pop with an empty scene stack is ignored");
        return;
    }
    Scene* top = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) {
        dropPending(nullptr);
        top->release();
        end();
        return;
    }
    dropPending(stack_.back());
    top->release();
    afterRequest(SceneSwitch::Pop);
}

void Director::dropCovered() {
    if (stack_.size() <= 1) return;
    std::vector<Scene*> below(stack_.begin(), stack_.end() - 1);
    stack_.erase(stack_.begin(), stack_.end() - 1);
    for (Scene* s : below) {
        // A covered scene that still runs (the outgoing side of a transition, or the running scene
        // under a pending push) is cleaned up when it leaves, since it is off the stack by then.
        if (s != running_ && s != pending_ && !s->isRunning()) s->cleanup();
        s->release();
    }
}

// ---- Director: the switch step ------------------------------------------------------------------

void Director::applySwitch() {
    if (endRequested_) {
        applyEnd();
        return;
    }
    if (!pending_) return;
    Scene* next = pending_; // the pending reference becomes the running one
    pending_ = nullptr;
    if (next == running_) {
        next->release();
        return;
    }
    Scene* out = running_;
    auto* outTransition = dynamic_cast<Transition*>(out);
    auto* nextTransition = dynamic_cast<Transition*>(next);
    SceneSwitch via = pendingVia_;
    if (outTransition && outTransition->incoming() == next) via = outTransition->origin();

    entering_ = next;
    // A transition takes over the outgoing scene's exit itself.
    if (out && !nextTransition) {
        out->onExitTransitionDidStart();
        out->onExit();
        if (!isOnStack(out)) out->cleanup();
    }
    running_ = next;
    if (nextTransition) nextTransition->setOrigin(via);
    // The incoming scene of a transition has entered already.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    entering_ = nullptr;
    if (out) out->release();
    if (!nextTransition) {
        journal().post("scene", {{"name", next->className()}, {"via", std::string(switchName(via))}});
    }
}

void Director::applyEnd() {
    endRequested_ = false;
    dropPending(nullptr);
    std::vector<Scene*> old = std::move(stack_);
    stack_.clear();
    if (Scene* r = running_) {
        running_ = nullptr;
        if (r->isRunning()) {
            r->onExitTransitionDidStart();
            r->onExit();
        }
        r->cleanup();
        r->release();
    }
    for (Scene* s : old) {
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    ended_ = true;
}

void Director::reset() {
    hook_ = nullptr;
    removeFrameTasks(0);
    applyEnd();
    ended_ = false;
    paused_ = false;
    pendingVia_ = SceneSwitch::Run;
    entering_ = nullptr;
    surface_.reset();
    deviceFrame_ = Size(1024.f, 768.f);
    statsShown_ = true;
    renders_ = 0;
    clock().frameDelta = 1.f / 60.f;
    syncWindow();
}

} // namespace kiln
