// Small actions that put a skeleton animation change, a z-order change, a tag change or a timed
// sound between two steps of an action sequence. All but CCSoundAction last no time: they act once,
// when the sequence reaches them. CCSoundAction plays its sound while it runs and cuts it when it
// stops (its time ran out, or the node's actions were stopped).
#pragma once

#include "kiln/action.hpp"
#include "kiln/ref.hpp"

#include <functional>
#include <string>

namespace kiln {
class SkeletonNode;
}

// What both skeleton actions share: an animation change on track 0 of a skeleton, made once, at
// the action's first step. The skeleton is the one given, not the node that runs the action; it is
// kept alive while the action lives.
class SkeletonTrackAction : public kiln::IntervalAction {
  public:
    bool initWithAniamtion(kiln::SkeletonNode* skeleton, const std::string& animation, bool loop);
    void startWithTarget(kiln::Node* target) override;
    void update(float t) override;

    kiln::SkeletonNode* skeleton() const { return skeleton_.get(); }
    const std::string& animationName() const { return animation_; }
    bool loops() const { return loop_; }

  protected:
    // The change itself, on a skeleton that is there.
    virtual void applyTo(kiln::SkeletonNode& skeleton) = 0;
    // The action's name for the log line when the skeleton is missing.
    virtual const char* actionName() const = 0;

  private:
    kiln::Retained<kiln::SkeletonNode> skeleton_;
    std::string animation_; // a copy: callers' text may not outlive the action
    bool loop_ = false;
    bool applied_ = false;
};

// Sets an animation on track 0 of a skeleton, replacing what the track plays.
class CCSetAnimation : public SkeletonTrackAction {
  public:
    static CCSetAnimation* create(kiln::SkeletonNode* skeleton, const std::string& animation, bool loop);
    kiln::Action* clone() const override;

  protected:
    void applyTo(kiln::SkeletonNode& skeleton) override;
    const char* actionName() const override { return "CCSetAnimation"; }
};

// Queues an animation on track 0 of a skeleton, after what the track plays now, without delay.
class CCAddAnimation : public SkeletonTrackAction {
  public:
    static CCAddAnimation* create(kiln::SkeletonNode* skeleton, const std::string& animation, bool loop);
    kiln::Action* clone() const override;

  protected:
    void applyTo(kiln::SkeletonNode& skeleton) override;
    const char* actionName() const override { return "CCAddAnimation"; }
};

// Sets the running node's local z-order when the sequence reaches it.
class CCZorderLocal : public kiln::IntervalAction {
  public:
    static CCZorderLocal* create(const unsigned& z);
    bool init(const unsigned& z);
    void startWithTarget(kiln::Node* target) override;
    kiln::Action* clone() const override;
    unsigned getFileName() const { return z_; } // the stored z-order

  private:
    unsigned z_ = 0;
};

// Sets the running node's tag when the sequence reaches it. The tag is kept as the int it stands
// for, so -1 stays -1.
class CCTagChange : public kiln::IntervalAction {
  public:
    static CCTagChange* create(const unsigned& tag);
    static CCTagChange* create(int tag);
    bool init(int tag);
    void startWithTarget(kiln::Node* target) override;
    kiln::Action* clone() const override;
    int getFileName() const { return tag_; } // the stored tag

  private:
    int tag_ = 0;
};

// Plays a sound (pitch 1, pan 0, gain 1; looping when `loop` is not 0) when it starts and stops
// that sound when it stops, so it is heard for at most the action's duration.
class CCSoundAction : public kiln::IntervalAction {
  public:
    static CCSoundAction* create(const std::string& file, float duration, int loop);
    ~CCSoundAction() override;
    bool init(const std::string& file, float duration, int loop);
    void startWithTarget(kiln::Node* target) override;
    void update(float t) override;
    void stop() override;
    kiln::Action* clone() const override;
    kiln::Action* reverse() const override;

    const std::string& getFileName() const { return file_; }
    unsigned getID() const { return id_; }
    int getIDD() const { return loop_; }

  private:
    std::string file_;
    unsigned id_ = 0;
    int loop_ = 0;
};

// The follow-up of a step: `fn` runs once, `seconds` after the node that runs this action starts it
// (so pausing that node, or its scene, holds the step back).
kiln::Action* after(float seconds, std::function<void()> fn);
