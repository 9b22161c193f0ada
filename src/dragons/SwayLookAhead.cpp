#include "dragons/SwayLookAhead.hpp"

#include <algorithm>

#include "dragons/DragonSway.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/engine/Engine.hpp"

// Last of the systems: made in the middle of a walk over them (a dragon enabled by a system's
// work), it moves none of those still to come. It has no work of its own.
SwayLookAhead::SwayLookAhead() { order = 1000; }

SwayLookAhead::~SwayLookAhead() {
    for (DragonSway* s : members_)
        if (s) s->look_.system = nullptr;
}

SwayLookAhead* SwayLookAhead::current() {
    ef::Engine* engine = ef::Engine::currentOrNull();
    return engine ? &engine->system<SwayLookAhead>() : nullptr;
}

void SwayLookAhead::add(DragonSway& s) {
    if (s.look_.system == this) return;
    if (s.look_.system) s.look_.system->remove(s);
    s.look_.system = this;
    s.look_.index = members_.size();
    members_.push_back(&s);
}

void SwayLookAhead::remove(DragonSway& s) {
    if (s.look_.system != this) return;
    members_[s.look_.index] = nullptr;
    s.look_.system = nullptr;
    if (++holes_ * 2 > members_.size()) compact();
}

void SwayLookAhead::compact() {
    std::erase(members_, nullptr);
    for (std::size_t i = 0; i < members_.size(); ++i) members_[i]->look_.index = i;
    holes_ = 0;
}

void SwayLookAhead::ahead(const DragonSway& s) const {
    if (!ef::lookAheadPays(members_.size())) return;
    // Two turns: the sway itself eight on, then what it points at four on, once it has come.
    const std::size_t i = s.look_.index;
    if (i + 8 < members_.size()) ef::prefetch(members_[i + 8], sizeof(DragonSway));
    if (i + 4 < members_.size())
        if (const DragonSway* next = members_[i + 4]) next->prefetchParts();
}
