/*
 * Steps currentValue through gunMaterials one place per press, without wrapping at either end.
 * nextGun() and previousGun() start the blink and apply the material only if the index moved, but
 * they set a button on every press. awake() writes the starting finish's name and leaves the
 * rifle's material as it is.
 */
#include "frontend/GunShop.hpp"

#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Text.hpp"

namespace {
void setShown(const ef::Ref<ef::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void GunShop::awake() {
    setShown(prevButton, false);
    showName();
}

void GunShop::nextGun() {
    // With no finishes this is -1, so a press leaves the index at 0.
    const int last = static_cast<int>(gunMaterials.size()) - 1;
    if (currentValue < last) {
        ++currentValue;
        startRoutine(gunChange());
        applyFinish();
    }
    // One control per press: moving on never hides the previous control.
    if (currentValue == last) {
        setShown(nextButton, false);
    } else {
        setShown(prevButton, true);
    }
}

void GunShop::previousGun() {
    if (currentValue > 0) {
        --currentValue;
        startRoutine(gunChange());
        applyFinish();
    }
    if (currentValue != 0) {
        setShown(nextButton, true);
    } else {
        setShown(prevButton, false);
    }
}

void GunShop::applyFinish() {
    if (!gunMeshObject || currentValue < 0 || currentValue >= static_cast<int>(gunMaterials.size())) return;
    if (auto* renderer = gunMeshObject->getComponent<ef::MeshRenderer>())
        renderer->material = gunMaterials[static_cast<std::size_t>(currentValue)];
    showName();
}

void GunShop::showName() {
    if (!finishName || currentValue < 0 || currentValue >= static_cast<int>(gunMaterials.size())) return;
    if (const auto& finish = gunMaterials[static_cast<std::size_t>(currentValue)])
        finishName->text = finish->name;
}

ef::Routine GunShop::gunChange() {
    setShown(Gun, false);
    // Each press runs its own timer: after presses at 0 s and 0.1 s, the first one shows the rifle
    // again at 0.2 s.
    co_await ef::waitSeconds(0.2f);
    setShown(Gun, true);
}
