#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Prefetch.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

class Scene;

// The components each frame phase calls, in object order then component order, kept between
// frames and rebuilt only when objects or components came or went. A phase walks only the
// components whose class has that hook, plus those still waiting for start.
//
// A walk calls what was there when it began: objects and components added meanwhile wait for
// the next walk. One that is destroyed mid-walk leaves a hole; one whose object is deactivated,
// destroyed or disabled mid-walk is skipped.
class HookLists {
  public:
    enum Phase { kUpdate, kFixedUpdate, kGui, kApplicationEvents, kPhaseCount };

    // Rebuilds from these scenes (in this order) when the scene structure changed since.
    void refresh(Scene& first, Scene& second);

    // Calls fn on every component of the phase whose object is live, active and not being
    // destroyed, and which is enabled at the moment its turn comes.
    template <class Fn>
    void walk(Phase phase, Fn&& fn) {
        walkList(phased_[phase], fn);
    }
    // The same over the components that had not started when the lists were built; those that
    // started are dropped afterwards. Skipped while nothing came, went, was (de)activated or
    // enabled since the last such walk: none of the rest can have become ready.
    template <class Fn>
    void walkUnstarted(Fn&& fn) {
        const Epochs now{SceneObject::structureVersion(), SceneObject::activationEpoch(),
                         Component::enabledEpoch_};
        if (now == unstartedWalked_) return;
        unstartedWalked_ = now;
        walkList(unstarted_, fn);
        dropStarted();
    }

    // A component is being destroyed: mid-walk its place becomes a hole.
    void forget(const Component& c);
    bool walking() const { return depth_ > 0; }

  private:
    template <class Fn>
    void walkList(const std::vector<std::uint32_t>& list, Fn& fn) {
        ++depth_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        const std::size_t n = list.size();
        const bool ahead = lookAheadPays(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (ahead) prefetchAhead(list, i);
            Component* c = all_[list[i]];
            if (!c || !c->enabled_) continue;
            const SceneObject* o = c->owner_;
            if (!o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
            fn(*c);
        }
    }
    // Asks for the components a few places on, then their objects: a walk over many small
    // objects scattered over the heap then waits on several at once instead of each in turn.
    void prefetchAhead(const std::vector<std::uint32_t>& list, std::size_t i) const {
        const std::size_t n = list.size();
        if (i + 8 < n) prefetch(all_[list[i + 8]], 128);
        if (i + 4 < n)
            if (const Component* c = all_[list[i + 4]]) prefetch(c->owner_, sizeof(SceneObject));
    }
    void add(Scene& scene);
    void dropStarted();

    std::vector<Component*> all_;  // every component of the live objects, holes where one went
    std::vector<std::uint32_t> phased_[kPhaseCount];  // places in all_
    std::vector<std::uint32_t> unstarted_;
    std::uint64_t builtFor_ = ~0ull;
    struct Epochs {
        std::uint64_t structure = ~0ull, activation = ~0ull, enabled = ~0ull;
        bool operator==(const Epochs&) const = default;
    } unstartedWalked_;
    int depth_ = 0;
};

}  // namespace ef
