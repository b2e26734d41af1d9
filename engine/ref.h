// Intrusive reference counting and the autorelease pool.
//
// Ownership, cocos style: `create()` factories return a raw pointer that the autorelease pool holds
// for the rest of the frame; whoever keeps the object (a parent node, a running action list) retains
// it. So an object created and never kept is freed when the pool drains at the end of its creation
// frame (and at each test-kit step). Game pointers are non-owning.
//
// Removal from the scene graph releases through the deferred list instead, drained after every
// frame phase, so a node that removes itself inside one of its own callbacks stays valid until that
// callback and the rest of the phase have returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace snug {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Add one owner.
    void retain();
    // Drop one owner; the object is deleted when the count reaches 0.
    void release();
    // Hand one owner to the autorelease pool: released when the pool drains (end of frame).
    Ref* autorelease();
    // Hand one owner to the deferred list: released after the current frame phase.
    void releaseLater();
    // Current number of owners (1 right after construction).
    uint32_t getReferenceCount() const { return refs_; }

protected:
    Ref() = default;

private:
    uint32_t refs_ = 1;
};

// The pools are process-wide; the frame loop and resetEngine() drain them.
namespace pool {
// Release everything handed to autorelease() so far (objects autoreleased meanwhile wait for the next drain).
void drainAutorelease();
// Release everything handed to releaseLater() so far.
void drainDeferred();
// Both, until nothing is left (used at reset and shutdown).
void drainAll();
// Number of objects waiting in the autorelease pool (tests).
size_t pendingAutorelease();
}  // namespace pool

// Keeps one reference for its lifetime (for engine internals and tests that hold nodes across frames).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    ~RefPtr() { if (p_) p_->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { if (p_) p_->release(); p_ = nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace snug
