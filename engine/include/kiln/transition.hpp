// Scene transitions. A transition is a scene that holds an incoming and an outgoing scene; while it
// runs both scenes run (their actions and timers step) and all input is off. Subclasses decide how
// it looks and call hideOutgoingShowIncoming() half way and finish() at the end; finish hands the
// director the incoming scene, which replaces the transition at the frame's switch step.
#pragma once

#include "kiln/director.hpp"
#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

#include <string>

namespace kiln {

class Transition : public Scene {
  public:
    ~Transition() override;

    // The outgoing scene is the one running now or, when none runs, a new empty scene that is
    // entered at once. Both are retained until the transition goes. A missing incoming scene or a
    // duration that is not finite fails.
    virtual bool initWithDuration(float seconds, Scene* incoming);

    Scene* incoming() const { return in_; }
    Scene* outgoing() const { return out_; }
    float duration() const { return duration_; }
    bool incomingOnTop() const { return inOnTop_; }

    // Entry: input off, the outgoing scene hears its exit starts, the incoming scene enters.
    void onEnter() override;
    // Exit: input on, the outgoing scene exits, the incoming one hears its entry has finished.
    void onExit() override;
    void cleanup() override;

    void hideOutgoingShowIncoming();
    // Both scenes visible again, at (0, 0), scale 1, rotation 0; the director then replaces the
    // transition by the incoming scene and input comes back on. Only the first call counts.
    void finish();
    bool isFinished() const { return finished_; }

    const std::string& className() const override {
        static const std::string name = "Transition";
        return name;
    }
    // The request that brought the transition in; the incoming scene is reported with it.
    SceneSwitch origin() const { return origin_; }
    void setOrigin(SceneSwitch via) { origin_ = via; }

  protected:
    Transition() = default;
    // Which scene is drawn over the other; the incoming one by default.
    virtual void arrangeOrder() { inOnTop_ = true; }
    void setIncomingOnTop(bool on) { inOnTop_ = on; }

  private:
    Scene* in_ = nullptr;  // retained
    Scene* out_ = nullptr; // retained
    float duration_ = 0.f;
    bool inOnTop_ = true;
    bool finished_ = false;
    SceneSwitch origin_ = SceneSwitch::Replace;
};

// A full-window cover of one colour fades in over the first half, the scenes swap, and it fades out
// over the second half.
class FadeTransition : public Transition {
  public:
    static FadeTransition* create(float seconds, Scene* incoming, Color3 color = Color3{0, 0, 0});
    bool initWithDuration(float seconds, Scene* incoming) override;
    bool initWithDuration(float seconds, Scene* incoming, Color3 color);
    void onEnter() override;
    void onExit() override;
    const std::string& className() const override {
        static const std::string name = "FadeTransition";
        return name;
    }
    Color3 color() const { return color_; }

    static constexpr int kCoverTag = 0x7ADE;

    FadeTransition() = default;

  private:
    Color3 color_{0, 0, 0};
};

} // namespace kiln
