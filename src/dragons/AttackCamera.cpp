#include "dragons/AttackCamera.hpp"

#include "match/GameManager.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/SceneObject.hpp"

void AttackCamera::awake() { initial = transform().eulerAngles(); }

// The movie's camera stands clear of what it watches over: lifted above the ground or roof
// under it when the ground there is higher than its stand.
void AttackCamera::onEnable() {
    constexpr float kAbove = 60, kHeadroom = 1.5f;
    const ef::Vector3 p = transform().position();
    ef::RaycastHit hit;
    if (ef::Physics::raycast(p + ef::Vector3(0, kAbove, 0), {0, -1, 0}, hit, kAbove + kHeadroom,
                             ef::kDefaultRaycastLayers, false) &&
        hit.collider && hit.collider->object().compareTag("scene") && hit.point.y + kHeadroom > p.y)
        transform().setPosition({p.x, hit.point.y + kHeadroom, p.z});
}

void AttackCamera::onDisable() { transform().setEulerAngles(initial); }

bool AttackCamera::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name != "hideAttackCamera") return false;
    hideAttackCamera();
    return true;
}

void AttackCamera::hideAttackCamera() { startRoutine(hideCamera()); }

ef::Routine AttackCamera::hideCamera() {
    co_await ef::waitSeconds(1);
    // The flag is cleared before the object goes inactive, which ends this routine.
    if (GameManager::instance) GameManager::instance->dragonMovie = false;
    object().setActive(false);
}
