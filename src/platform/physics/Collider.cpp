/*
 * Puts a collider into the physics world when it is enabled and takes it out when it is disabled
 * or destroyed. Removal goes through the system held in link_, not through whichever one is
 * current by then.
 */
#include "platform/physics/Collider.hpp"

#include "platform/physics/PhysicsSystem.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

Collider::~Collider() {
    if (link_.system) link_.system->remove(*this);
}

void Collider::onEnable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) system->add(*this);
}

void Collider::onDisable() {
    if (link_.system) link_.system->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    const std::uint64_t structure = SceneObject::structureVersion();
    const std::uint64_t activation = SceneObject::activationEpoch();
    // The stamps start at ~0, so the first call looks the body up; a null answer is cached like
    // any other.
    if (above_.structure != structure || above_.activation != activation)
        above_ = Above{object().getComponentInParent<Rigidbody>(), structure, activation};
    return above_.rigidbody;
}

BodyHandle Collider::bodyHandle() const {
    // A collider that serves as a rigid body's shape has to answer with that body's handle instead
    // of its own.
    if (link_.drivenBy) return link_.drivenBy->bodyHandle();
    return link_.body;
}

Bounds Collider::bounds() const {
    Bounds out;
    out.center = transform().position();
    if (!link_.system) return out;
    // The box is read from the world, so pending transform changes must reach it first.
    link_.system->syncForQuery();
    glm::vec3 lo, hi;
    if (link_.system->world().bounds(bodyHandle(), lo, hi)) {
        out.center = (lo + hi) * 0.5f;
        out.extents = (hi - lo) * 0.5f;
    }
    return out;
}

}  // namespace ef
