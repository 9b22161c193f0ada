/*
 * Flattens the live components of both scenes into all_; the phase and unstarted lists hold slots
 * in it, not pointers. Each component remembers its slot, so forget blanks one entry and every
 * list sees the hole.
 */
#include "platform/engine/HookLists.hpp"

#include <algorithm>

#include "platform/scene/Scene.hpp"

namespace ef {

namespace {
constexpr unsigned kPhaseHook[HookLists::kPhaseCount] = {Component::kHookUpdate, Component::kHookFixedUpdate,
                                                         Component::kHookGui,
                                                         Component::kHookApplicationEvents};
}

void HookLists::refresh(Scene& first, Scene& second) {
    // Rebuilding during a walk would pull the vectors from under it, so a nested call keeps the
    // old lists.
    if (depth_ > 0 || builtFor_ == SceneObject::structureVersion()) return;
    all_.clear();
    for (auto& list : phased_) list.clear();
    unstarted_.clear();
    add(first);
    add(second);
    builtFor_ = SceneObject::structureVersion();
}

void HookLists::add(Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->isLive()) continue;  // templates, and objects of a scene still being built
        for (const auto& owned : o->components()) {
            Component* c = owned.get();
            const auto slot = static_cast<std::uint32_t>(all_.size());
            c->walkSlot_ = slot;
            all_.push_back(c);
            for (int p = 0; p < kPhaseCount; ++p)
                if (c->hooks_ & kPhaseHook[p]) phased_[p].push_back(slot);
            if (!c->started_) unstarted_.push_back(slot);
        }
    }
}

void HookLists::dropStarted() {
    std::erase_if(unstarted_, [this](std::uint32_t slot) { return !all_[slot] || all_[slot]->started_; });
}

void HookLists::forget(const Component& c) {
    // The slot may date from an earlier build and now belong to another component, hence the
    // pointer comparison.
    if (c.walkSlot_ < all_.size() && all_[c.walkSlot_] == &c) all_[c.walkSlot_] = nullptr;
}

}  // namespace ef
