#include "dragons/AttackCamera.hpp"

#include "match/GameManager.hpp"
#include "platform/scene/SceneObject.hpp"

void AttackCamera::awake() { initial = transform().eulerAngles(); }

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
