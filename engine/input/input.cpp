#include "kiln/input.hpp"

#include "kiln/director.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

namespace kiln {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    return "began";
}

Vec2 Touch::locationInView() const {
    return director().toView(gl_);
}
Vec2 Touch::previousLocationInView() const {
    return director().toView(previousGl_);
}

bool TouchListener::hasClaimed(const Touch* touch) const {
    return touch && claims_.count(touch->id()) > 0;
}

TouchListener* TouchListener::create() {
    return makeAuto<TouchListener>();
}
KeyListener* KeyListener::create() {
    return makeAuto<KeyListener>();
}

InputDispatcher::InputDispatcher() {
    // A node that is cleaned up or destroyed takes its listeners along. The dispatcher lives for the
    // whole process, so the hooks are never removed.
    addNodeHook(NodeEvent::Cleanup, [this](Node* n) { removeListenersFor(n); });
    addNodeHook(NodeEvent::Destroyed, [this](Node* n) { removeListenersFor(n); });
}

bool InputDispatcher::addListener(Listener* listener, Node* owner) {
    if (!listener || !owner) {
        log("a listener needs an owner node; refused");
        return false;
    }
    if (listener->registered_) {
        log("a listener can be registered only once; refused");
        return false;
    }
    if (auto* t = dynamic_cast<TouchListener*>(listener)) {
        if (!t->onBegan) {
            log("a touch listener without a began handler is refused");
            return false;
        }
        t->claims_.clear();
    } else if (auto* k = dynamic_cast<KeyListener*>(listener)) {
        if (!k->onKeyReleased) {
            log("a key listener without a handler is refused");
            return false;
        }
    }
    listener->retain();
    listener->owner_ = owner;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_hint(listeners_.end(), listener->order_, listener);
    byOwner_.emplace(owner, listener);
    owner->countListeners(1);
    ++listenersVersion_;
    return true;
}

void InputDispatcher::forget(Listener* l) {
    listeners_.erase(l->order_);
    auto [from, to] = byOwner_.equal_range(l->owner_);
    for (auto it = from; it != to; ++it)
        if (it->second == l) {
            byOwner_.erase(it);
            break;
        }
    for (auto& [finger, touch] : down_)
        std::erase(touch->claimers_, l);
    l->owner_->countListeners(-1);
    ++listenersVersion_;
    l->registered_ = false;
    l->owner_ = nullptr;
    if (delivering_ > 0)
        removedWhileDelivering_.push_back(l);
    else
        l->release();
}

void InputDispatcher::endDelivery() {
    if (--delivering_ > 0 || removedWhileDelivering_.empty()) return;
    std::vector<Listener*> removed;
    removed.swap(removedWhileDelivering_);
    for (Listener* l : removed)
        l->release();
}

void InputDispatcher::removeListener(Listener* listener) {
    if (!listener || !listener->registered_) return;
    auto it = listeners_.find(listener->order_);
    if (it != listeners_.end() && it->second == listener) forget(listener);
}

void InputDispatcher::removeListenersFor(Node* owner) {
    // The owner counts the listeners registered on it: most nodes a teardown visits own none.
    if (!owner || owner->ownListeners_ == 0) return;
    std::vector<Listener*> found = listenersFor(owner);
    // Latest first, as they are dropped from the end of the registration order.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if ((*it)->registered_ && (*it)->owner_ == owner) forget(*it);
}

std::vector<Listener*> InputDispatcher::listenersFor(const Node* owner) const {
    std::vector<Listener*> found;
    auto [from, to] = byOwner_.equal_range(owner);
    for (auto it = from; it != to; ++it)
        found.push_back(it->second);
    std::sort(found.begin(), found.end(),
              [](const Listener* a, const Listener* b) { return a->order_ < b->order_; });
    return found;
}

bool InputDispatcher::eligible(const Listener* l) {
    return l->registered_ && l->enabled_ && l->owner_ && l->owner_->isRunning() && !l->owner_->isPaused();
}

std::shared_ptr<const std::vector<Listener*>> InputDispatcher::ranked(bool touches) const {
    if (!rank(touches)) return nullptr;
    return rankings_[touches ? 1 : 0].order;
}

const std::vector<Listener*>* InputDispatcher::rank(bool touches) const {
    Scene* scene = director().running();
    if (!scene || listeners_.empty()) return nullptr;
    Ranking& cached = rankings_[touches ? 1 : 0];
    if (!cached.valid || cached.scene != scene || cached.tree != listenerOrderVersion() ||
        cached.listeners != listenersVersion_) {
        std::vector<Node*> order = drawOrder(scene);
        std::unordered_map<const Node*, std::size_t> rank;
        rank.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = i;

        std::vector<std::tuple<std::size_t, std::uint64_t, Listener*>> found;
        for (const auto& [registered, l] : listeners_) {
            bool wanted = touches ? dynamic_cast<TouchListener*>(l) != nullptr
                                  : dynamic_cast<KeyListener*>(l) != nullptr;
            if (!wanted) continue;
            auto it = rank.find(l->owner_);
            if (it == rank.end()) continue; // not in the running scene
            found.emplace_back(it->second, l->order_, l);
        }
        // Drawn last hears first; listeners of one owner in the order they were added.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
            return std::get<1>(a) < std::get<1>(b);
        });
        const std::uint64_t id = ++rankingsMade_;
        auto ranking = std::make_shared<std::vector<Listener*>>();
        ranking->reserve(found.size());
        for (auto& f : found) {
            Listener* l = std::get<2>(f);
            l->rank_ = ranking->size();
            l->rankedIn_ = id;
            ranking->push_back(l);
        }
        cached.order = std::move(ranking);
        cached.valid = true;
        cached.scene = scene;
        cached.tree = listenerOrderVersion();
        cached.listeners = listenersVersion_;
        cached.id = id;
    }
    return cached.order.get();
}

Vec2 InputDispatcher::toDesign(Vec2 point, TouchSpace space) const {
    switch (space) {
    case TouchSpace::Design:
        return point;
    case TouchSpace::View:
        return director().toGL(point);
    case TouchSpace::Frame: {
        Surface* s = director().surface();
        return director().toGL(s ? s->frameToView(point) : point);
    }
    }
    return point;
}

Touch* InputDispatcher::activeTouch(int finger) const {
    auto it = down_.find(finger);
    return it == down_.end() ? nullptr : it->second.get();
}

namespace {
Event touchEvent() {
    return {0.0, 0, "touch", {{"phase", std::string()}, {"x", 0.f}, {"y", 0.f}}};
}

void fillTouch(Event& e, TouchPhase phase, Vec2 p, int finger) {
    // The field only ever holds a phase's name, and the four names differ in their first letter:
    // a move after a move keeps the text it has.
    std::string& name = std::get<std::string>(e.fields[0].second);
    if (const char* wanted = phaseName(phase); name.empty() || name[0] != wanted[0]) name = wanted;
    e.fields[1].second = p.x;
    e.fields[2].second = p.y;
    // The first finger goes unnamed; any other is counted from 1, as a hand's are.
    if (finger == 0) {
        if (e.fields.size() > 3) e.fields.pop_back();
        return;
    }
    if (e.fields.size() == 3) e.fields.emplace_back("finger", std::int64_t{0});
    e.fields[3].second = std::int64_t{finger} + 1;
}

void postTouch(TouchPhase phase, Vec2 p, int finger) {
    Journal& j = journal();
    // Whether anyone hears touches changes only with the subscriptions: asked again only then.
    static std::uint64_t askedAt = ~std::uint64_t{0};
    static bool heard = false;
    if (askedAt != j.subscriptions()) {
        askedAt = j.subscriptions();
        heard = j.wants("touch");
    }
    if (!heard) return; // nobody hears touches: the event is not even built
    // One event serves every touch, its names kept and its values changed in place.
    postReused(touchEvent, [&](Event& e) { fillTouch(e, phase, p, finger); });
}
} // namespace

void InputDispatcher::touchBegan(Vec2 point, int finger, TouchSpace space) {
    press(toDesign(point, space), finger);
}
void InputDispatcher::touchMoved(Vec2 point, int finger, TouchSpace space) {
    follow(TouchPhase::Moved, toDesign(point, space), finger);
}
void InputDispatcher::touchEnded(Vec2 point, int finger, TouchSpace space) {
    follow(TouchPhase::Ended, toDesign(point, space), finger);
}
void InputDispatcher::touchCancelled(Vec2 point, int finger, TouchSpace space) {
    follow(TouchPhase::Cancelled, toDesign(point, space), finger);
}

void InputDispatcher::press(Vec2 gl, int finger) {
    if (Touch* old = activeTouch(finger)) {
        log("finger %d pressed while still down; its earlier touch is cancelled", finger);
        follow(TouchPhase::Cancelled, old->location(), finger);
    }
    auto* raw = new Touch();
    Retained<Touch> touch(raw);
    raw->release(); // the Retained holds the one reference
    raw->id_ = nextTouchId_++;
    raw->finger_ = finger;
    raw->gl_ = raw->previousGl_ = raw->startGl_ = gl;
    down_[finger] = touch;
    postTouch(TouchPhase::Began, gl, finger);
    if (!enabled_) return;

    const auto order = ranked(true);
    if (!order) return;
    TouchEvent event(TouchPhase::Began);
    beginDelivery();
    for (Listener* l : *order) {
        if (!eligible(l)) continue;
        auto* t = static_cast<TouchListener*>(l);
        if (!t->onBegan) continue;
        bool claimed = t->onBegan(raw, &event);
        if (!claimed || !t->registered_) continue;
        t->claims_.insert(raw->id_);
        raw->claimers_.push_back(t);
        if (t->swallow_) break;
    }
    endDelivery();
}

void InputDispatcher::follow(TouchPhase phase, Vec2 gl, int finger) {
    auto it = down_.find(finger);
    if (it == down_.end()) {
        log("touch %s on finger %d, which is not down, is ignored", phaseName(phase), finger);
        return;
    }
    Retained<Touch> touch = it->second;
    const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (last) down_.erase(it);
    touch->previousGl_ = touch->gl_;
    touch->gl_ = gl;
    postTouch(phase, gl, finger);

    // Only the ranking's numbers are read below (each claimer's place in it), never the list.
    const bool ranking = enabled_ && rank(true) != nullptr;
    TouchEvent event(phase);
    beginDelivery();
    if (ranking && !touch->claimers_.empty()) {
        // Only the touch's claimers hear it, in the ranking's order: the listeners that never
        // claimed it cost nothing. Claimers outside the ranking (their owner left the scene) are not heard.
        const std::uint64_t latest = rankings_[1].id;
        auto ranked = [latest](const TouchListener* t) { return t->rankedIn_ == latest; };
        auto deliver = [&](TouchListener* t) {
            if (!t->claims_.count(touch->id_) || !eligible(t)) return false;
            const auto& handler = phase == TouchPhase::Moved
                                      ? t->onMoved
                                      : (phase == TouchPhase::Ended ? t->onEnded : t->onCancelled);
            if (handler) handler(touch.get(), &event);
            return t->registered_ && t->swallow_;
        };
        if (touch->claimers_.size() == 1) {
            // The usual single claimer needs no copy of the list its handler may change.
            if (TouchListener* only = touch->claimers_.front(); ranked(only)) deliver(only);
        } else {
            std::vector<TouchListener*> hearing;
            for (TouchListener* t : touch->claimers_)
                if (ranked(t)) hearing.push_back(t);
            std::sort(hearing.begin(), hearing.end(),
                      [](const TouchListener* a, const TouchListener* b) { return a->rank_ < b->rank_; });
            for (TouchListener* t : hearing)
                if (deliver(t)) break;
        }
    }
    if (last) {
        // The touch is over: no claim on it survives, whoever did or did not hear the end.
        for (TouchListener* t : touch->claimers_)
            t->claims_.erase(touch->id_);
        touch->claimers_.clear();
    }
    endDelivery();
}

void InputDispatcher::keyReleased(KeyCode code) {
    if (!enabled_) return;
    const auto order = ranked(false);
    if (!order) return;
    KeyEvent event(code);
    beginDelivery();
    for (Listener* l : *order) {
        if (!eligible(l)) continue;
        auto* k = static_cast<KeyListener*>(l);
        if (k->onKeyReleased) k->onKeyReleased(code, &event);
    }
    endDelivery();
}

void InputDispatcher::reset() {
    while (!listeners_.empty())
        forget(std::prev(listeners_.end())->second);
    down_.clear();
    enabled_ = true;
}

} // namespace kiln
