// The director: one per process. It owns the scene stack, applies scene switches at the end of the
// frame's scheduler pass, and runs the frame loop on the virtual clock. It also keeps the drawing
// surface record (device frame, design size, context attributes) that decides the window size.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiln {

class Scheduler;
class Transition;

// How a scene came to be the running one (the `via` field of the `scene` event).
enum class SceneSwitch { Run, Push, Replace, Pop };
const char* switchName(SceneSwitch via);

// Colour, depth and stencil bits asked for before the surface exists. Headless: recorded only.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamplingCount = 0;
    bool operator==(const SurfaceAttributes&) const = default;
};

// Both axes stretched independently: the only fit the game asks for.
enum class FitPolicy { ExactFit };

// The drawing surface record: the device frame in pixels and the design size the game lays out in.
class Surface : public Ref {
  public:
    // A surface over the device frame the harness chose (Director::setDeviceFrame).
    static Surface* createDefault();
    static Surface* create(Size frame);

    Size frameSize() const { return frame_; }
    void setFrameSize(Size frame);
    // After this the window is the design size; touches in frame pixels are stretched into it.
    void setDesignSize(Size design, FitPolicy policy = FitPolicy::ExactFit);
    bool hasDesignSize() const { return hasDesign_; }
    Size designSize() const { return hasDesign_ ? design_ : frame_; }
    FitPolicy policy() const { return policy_; }
    // Frame pixels per design unit, per axis (1 before a design size is set).
    float scaleX() const;
    float scaleY() const;
    // Device pixels (y down) to design units (still y down), and back.
    Vec2 frameToView(Vec2 pixels) const;
    Vec2 viewToFrame(Vec2 view) const;

    static void setContextAttributes(SurfaceAttributes attributes);
    static SurfaceAttributes contextAttributes();

    Surface() = default;
    bool init(Size frame);

  private:
    Size frame_;
    Size design_;
    bool hasDesign_ = false;
    FitPolicy policy_ = FitPolicy::ExactFit;
};

class Director {
  public:
    Director();

    // ---- Surface and window ----------------------------------------------------------------------
    // None until the game creates one (or the harness hands one over). Retained.
    Surface* surface() const { return surface_.get(); }
    void setSurface(Surface* surface);
    // The device frame the harness boots with; a default surface takes it. 1024 x 768 by default.
    void setDeviceFrame(Size frame);
    Size deviceFrame() const { return deviceFrame_; }
    // Before a design size is set: the device frame; afterwards the design size.
    Size windowSize() const { return surface_ ? surface_->designSize() : deviceFrame_; }
    // View space is y down, in design units; GL space is y up.
    Vec2 toGL(Vec2 view) const;
    Vec2 toView(Vec2 gl) const;
    void setStatsShown(bool on) { statsShown_ = on; }
    bool statsShown() const { return statsShown_; }
    // Drawing is headless; an explicit "render now" is only counted.
    void renderNow() { ++renders_; }
    std::uint64_t renderCount() const { return renders_; }

    // ---- Frame loop -----------------------------------------------------------------------------
    // The virtual clock's dt. Values that are not positive and finite are refused with a log line.
    void setFrameInterval(float seconds);
    float frameInterval() const;
    // One frame: the frame-start tasks, then the clock advances by the frame interval, then the
    // scheduler pass (unless paused), the pending scene switch and the auto-release drain. So the
    // pass and the switch read the end of the interval the pass simulates, and whatever happens
    // between frames reads the end of the last one. False once the director has ended (then
    // nothing is done at all).
    bool tick();
    // Work that must run every frame even while the director is paused, before the scheduler pass
    // (calls handed over from another thread, which may be the very call that resumes the
    // director). Returns a token for removal; reset() removes them all.
    int addFrameStartTask(std::function<void()> task);
    void removeFrameStartTask(int token);
    // Skips only the scheduler pass; input, audio and scene switches go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Takes effect at the frame's switch step: the running scene exits and is cleaned up, the stack
    // is emptied and the loop stops.
    void end() { endRequested_ = true; }
    bool hasEnded() const { return ended_; }

    // ---- Scenes ---------------------------------------------------------------------------------
    // All requests are recorded now and applied at the end of the frame's scheduler pass.
    void runFirst(Scene* scene);
    void push(Scene* scene);
    // Cancels an earlier pending switch; a replace by the scene that is already pending does nothing.
    void replace(Scene* scene);
    // Ends the director when the stack becomes empty.
    void pop();
    // Releases every scene below the top of the stack without entering them; each one that is not
    // running is cleaned up at once, so none of its pending steps will ever run.
    void dropCovered();

    // During a transition this is the transition; after a request and until the frame's switch step
    // it is still the old scene.
    Scene* running() const { return running_; }
    Scene* pending() const { return pending_; }
    const std::vector<Scene*>& stack() const { return stack_; }
    bool isOnStack(const Scene* scene) const;
    // The scene the switch now being applied brings in (null outside the switch step).
    Scene* sceneBeingEntered() const { return entering_; }

    // Runs after every push, replace (except the no-op) and pop, and after the first scene is run,
    // with the running scene (possibly null) and the scene that will come in.
    using SwitchHook = std::function<void(Scene* running, Scene* incoming, SceneSwitch via)>;
    void setAfterSwitchHook(SwitchHook hook) { hook_ = std::move(hook); }

    // Back to the state of a fresh process: no scenes, no surface, not paused, 1/60 s frames.
    void reset();

  private:
    void applySwitch();
    void applyEnd();
    void dropPending(Scene* keep);
    void afterRequest(SceneSwitch via);

    // The process's scheduler, held so that a frame reaches it without the accessor's guard.
    Scheduler* const scheduler_;
    Retained<Surface> surface_;
    Size deviceFrame_{1024.f, 768.f};
    bool statsShown_ = true;
    std::uint64_t renders_ = 0;

    std::vector<Scene*> stack_; // each retained
    Scene* running_ = nullptr;  // retained
    Scene* pending_ = nullptr;  // retained
    Scene* entering_ = nullptr;
    SceneSwitch pendingVia_ = SceneSwitch::Run;
    bool paused_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    SwitchHook hook_;
    struct FrameTask {
        int token;
        std::function<void()> run;
        bool removed = false;
    };
    void runFrameTasks();
    void removeFrameTasks(int token); // every task when token is 0
    void dropRemovedFrameTasks();
    // Each task lives on its own, so it stays in place while a running task adds others.
    std::vector<std::unique_ptr<FrameTask>> frameTasks_;
    int frameTaskPasses_ = 0;        // passes in progress: removal then only marks the task
    bool frameTasksRemoved_ = false; // marked tasks wait to be dropped
    int nextTaskToken_ = 1;
};

// Made on first use; inline so that the many calls per frame cost no more than the guard's test.
inline Director& director() {
    static Director d;
    return d;
}

} // namespace kiln
