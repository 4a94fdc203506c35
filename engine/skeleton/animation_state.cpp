#include "kiln/log.hpp"
#include "kiln/skeleton.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>

namespace kiln {

struct AnimationState::Track {
    std::unique_ptr<TrackEntry> current;
    std::deque<std::unique_ptr<TrackEntry>> queue;
    float waited = 0.f;     // time spent with nothing current while something is queued
    bool completed = false; // the current one-shot has reported its completion

    void relink() {
        const TrackEntry* following = nullptr;
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            (*it)->next_ = following;
            following = it->get();
        }
        if (current) current->next_ = following;
    }
};

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
AnimationState::~AnimationState() = default;

AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0) return nullptr;
    auto i = static_cast<std::size_t>(index);
    if (i >= tracks_.size()) {
        if (!create) return nullptr;
        while (tracks_.size() <= i)
            tracks_.push_back(std::make_unique<Track>());
    }
    return tracks_[i].get();
}

const TrackEntry* AnimationState::current(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(index)]->current.get();
}

std::unique_ptr<TrackEntry> AnimationState::makeEntry(int index, const std::string& name, bool loop) {
    if (index < 0) {
        log("skeleton: track %d does not exist", index);
        return nullptr;
    }
    // As findAnimation answers, without copying the animation: a listed one, else any name of a stub.
    const SkeletonAnimation* listed = data_ ? data_->listedAnimation(name) : nullptr;
    if (!listed && !(data_ && data_->isStub() && !name.empty())) {
        log("skeleton: animation not found: %s", name.c_str());
        return nullptr;
    }
    auto e = std::make_unique<TrackEntry>();
    e->name_ = listed ? listed->name : name;
    e->duration_ = listed ? listed->duration : SkeletonData::kStubDuration;
    e->loop_ = loop;
    e->track_ = index;
    return e;
}

// Listeners get a copy: they may set or clear animations, which destroys the entry they were told of.
void AnimationState::notify(const TrackEntry& e, TrackEvent ev) {
    if (!listener_) return;
    TrackEntry copy = e;
    copy.next_ = nullptr;
    Listener keep = listener_;
    keep(copy, ev);
}

const TrackEntry* AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    auto e = makeEntry(index, name, loop);
    if (!e) return nullptr;
    Track* t = track(index, true);
    std::unique_ptr<TrackEntry> old = std::move(t->current);
    t->queue.clear();
    t->waited = 0.f;
    t->completed = false;
    t->current = std::move(e);
    const TrackEntry* result = t->current.get();
    t->relink();
    if (old) notify(*old, TrackEvent::End);
    notify(*result, TrackEvent::Start);
    return current(index) == result ? result : nullptr; // a listener may have replaced it already
}

const TrackEntry* AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    auto e = makeEntry(index, name, loop);
    if (!e) return nullptr;
    if (!std::isfinite(delay)) delay = 0.f;
    Track* t = track(index, true);
    TrackEntry* last = !t->queue.empty() ? t->queue.back().get() : t->current.get();
    if (!last) {
        // Empty track: start after the delay, at once without one.
        e->delay_ = std::max(0.f, delay);
        if (e->delay_ <= 0.f) {
            t->current = std::move(e);
            t->waited = 0.f;
            t->completed = false;
            const TrackEntry* result = t->current.get();
            t->relink();
            notify(*result, TrackEvent::Start);
            return current(index) == result ? result : nullptr;
        }
        t->queue.push_back(std::move(e)); // alone on the track: nothing to link
        return t->queue.back().get();
    }
    if (delay > 0.f) {
        e->delay_ = delay;
    } else {
        // When the previous entry ends: a one-shot at its end, a loop at the end of the pass in
        // progress. A previous entry that is still queued has not started, so that is its first pass.
        float time = last == t->current.get() ? last->trackTime_ : 0.f;
        float end = 0.f;
        if (last->loop_)
            end = last->duration_ > 0.f ? last->duration_ * (std::floor(time / last->duration_) + 1.f) : time;
        else
            end = std::max(last->duration_, time);
        e->delay_ = std::max(0.f, end + delay);
    }
    // The entries before are linked already; only the last one gains a next.
    t->queue.push_back(std::move(e));
    last->next_ = t->queue.back().get();
    return t->queue.back().get();
}

void AnimationState::clearTrack(int index) {
    Track* t = track(index, false);
    if (!t) return;
    std::unique_ptr<TrackEntry> old = std::move(t->current);
    t->queue.clear();
    t->waited = 0.f;
    t->completed = false;
    if (old) notify(*old, TrackEvent::End);
}

void AnimationState::clearTracks() {
    for (int i = 0; i < trackCount(); ++i)
        clearTrack(i);
}

void AnimationState::update(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    // Most frames no entry starts, completes or ends: the times move on and that is all. A track
    // where something would happen is left untouched here and stepped in full below, from it on.
    auto quiet = [dt](Track& t) {
        if (!t.current) {
            if (t.queue.empty()) return true;
            const float waited = t.waited + dt;
            if (!(waited < t.queue.front()->delay_)) return false; // the very test below, negated
            t.waited = waited;
            return true;
        }
        TrackEntry& cur = *t.current;
        const float time = cur.trackTime_ + dt;
        const float d = cur.duration_;
        float passes = 0.f;
        if (cur.loop_) {
            if (d <= 0.f) return false;
            passes = std::floor(time / d);
            // The passes before this frame: kept from the frame before while the time is the one
            // they were worked out for (the very same bits), else worked out now.
            const bool kept = cur.passesKnown_ && std::bit_cast<std::uint32_t>(cur.passesAt_) ==
                                                      std::bit_cast<std::uint32_t>(cur.trackTime_);
            if (passes > (kept ? cur.passes_ : std::floor(cur.trackTime_ / d))) return false;
        } else if (!t.completed && time >= d) {
            return false;
        }
        if (!t.queue.empty() && !(time < t.queue.front()->delay_)) return false;
        cur.trackTime_ = time;
        if (cur.loop_) {
            cur.passes_ = passes;
            cur.passesAt_ = time;
            cur.passesKnown_ = true;
        }
        return true;
    };
    std::size_t first = 0;
    while (first < tracks_.size() && quiet(*tracks_[first]))
        ++first;
    if (first < tracks_.size()) step(first, dt);
}

// The full step of every track from `first` on, with its events. Kept out of update(): a frame
// that needs none then skips the setting up of this one's frame.
[[gnu::noinline]] void AnimationState::step(std::size_t first, float dt) {
    // Changes made by listeners must not disturb the pass, so events wait until it is over.
    std::vector<std::pair<TrackEntry, TrackEvent>> events;
    auto record = [&events](const TrackEntry& e, TrackEvent ev) {
        TrackEntry copy = e;
        copy.next_ = nullptr;
        events.emplace_back(std::move(copy), ev);
    };
    for (std::size_t i = first; i < tracks_.size(); ++i) {
        Track& t = *tracks_[i];
        float before = 0.f;
        bool moved = false; // an entry left the queue: the links change
        if (!t.current) {
            if (t.queue.empty()) continue;
            t.waited += dt;
            if (t.waited < t.queue.front()->delay_) continue;
            t.current = std::move(t.queue.front());
            t.queue.pop_front();
            t.current->trackTime_ = t.waited - t.current->delay_;
            t.waited = 0.f;
            t.completed = false;
            moved = true;
            record(*t.current, TrackEvent::Start);
        } else {
            before = t.current->trackTime_;
            t.current->trackTime_ += dt;
        }
        // Switch to queued entries whose start has come, carrying the time past it over.
        for (;;) {
            TrackEntry& cur = *t.current;
            float d = cur.duration_;
            if (cur.loop_) {
                if (d <= 0.f || std::floor(cur.trackTime_ / d) > std::floor(before / d))
                    record(cur, TrackEvent::Complete);
            } else if (!t.completed && cur.trackTime_ >= d) {
                t.completed = true;
                record(cur, TrackEvent::Complete);
            }
            if (t.queue.empty() || cur.trackTime_ < t.queue.front()->delay_) break;
            float over = cur.trackTime_ - t.queue.front()->delay_;
            record(cur, TrackEvent::End);
            t.current = std::move(t.queue.front());
            t.queue.pop_front();
            t.current->trackTime_ = over;
            t.completed = false;
            before = 0.f;
            moved = true;
            record(*t.current, TrackEvent::Start);
        }
        if (moved) t.relink();
    }
    if (listener_)
        for (const auto& [entry, ev] : events)
            notify(entry, ev);
}

} // namespace kiln
