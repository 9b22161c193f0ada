/*
 * Connects a component to its owner and to the engine: enable changes go through the owner's
 * activation, and routines go to the engine's scheduler with this component as host.
 */
#include "platform/scene/Component.hpp"

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

Component::~Component() {
    SceneObject::structureChanged();
    if (Engine* e = Engine::currentOrNull()) e->componentGone(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->isLive() && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    ++enabledEpoch_;
    // On a dormant or inactive object just the flag and the epoch change, and no refresh is made.
    if (owner_ && owner_->isLive() && owner_->activeInHierarchy()) owner_->refreshActivation();
}

RoutineId Component::startRoutine(Routine routine) {
    // enabled_ is not tested, so a disabled component can still start routines. A refusal returns
    // 0, which no started routine has as its id.
    if (!owner_ || !owner_->isLive() || !owner_->activeInHierarchy()) {
        Log::write("Coroutine couldn't be started because the game object '" +
                   (owner_ ? owner_->name : std::string()) + "' is inactive!");
        return 0;
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (auto* e = Engine::currentOrNull()) e->routines().stop(id);
}

void Component::stopAllRoutines() {
    if (auto* e = Engine::currentOrNull()) e->routines().stopAllOf(*this);
}

}  // namespace ef
