/*
 * Tracks, per thread, the clone in progress and redirects the references copied during it.
 */
#include "platform/scene/Ref.hpp"

namespace ef {
namespace {
thread_local CloneRemap* gActive = nullptr;
}

CloneRemap* CloneRemap::active() { return gActive; }
void CloneRemap::setActive(CloneRemap* r) { gActive = r; }
void CloneRemap::noteCopy(RefBase* r) { copies.insert(r); }
void CloneRemap::forget(RefBase* r) { copies.erase(r); }

void CloneRemap::fixUp() {
    for (RefBase* r : copies) {
        // Refs to objects outside the template have no entry and keep their target.
        auto it = map.find(r->anchorPtr().get());
        if (it != map.end()) r->remap(it->second);
    }
    copies.clear();
}

}  // namespace ef
