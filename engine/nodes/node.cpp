/*
 * Keeps the tree of nodes: parents retain their children, transforms chain from node to root, and
 * enter, exit and cleanup calls pass down from parent to child. Sorting, transforms and boxes are
 * worked out on demand, with setters marking them stale and const readers refreshing them.
 * Handlers may change the tree in the middle of a walk, so the life cycle walks go over retained
 * snapshots. Actions and timers are handed to shared managers under the node as their target. Two
 * version counters let holders of a cached order see that the tree has changed.
 */
#include "kiln/node.hpp"

#include "kiln/action.hpp"
#include "kiln/log.hpp"
#include "kiln/render_texture.hpp"
#include "kiln/scheduler.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace kiln {
namespace {

// A static inside a function is built on first use, so initialisers of other globals can already
// ask for the size.
Size& windowSizeStore() {
    static Size s{1024.f, 768.f};
    return s;
}

// Numbers are unique and rising. They break ties between siblings of equal local z, so the later
// arrival comes after the earlier one.
std::uint64_t nextArrival() {
    static std::uint64_t n = 0;
    return ++n;
}

struct HookEntry {
    int token;
    NodeEvent event;
    NodeHook hook;
};

// Replaced whole on every change, so that a run holds the list it began with (a hook may add or
// remove hooks) without copying it on every node that goes.
using HookList = std::shared_ptr<const std::vector<HookEntry>>;
HookList& hooks() {
    static HookList h = std::make_shared<const std::vector<HookEntry>>();
    return h;
}

int& hookTokens() {
    static int t = 0;
    return t;
}

// A hook removed during a run may still be called in that run, and one added waits for the next.
// The hook's captured state must stay valid until then.
void runHooks(NodeEvent event, Node* node) {
    if (hooks()->empty()) return;
    const HookList running = hooks();
    for (const HookEntry& h : *running)
        if (h.event == event) h.hook(node);
}

// The children, each retained for the walk (a child's handler may remove its siblings).
std::vector<Retained<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}

float radians(float deg) {
    return deg * std::numbers::pi_v<float> / 180.f;
}

// The cosine and sine of a turn in degrees. No turn (most nodes) skips the library: cos(±0) is 1
// and sin(±0) is that same ±0, the very bits the library would give.
void cosSin(float deg, float& c, float& s) {
    const float r = radians(deg);
    if (r == 0.f) {
        c = 1.f;
        s = r;
        return;
    }
    c = std::cos(r);
    s = std::sin(r);
}

} // namespace

void setWindowSize(Size size) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        log("nodes: window size %g x %g refused", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return;
    }
    windowSizeStore() = size;
}

Size windowSize() {
    return windowSizeStore();
}

int addNodeHook(NodeEvent event, NodeHook hook) {
    // Tokens start at 1, so 0 is free to mean no hook.
    int token = ++hookTokens();
    auto next = std::make_shared<std::vector<HookEntry>>(*hooks());
    next->push_back({token, event, std::move(hook)});
    hooks() = std::move(next);
    return token;
}

// An unknown token changes nothing, so removing a hook twice does no harm.
void removeNodeHook(int token) {
    auto next = std::make_shared<std::vector<HookEntry>>(*hooks());
    std::erase_if(*next, [token](const HookEntry& h) { return h.token == token; });
    hooks() = std::move(next);
}

// ---- Node ------------------------------------------------------------------------------------------

namespace {
// Raised when children are added, removed or reordered and when a z value is set. Whoever keeps a
// list from treeOrder or drawOrder can compare versions to see if it must be rebuilt.
std::uint64_t gTreeVersion = 0;
std::uint64_t gListenerOrderVersion = 0;
// `moved` is the node whose place changed: only when listeners hang below it can their order change.
void treeChanged(const Node* moved) {
    ++gTreeVersion;
    if (moved->listenersInSubtree() > 0) ++gListenerOrderVersion;
}
} // namespace

std::uint64_t treeVersion() {
    return gTreeVersion;
}

std::uint64_t listenerOrderVersion() {
    return gListenerOrderVersion;
}

// listened_ is a node's own listeners plus the listened_ of its children, which is why the change
// climbs to the root. A negative delta works through unsigned wraparound: 3 plus the converted -1
// is 2.
void Node::countListeners(std::ptrdiff_t delta) {
    ownListeners_ += static_cast<std::size_t>(delta);
    for (Node* n = this; n; n = n->parent_)
        n->listened_ += static_cast<std::size_t>(delta);
    ++gListenerOrderVersion;
}

Node* Node::create() {
    return makeAuto<Node>();
}

Node::Node() : arrival_(nextArrival()) {}

void Node::willDestroy() {
    // Still whole here: stop hooks may look at the node (an animation restoring its picture).
    runHooks(NodeEvent::Destroyed, this);
    actionManager().removeAllFromTarget(this);
    scheduler().unscheduleAll(this);
}

Node::~Node() {
    // A node deleted without a last release (a failed init) may still have something registered.
    actionManager().forget(this);
    scheduler().unscheduleAll(this);
    // Its own listeners too, which would otherwise keep a pointer to it (the input module's hook).
    if (ownListeners_ > 0) runHooks(NodeEvent::Destroyed, this);
    for (Node* child : liveChildren()) {
        // A child that somebody else retains outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
    if (!children_.empty()) treeChanged(this);
    children_.clear();
}

// Climbs for as long as the parents cascade. An opacity of 128 under a parent shown at 128 gives
// 128 * 128 / 255, cut to 64.
std::uint8_t Node::displayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<std::uint8_t>(unsigned(opacity_) * parent_->displayedOpacity() / 255u);
    return opacity_;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setLocalZ(int z) {
    // The same z keeps the node's place among its equals. A new z takes a new arrival number,
    // which puts it after siblings already there; reorderChild renumbers even when z is unchanged.
    if (z == localZ_) return;
    localZ_ = z;
    arrival_ = nextArrival();
    if (parent_) parent_->childrenDirty_ = true;
    treeChanged(this);
}

// Sibling order does not depend on the global z, so the parent's list stays sorted. drawOrder is
// what reads it.
void Node::setGlobalZ(float z) {
    globalZ_ = z;
    treeChanged(this);
}

// std::sort is not stable, but arrival numbers are unique, so no two children compare equal.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    childrenDirty_ = false;
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
}

// The first removedFront_ entries belong to children already taken off during removeAllChildren
// and may point to destroyed nodes. They must go before the list is read. The result may be
// unsorted.
const std::vector<Node*>& Node::liveChildren() const {
    if (removedFront_ > 0) {
        children_.erase(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(removedFront_));
        removedFront_ = 0;
    }
    return children_;
}

const std::vector<Node*>& Node::children() const {
    // Has to come before the sort, which would otherwise look into removed nodes and mix them with
    // the live ones. The reference returned is to the list itself, so adding or removing a child
    // disturbs a loop over it.
    liveChildren();
    sortChildren();
    return children_;
}

// A node counts as its own ancestor, so addChild also refuses to add a node to itself.
bool Node::isAncestorOf(const Node* other) const {
    for (const Node* p = other; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// Does not retain or check: addChild does both first. The listeners of the child's whole subtree
// are added to this node and its ancestors.
void Node::insertChild(Node* child, int z) {
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    for (Node* n = this; n; n = n->parent_)
        n->listened_ += child->listened_;
    treeChanged(child);
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logLine("nodes: addChild of a null node (ignored)");
        return;
    }
    if (child->parent_) {
        logLine("nodes: addChild of a node that already has a parent (ignored)");
        return;
    }
    if (child->isAncestorOf(this)) {
        logLine("nodes: addChild would make a cycle (ignored)");
        return;
    }
    // This is the parent's own reference, given back by removeChild or by the destructor.
    child->retain();
    child->tag_ = tag;
    insertChild(child, z);
    // Entered after linking, so the handlers can already see the parent. Under a parent that is
    // not running the child waits for the parent's onEnter.
    if (running_) {
        // Entering resumes the child even when this node itself is paused.
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The search follows the sorted order, so of several children with one tag the one with the lowest
// z, then the earliest arrival, is found.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children())
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // A handler, or the release at the end, may drop the last other reference while the child is
    // still in use here.
    Retained<Node> keep(child);
    // The exit handlers and cleanup run while the child is still linked, so they can reach the
    // parent and siblings.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The handlers above may already have moved it.
    const auto live = children_.begin() + static_cast<std::ptrdiff_t>(removedFront_);
    // The search starts past the entries already taken off the front. If a handler has removed the
    // child, it is not found and returning here avoids a second release.
    const auto it = std::find(live, children_.end(), child);
    if (it == children_.end()) return;
    // Taken off the front while every child goes: erased with the others at the end, so removing
    // k children moves the list once instead of k times.
    if (removingAll_ > 0 && it == live)
        ++removedFront_;
    else
        children_.erase(it);
    child->parent_ = nullptr;
    for (Node* n = this; n; n = n->parent_)
        n->listened_ -= child->listened_;
    treeChanged(child);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
    else
        log("nodes: no child with tag %d to remove", tag);
}

// The parent may have held the last reference, so the node may be gone when this returns.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Ends the batch however the loop is left: the front taken off so far is erased.
    struct Batch {
        Node& node;
        ~Batch() {
            --node.removingAll_;
            node.liveChildren();
        }
    };
    // Children that a handler adds during the loop are not in this list and stay. Those that a
    // handler removes are passed over by the parent check in removeChild.
    const auto children = snapshot(liveChildren());
    // A count and not a flag, because an exit handler may call removeAllChildren on this node
    // again.
    ++removingAll_;
    const Batch batch{*this};
    for (const auto& c : children)
        removeChild(c.get(), cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    childrenDirty_ = true;
    treeChanged(child);
}

// ---- Transforms ------------------------------------------------------------------------------------

Affine Node::nodeToParent() const {
    if (!transformDirty_) return toParent_;
    float cx, sx, cy, sy;
    // The two angles are separate, so unequal values skew the node; equal ones give a plain
    // rotation.
    cosSin(rotationX_, cx, sx);
    // Compared by bits because 0 and -0 are equal as floats, yet their sines differ in sign.
    if (std::bit_cast<std::uint32_t>(rotationY_) == std::bit_cast<std::uint32_t>(rotationX_)) {
        cy = cx; // the same angle: the same values
        sy = sx;
    } else {
        cosSin(rotationY_, cy, sy);
    }
    Affine m;
    m.a = cy * scaleX_;
    m.b = -sy * scaleX_;
    m.c = sx * scaleY_;
    m.d = cx * scaleY_;
    Vec2 ap = anchorInPoints();
    Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    // Chosen so that the anchor point lands on origin. With scale 2, no rotation, the anchor at
    // (50, 25) and a position of (200, 100), the translation is (100, 50). If the anchor is
    // ignored, an unscaled and unrotated node has its local zero point exactly at position_.
    m.tx = origin.x - (m.a * ap.x + m.c * ap.y);
    m.ty = origin.y - (m.b * ap.x + m.d * ap.y);
    toParent_ = m;
    transformDirty_ = false;
    // The cached box was made from the old matrix.
    boxValid_ = false;
    return m;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    // Each parent is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParent() * m;
    return m;
}

Vec2 Node::toNodeSpace(Vec2 world) const {
    Affine inv;
    // A node or ancestor with a scale of 0 flattens space and has no inverse, so a marker point is
    // returned in place of a position.
    if (!nodeToWorld().invert(inv)) return kUnreachablePoint;
    return inv.apply(world);
}

Vec2 Node::toWorldSpace(Vec2 local) const {
    return nodeToWorld().apply(local);
}

Vec2 Node::toNodeSpaceAR(Vec2 world) const {
    Vec2 p = toNodeSpace(world);
    // Subtracting the anchor would turn the marker into an ordinary point that callers could no
    // longer recognise.
    if (p == kUnreachablePoint) return p;
    return p - anchorInPoints();
}

Vec2 Node::toWorldSpaceAR(Vec2 local) const {
    return toWorldSpace(local + anchorInPoints());
}

Rect Node::boundingBox() const {
    // Every setter of a field the box reads marks the transform stale, and computing the transform
    // anew drops the box: a box still held was made from the very numbers it would be made from now.
    if (!transformDirty_ && boxValid_) return box_;
    box_ = nodeToParent().applyToRect({0.f, 0.f, size_.width, size_.height});
    boxValid_ = true;
    return box_;
}

// Not cached, because an ancestor can move without marking this node stale.
Rect Node::worldBoundingBox() const {
    return nodeToWorld().applyToRect({0.f, 0.f, size_.width, size_.height});
}

// ---- Life cycle ------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered by
    // addChild at once. It is not in the snapshot, so it does not enter twice.
    running_ = true;
    resume();
    for (auto& c : snapshot(liveChildren()))
        c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& c : snapshot(liveChildren()))
        c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (auto& c : snapshot(liveChildren()))
        c->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their handlers is not entered.
    running_ = false;
    for (auto& c : snapshot(liveChildren()))
        c->onExit();
}

// Drops actions and timers for the whole subtree, whether or not it is running. Removing a child
// with cleanup false skips this, so they stay registered for a node that will be added again.
void Node::cleanup() {
    actionManager().removeAllFromTarget(this);
    scheduler().unscheduleAll(this);
    runHooks(NodeEvent::Cleanup, this);
    for (auto& c : snapshot(liveChildren()))
        c->cleanup();
}

void Node::pause() {
    if (timerCount_ > 0) scheduler().pauseUpdate(this); // its per-frame update leaves the pass
    paused_ = true;
}
void Node::resume() {
    if (updateParked_) scheduler().resumeUpdate(this);
    paused_ = false;
}

// pause() stops this node alone; this one also reaches the descendants.
void Node::pauseRecursive() {
    pause();
    for (auto& c : snapshot(liveChildren()))
        c->pauseRecursive();
}

void Node::resumeRecursive() {
    resume();
    for (auto& c : snapshot(liveChildren()))
        c->resumeRecursive();
}

// ---- Actions and timers ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    actionManager().add(action, this);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that is running on another node is left alone.
    if (action && action->target() == this) actionManager().remove(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actionManager().removeAllByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager().getByTag(tag, this);
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(this, priority);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}
bool Node::isUpdateScheduled() const {
    return scheduler().isUpdateScheduled(this);
}

void Node::schedule(const TimerKey& key, TimerFn fn, float interval, unsigned calls, float delay) {
    scheduler().schedule(this, key, std::move(fn), interval, calls, delay);
}

void Node::scheduleOnce(const TimerKey& key, TimerFn fn, float delay) {
    scheduler().scheduleOnce(this, key, std::move(fn), delay);
}

void Node::unschedule(const TimerKey& key) {
    scheduler().unschedule(this, key);
}
bool Node::isScheduled(const TimerKey& key) const {
    return scheduler().isScheduled(this, key);
}
void Node::unscheduleAll() {
    scheduler().unscheduleAll(this);
}

// Does nothing unless a render texture is current.
void Node::visit() {
    if (RenderTexture* rt = RenderTexture::current()) rt->recordVisit(this);
}

// Goes over the stored order, which may not be sorted by z. fn may add or remove children; added
// ones are not visited.
void Node::forEachChild(const std::function<void(Node*)>& fn) {
    for (auto& c : snapshot(liveChildren()))
        fn(c.get());
}

// ---- Traversal -------------------------------------------------------------------------------------

namespace {
// Children below zero come before their parent and the rest after it: z values -1, 0 and 2 give
// -1, the parent, 0, 2. The first loop can stop at the first child not below zero because
// children() returns them sorted.
void walk(Node* n, std::vector<Node*>& out) {
    const auto& kids = n->children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ() < 0; ++i)
        walk(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i)
        walk(kids[i], out);
}
} // namespace

std::vector<Node*> treeOrder(Node* root) {
    std::vector<Node*> out;
    if (root) walk(root, out);
    return out;
}

std::vector<Node*> drawOrder(Node* root) {
    std::vector<Node*> out = treeOrder(root);
    // Must be stable: nodes with equal global z keep their tree order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Node* a, const Node* b) { return a->globalZ() < b->globalZ(); });
    return out;
}

// ---- Layer, scene ----------------------------------------------------------------------------------

namespace {
const std::string kUnnamedScene = "Scene"; // at namespace scope: asked every frame, past no guard
} // namespace

const std::string& Scene::className() const {
    return className_.empty() ? kUnnamedScene : className_;
}

Layer* Layer::create() {
    return makeAuto<Layer>();
}

// The window size is read once here, so a later setWindowSize does not resize the layer. Scaling
// and rotation turn about the centre, while the position still places the corner of the unscaled
// layer.
bool Layer::init() {
    setContentSize(windowSize());
    setAnchor({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    return true;
}

ColorLayer* ColorLayer::create(Color4 color) {
    return create(color, windowSize());
}

ColorLayer* ColorLayer::create(Color4 color, Size size) {
    auto* layer = new (std::nothrow) ColorLayer();
    if (!layer) return nullptr;
    if (!layer->initWithColor(color, size)) {
        // Deleted directly because it has not been autoreleased yet, so the destructor runs
        // without a last release.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(Color4 color, Size size) {
    // Runs first because it sets the window size, which the size given here then replaces. The
    // alpha of the colour becomes the node's opacity.
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(size);
    return true;
}

Scene* Scene::create() {
    return makeAuto<Scene>();
}

bool Scene::init() {
    setContentSize(windowSize());
    setAnchor({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    return true;
}

} // namespace kiln
