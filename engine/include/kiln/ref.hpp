// Intrusive reference counting. An object starts owned once by whoever made it; the factories hand
// that ownership to the auto-release pool, which the frame loop drains at the end of every frame, so
// an object nobody retained by then (a parent, the scene stack, the action manager, a list) dies.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace kiln {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refs_; }
    // Destroys the object when the last reference goes. Releasing an object that is already at zero
    // is logged and ignored rather than freeing it twice.
    void release() {
        if (refs_ > 1) {
            --refs_; // the frequent case stays inline; the last reference takes the long way
            return;
        }
        releaseLast();
    }
    // Hands one reference to the pool; it is released when the pool is drained.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

  protected:
    Ref() = default;
    // Called once when the last reference goes, while the object is still whole (before any
    // destructor runs): the place to detach it from managers that may call back into it.
    virtual void willDestroy() {}

  private:
    friend void drainAutoreleasePool();
    void releaseLast();
    unsigned refs_ = 1;
    unsigned pooled_ = 0; // references the pool still holds
};

// Releases every reference the pool holds (objects released during the drain that autorelease others
// are drained too). Called by the frame loop after the scene switch step.
void drainAutoreleasePool();
std::size_t autoreleasePoolSize();

// The usual factory: allocation that does not throw, init with the given arguments, auto-release.
// A failed init destroys the object and yields null.
template <class T, class... Args> T* makeAuto(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Holds one reference for as long as it lives (lists that retain their elements, fixtures).
template <class T> class Retained {
  public:
    Retained() = default;
    Retained(T* p) : p_(p) { // NOLINT: implicit on purpose
        if (p_) p_->retain();
    }
    Retained(const Retained& o) : Retained(o.p_) {}
    Retained(Retained&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Retained& operator=(Retained o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Retained() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = Retained(p); }

  private:
    T* p_ = nullptr;
};

} // namespace kiln
