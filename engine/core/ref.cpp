#include "kiln/ref.hpp"

#include "kiln/log.hpp"

#include <algorithm>
#include <vector>

namespace kiln {
namespace {

// Both are made at compile time (no guard to test on each use) and so outlive every object made at
// run time, also at exit.
constinit std::vector<Ref*> gPool;
// The batch being drained; an object that dies while in it is blanked out.
constinit std::vector<Ref*> gDraining;

std::vector<Ref*>& pool() {
    return gPool;
}
std::vector<Ref*>& draining() {
    return gDraining;
}

} // namespace

Ref::~Ref() {
    if (pooled_ == 0) return;
    // Destroyed while the pool still counted on it (released more often than it was retained):
    // forget it so the drain does not touch freed memory.
    auto& p = pool();
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
    for (Ref*& r : draining())
        if (r == this) r = nullptr;
    logLine("ref: an object was destroyed while the auto-release pool still held it");
}

void Ref::releaseLast() {
    if (refs_ == 0) {
        logLine("ref: release of an object that has no reference left (ignored)");
        return;
    }
    willDestroy();
    // willDestroy may have retained and released the object again; only the last release deletes.
    if (refs_ != 1) {
        --refs_;
        return;
    }
    refs_ = 0;
    delete this;
}

Ref* Ref::autorelease() {
    ++pooled_;
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    std::vector<Ref*>& waiting = pool();
    if (waiting.empty()) return;
    std::vector<Ref*>& batch = draining();
    // Releasing one object can autorelease others; drain until nothing is left.
    while (!waiting.empty()) {
        batch.swap(waiting);
        // Indexed, and the size read each time: a destructor may blank entries of the batch.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Ref* r = batch[i];
            if (!r) continue;
            batch[i] = nullptr;
            --r->pooled_;
            r->release();
        }
        batch.clear();
    }
}

std::size_t autoreleasePoolSize() {
    return pool().size();
}

} // namespace kiln
