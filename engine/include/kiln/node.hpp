// The node tree: every thing on screen is a node with a transform, children ordered for drawing, a
// pause state, and the actions and timers it runs. Nodes are reference counted (a parent retains
// its children); a node that is cleaned up or destroyed takes its actions, timers and listeners along.
#pragma once

#include "kiln/affine.hpp"
#include "kiln/geometry.hpp"
#include "kiln/keycode.hpp"
#include "kiln/ref.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kiln {

class Action;

// The window (design) size that layers and scenes take. The director sets it; 1024 x 768 by default.
void setWindowSize(Size size);
Size windowSize();

// Where a conversion into a node without an inverse (scaled to 0) lands: far outside every box.
constexpr Vec2 kUnreachablePoint{-1.0e9f, -1.0e9f};

// Timer keys: member callbacks are keyed by the bytes of the member pointer, closures by their text.
using TimerKey = std::string;
template <class T, class F> TimerKey memberKey(F T::*member) {
    static_assert(sizeof(member) <= 32);
    unsigned char bytes[sizeof(member)];
    std::memcpy(bytes, &member, sizeof(member));
    constexpr char digits[] = "0123456789abcdef";
    constexpr char prefix[] = "member:";
    // Written out in a buffer and made a string once: the key is built at every (un)schedule.
    char text[sizeof prefix - 1 + 2 * sizeof(member)];
    std::memcpy(text, prefix, sizeof prefix - 1);
    char* out = text + sizeof prefix - 1;
    for (unsigned char byte : bytes) {
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 15];
    }
    return TimerKey(text, sizeof text);
}
using TimerFn = std::function<void(float)>;
constexpr unsigned kForever = 0xFFFFFFFFu;

class Node : public Ref {
  public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- Geometry -------------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) {
        anchor_ = a;
        transformDirty_ = true;
    }
    Vec2 anchorInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // Layers and scenes: the origin sits at the position, while scale and rotation pivot about the anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool on) {
        ignoreAnchor_ = on;
        transformDirty_ = true;
    }

    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) {
        size_ = s;
        transformDirty_ = true;
    }

    float scale() const { return scaleX_; } // meaningful when both scales are equal
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScale(float sx, float sy) {
        scaleX_ = sx, scaleY_ = sy;
        transformDirty_ = true;
    }
    void setScaleX(float s) {
        scaleX_ = s;
        transformDirty_ = true;
    }
    void setScaleY(float s) {
        scaleY_ = s;
        transformDirty_ = true;
    }

    // Degrees, clockwise on screen. The plain getter gives the x angle when the two differ.
    float rotation() const { return rotationX_; }
    float rotationX() const { return rotationX_; }
    float rotationY() const { return rotationY_; }
    void setRotation(float deg) {
        rotationX_ = rotationY_ = deg;
        transformDirty_ = true;
    }
    void setRotationX(float deg) {
        rotationX_ = deg;
        transformDirty_ = true;
    }
    void setRotationY(float deg) {
        rotationY_ = deg;
        transformDirty_ = true;
    }

    // Skew is kept but not applied to transforms: nothing is hit-tested through a skewed node.
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    void setSkewX(float deg) { skewX_ = deg; }
    void setSkewY(float deg) { skewY_ = deg; }

    // ---- Appearance -----------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    // With cascading on, children show own x parent's displayed / 255; opacity() stays the own value.
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    std::uint8_t displayedOpacity() const;
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }

    // ---- Identity -------------------------------------------------------------------------------
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    void* userData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }
    static constexpr int kNoTag = -1;

    // ---- Order ----------------------------------------------------------------------------------
    int localZ() const { return localZ_; }
    // A new value moves the node in front of its siblings of that z; the same value changes nothing.
    void setLocalZ(int z);
    std::uint64_t arrival() const { return arrival_; }
    float globalZ() const { return globalZ_; }
    void setGlobalZ(float z);

    // ---- Tree -----------------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    // In drawing order: ascending local z, ties by order of arrival.
    const std::vector<Node*>& children() const;
    std::size_t childCount() const { return children_.size() - removedFront_; }
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    Node* getChildByTag(int tag) const; // first match in drawing order
    Node* getChildByName(const std::string& name) const;
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    // Moves the child in front of its siblings of z (also when z is unchanged).
    void reorderChild(Node* child, int z);
    bool isAncestorOf(const Node* other) const;
    Node* root();

    // ---- Transforms -----------------------------------------------------------------------------
    Affine nodeToParent() const;
    Affine nodeToWorld() const; // up to the root of the tree (the running scene)
    // Into this node's space; a node without an inverse gives kUnreachablePoint.
    Vec2 toNodeSpace(Vec2 world) const;
    Vec2 toWorldSpace(Vec2 local) const;
    // Relative to the anchor point rather than the lower-left corner.
    Vec2 toNodeSpaceAR(Vec2 world) const;
    Vec2 toWorldSpaceAR(Vec2 local) const;
    // The box enclosing the content rectangle in the parent's space. Ignores visibility and opacity.
    Rect boundingBox() const;
    // The same box in world space.
    Rect worldBoundingBox() const;

    // ---- Life cycle -----------------------------------------------------------------------------
    virtual void onEnter();                    // recursive; resumes every node
    virtual void onEnterTransitionDidFinish(); // recursive
    virtual void onExitTransitionDidStart();   // recursive
    virtual void onExit();                     // recursive; pauses every node
    virtual void cleanup();                    // recursive: drops actions, timers and listeners
    bool isRunning() const { return running_; }

    // ---- Pause ----------------------------------------------------------------------------------
    // This node only: its actions (still counted as running), timers, per-frame update and listeners.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Not stepped: paused, or not in a running tree.
    bool isSuspended() const { return paused_ || !running_; }
    void pauseRecursive();
    void resumeRecursive();

    // ---- Actions --------------------------------------------------------------------------------
    // Starts the action on this node at once; it steps while the node runs and is not paused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Includes actions of a paused node and an action inside its own last step.
    std::size_t runningActionCount() const { return actionCount_; }

    // ---- Scheduling -----------------------------------------------------------------------------
    virtual void update(float dt) { (void)dt; }
    // Calls update(dt) every pass; lower priority runs first, ties in order of registration.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    // Every `interval` seconds (0 = every pass), `calls` times in all, the first after `delay`
    // (or after `interval` when there is no delay). Scheduling a key that is already scheduled keeps
    // the one entry and its pending time; only the interval is updated.
    void schedule(const TimerKey& key, TimerFn fn, float interval = 0.f, unsigned calls = kForever,
                  float delay = 0.f);
    void scheduleOnce(const TimerKey& key, TimerFn fn, float delay);
    void unschedule(const TimerKey& key);
    bool isScheduled(const TimerKey& key) const;
    // Every timer of this node, the per-frame update included.
    void unscheduleAll();

    template <class T>
    void schedule(void (T::*member)(float), float interval = 0.f, unsigned calls = kForever,
                  float delay = 0.f) {
        T* self = static_cast<T*>(this);
        schedule(
            memberKey(member), [self, member](float dt) { (self->*member)(dt); }, interval, calls, delay);
    }
    template <class T> void scheduleOnce(void (T::*member)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce(
            memberKey(member), [self, member](float dt) { (self->*member)(dt); }, delay);
    }
    template <class T> void unschedule(void (T::*member)(float)) { unschedule(memberKey(member)); }
    template <class T> bool isScheduled(void (T::*member)(float)) const {
        return isScheduled(memberKey(member));
    }

    // Drawing is headless: visiting a node while a render texture is open records it there.
    virtual void visit();

    // Counters kept by the managers so lookups on a node without any can be skipped.
    std::size_t timerCount() const { return timerCount_; }
    // Registered listeners owned by this node or by any node below it.
    std::size_t listenersInSubtree() const { return listened_; }

  protected:
    void willDestroy() override;

  private:
    friend class ActionManager;
    friend class Scheduler;
    friend class InputDispatcher;
    // A listener registered on (delta 1) or dropped from (delta -1) this node: counted up the tree.
    void countListeners(std::ptrdiff_t delta);
    void insertChild(Node* child, int z);
    // children_ without the front that removeAllChildren has already taken off.
    const std::vector<Node*>& liveChildren() const;
    void sortChildren() const;
    void forEachChild(const std::function<void(Node*)>& fn);

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    bool ignoreAnchor_ = false;
    Size size_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotationX_ = 0.f, rotationY_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    // nodeToParent() as last computed; every setter of a field it reads marks it stale.
    mutable Affine toParent_;
    mutable bool transformDirty_ = true;
    // boundingBox() as last computed from toParent_; stale once toParent_ is computed anew. Hit
    // tests ask for the boxes of nodes that mostly stand still, touch after touch.
    mutable Rect box_;
    mutable bool boxValid_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3 color_;
    int tag_ = kNoTag;
    std::string name_;
    void* userData_ = nullptr;
    int localZ_ = 0;
    std::uint64_t arrival_ = 0;
    float globalZ_ = 0.f;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    // While removeAllChildren runs, the children it has taken off stay at the front of children_
    // (stale, never read) to be erased in one go; every other reader erases them first.
    mutable std::size_t removedFront_ = 0;
    int removingAll_ = 0; // removeAllChildren calls in progress on this node
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    std::size_t actionCount_ = 0;
    std::size_t timerCount_ = 0;   // timers and the per-frame update
    bool updateParked_ = false;    // its per-frame update sits out the passes (see Scheduler::parkUpdate)
    std::size_t listened_ = 0;     // registered listeners owned by this node or a node below it
    std::size_t ownListeners_ = 0; // registered listeners owned by this node
};

// Hooks other modules register to learn that a node was cleaned up or is being destroyed (the input
// module drops the node's listeners). Return a token for removal.
enum class NodeEvent { Cleanup, Destroyed };
using NodeHook = std::function<void(Node*)>;
int addNodeHook(NodeEvent event, NodeHook hook);
void removeNodeHook(int token);

// Every node of the tree in drawing order: a node after its negative-z children and before its other
// children, children by local z then arrival; then grouped by global z (stable), lowest first. The
// input module ranks listeners by the reverse of this order.
std::vector<Node*> drawOrder(Node* root);
// Grows whenever any tree changes in a way that can change a drawing order (a child added or
// removed, a local or global z set), so that an order derived from a tree can be kept until then.
std::uint64_t treeVersion();
// Grows only when a change can move nodes that own listeners relative to each other in the drawing
// order (a subtree holding an owner added, removed or reordered, an owner's global z set), so that
// a ranking of listeners can be kept across every other change of the tree.
std::uint64_t listenerOrderVersion();
// The tree walk alone, without the global-z grouping.
std::vector<Node*> treeOrder(Node* root);

// A plain layer: content = window, anchor at the centre but ignored for position.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    virtual void onKeyReleased(KeyCode code, KeyEvent* event) {
        (void)code;
        (void)event;
    }
};

// A layer filled with one colour (overlays, the fade transition's cover).
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, Size size);
    bool init() override { return Layer::init(); }
    bool initWithColor(Color4 color, Size size);
};

// A scene: the root of a tree the director runs. Same geometry as a layer.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    // The name the trace uses: the class of the layer the scene holds ("Scene" unless set). A
    // reference, since waits compare it every frame; it lives as long as the scene's name stays.
    virtual const std::string& className() const;
    void setClassName(std::string n) { className_ = std::move(n); }

  private:
    std::string className_;
};

} // namespace kiln
