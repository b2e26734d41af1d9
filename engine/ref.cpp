#include "engine/ref.h"

#include <utility>

#include "engine/log.h"

namespace snug {

namespace {
std::vector<Ref*>& autoreleased() {
    static std::vector<Ref*> v;
    return v;
}
std::vector<Ref*>& deferred() {
    static std::vector<Ref*> v;
    return v;
}
void drain(std::vector<Ref*>& list) {
    // Releasing may free nodes whose destructors hand more objects to the lists; those wait for
    // the next drain, so swap first.
    std::vector<Ref*> now;
    now.swap(list);
    for (Ref* r : now) r->release();
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        log("engine: release of an object with no owner (ignored)");
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    autoreleased().push_back(this);
    return this;
}

void Ref::releaseLater() { deferred().push_back(this); }

namespace pool {
void drainAutorelease() { drain(autoreleased()); }
void drainDeferred() { drain(deferred()); }
void drainAll() {
    for (int guard = 0; guard < 1000 && !(autoreleased().empty() && deferred().empty()); ++guard) {
        drain(deferred());
        drain(autoreleased());
    }
}
size_t pendingAutorelease() { return autoreleased().size(); }
}  // namespace pool

}  // namespace snug
