// Input: one dispatcher hands touches and key releases to listeners registered on owner nodes.
// Listeners whose owners are drawn later get events first (global z, then the drawing traversal of
// the running scene). A touch listener claims a touch by returning true from its began handler and
// then alone hears that touch's moves and end; a swallowing claimer keeps the touch from the
// listeners below it. Disabled listeners, listeners of paused owners and owners outside the running
// scene are skipped. Listeners may be changed from inside any handler.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace kiln {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase phase);

class TouchListener;

// One finger on the screen, from its press to its release. Every press is a new touch.
class Touch : public Ref {
  public:
    std::uint64_t id() const { return id_; } // never reused in the process
    int finger() const { return finger_; }   // the slot the harness pressed it in
    Vec2 location() const { return gl_; }    // GL space (y up), design units
    Vec2 previousLocation() const { return previousGl_; }
    Vec2 startLocation() const { return startGl_; }
    Vec2 delta() const { return gl_ - previousGl_; }
    // View space: y down from the top-left corner, design units.
    Vec2 locationInView() const;
    Vec2 previousLocationInView() const;

  private:
    friend class InputDispatcher;
    Touch() = default;
    std::uint64_t id_ = 0;
    int finger_ = 0;
    Vec2 gl_, previousGl_, startGl_;
    std::vector<TouchListener*> claimers_; // registered listeners that claimed it, for its end
};

class InputEvent {
  public:
    enum class Kind { Touch, Key };
    explicit InputEvent(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class TouchEvent : public InputEvent {
  public:
    explicit TouchEvent(TouchPhase phase) : InputEvent(Kind::Touch), phase_(phase) {}
    TouchPhase phase() const { return phase_; }

  private:
    TouchPhase phase_;
};

class KeyEvent : public InputEvent {
  public:
    explicit KeyEvent(KeyCode code) : InputEvent(Kind::Key), code_(code) {}
    KeyCode code() const { return code_; }

  private:
    KeyCode code_;
};

class Listener : public Ref {
  public:
    Node* owner() const { return owner_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isRegistered() const { return registered_; }

  protected:
    Listener() = default;

  private:
    friend class InputDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
    std::uint64_t order_ = 0; // registration order, for listeners of one owner
    // Its place in the latest ranking of its kind, valid while rankedIn_ names that ranking.
    std::size_t rank_ = 0;
    std::uint64_t rankedIn_ = 0;
};

// One touch at a time per listener ("one by one").
class TouchListener : public Listener {
  public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*, TouchEvent*)> onBegan; // true claims the touch
    std::function<void(Touch*, TouchEvent*)> onMoved;
    std::function<void(Touch*, TouchEvent*)> onEnded;
    std::function<void(Touch*, TouchEvent*)> onCancelled;

    bool swallowsTouches() const { return swallow_; }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool hasClaimed(const Touch* touch) const;
    std::size_t claimCount() const { return claims_.size(); }

    TouchListener() = default;

  private:
    friend class InputDispatcher;
    bool swallow_ = false;
    std::set<std::uint64_t> claims_;
};

// Every enabled listener of the running scene hears every key; nothing is swallowed.
class KeyListener : public Listener {
  public:
    static KeyListener* create();
    bool init() { return true; }

    std::function<void(KeyCode, KeyEvent*)> onKeyReleased;

    KeyListener() = default;
};

// Where an injected point is given.
enum class TouchSpace {
    Design, // GL space, design units (y up)
    View,   // design units, y down from the top-left corner
    Frame,  // device pixels, y down
};

class InputDispatcher {
  public:
    InputDispatcher();

    // While disabled every event is dropped (not queued), for every listener.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Registers the listener on its owner with scene-graph priority and retains it. A touch listener
    // without a began handler, a key listener without a handler, a missing owner or a listener that
    // is already registered is refused with a log line.
    bool addListener(Listener* listener, Node* owner);
    void removeListener(Listener* listener);
    void removeListenersFor(Node* owner);
    std::vector<Listener*> listenersFor(const Node* owner) const;
    std::size_t listenerCount() const { return listeners_.size(); }

    // Injection, between frames. A press on a finger that is still down first cancels that touch;
    // moves and releases of a finger that is not down are ignored with a log line.
    void touchBegan(Vec2 point, int finger = 0, TouchSpace space = TouchSpace::Design);
    void touchMoved(Vec2 point, int finger = 0, TouchSpace space = TouchSpace::Design);
    void touchEnded(Vec2 point, int finger = 0, TouchSpace space = TouchSpace::Design);
    void touchCancelled(Vec2 point, int finger = 0, TouchSpace space = TouchSpace::Design);
    void keyReleased(KeyCode code = KeyCode::Back);
    // The touch currently down on a finger (null when none).
    Touch* activeTouch(int finger = 0) const;

    // No listeners, no touches down, enabled.
    void reset();

  private:
    void press(Vec2 gl, int finger);
    void follow(TouchPhase phase, Vec2 gl, int finger);
    Vec2 toDesign(Vec2 point, TouchSpace space) const;
    // Touch or key listeners of the running scene, first to hear first (eligibility is the caller's
    // to check). The list stays as it is while the delivery that asked for it runs.
    std::shared_ptr<const std::vector<Listener*>> ranked(bool touches) const;
    // The same ranking brought up to date, without a share of it: for a caller that does not walk
    // it (null when there is none).
    const std::vector<Listener*>* rank(bool touches) const;
    static bool eligible(const Listener* l);
    void forget(Listener* listener);
    // Brackets one event's delivery: listeners removed meanwhile are released only when the
    // outermost delivery ends, so the ranked list being walked never holds a dead listener.
    void beginDelivery() { ++delivering_; }
    void endDelivery();

    bool enabled_ = true;
    // Each retained, by registration order; and the same listeners by owner, for teardown.
    std::map<std::uint64_t, Listener*> listeners_;
    std::unordered_multimap<const Node*, Listener*> byOwner_;
    int delivering_ = 0;
    std::vector<Listener*> removedWhileDelivering_; // each still holding the dispatcher's reference
    std::map<int, Retained<Touch>> down_;
    std::uint64_t nextTouchId_ = 1;
    std::uint64_t nextOrder_ = 1;
    // Ranking walks the whole scene, so each kind's order is kept until the scene or the set of
    // listeners changes, or the tree changes where it can move owners relative to each other;
    // eligibility is still checked on every event.
    struct Ranking {
        bool valid = false;
        const Scene* scene = nullptr;
        std::uint64_t tree = 0;
        std::uint64_t listeners = 0;
        std::uint64_t id = 0; // this ranking's number, as its listeners record it
        // Registered listeners only; each ranking makes a new list, so one being walked stays.
        std::shared_ptr<const std::vector<Listener*>> order;
    };
    mutable Ranking rankings_[2]; // [0] keys, [1] touches
    mutable std::uint64_t rankingsMade_ = 0;
    std::uint64_t listenersVersion_ = 0;
};

// Made on first use; inline so that the recipes' calls of every frame cost no more than the guard's
// test.
inline InputDispatcher& input() {
    static InputDispatcher d;
    return d;
}

} // namespace kiln
