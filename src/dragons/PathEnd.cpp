#include "dragons/PathEnd.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {
bool isLegs(const ef::Collider& c) { return c.object().name == "Legs"; }
}  // namespace

void PathEnd::awake() {
    eps = homeFire ? homeFire->getComponent<ef::ParticleEmitter>() : nullptr;
    AddComponentsToPath();
}

void PathEnd::AddComponentsToPath() {
    auto* body = object().getComponent<ef::Rigidbody>();
    if (!body) body = &object().addComponent<ef::Rigidbody>();
    body->isKinematic = true;
    if (auto* box = object().getComponent<ef::BoxCollider>()) box->isTrigger = true;
}

void PathEnd::setSmokeShown(bool shown) {
    if (homeFire && !homeFire->children().empty()) homeFire->children()[0]->setActive(shown);
}

void PathEnd::onTriggerEnter(ef::Collider& other) {
    if (!isLegs(other)) return;
    setSmokeShown(false);
    if (eps) eps->emitting = false;
    startRoutine(fireParticleEnableAndDisable(1.5f));
}

void PathEnd::onTriggerExit(ef::Collider& other) {
    if (!isLegs(other)) return;
    startRoutine(fireParticleEnableAndDisable(3));
    setSmokeShown(true);
    startRoutine(disableSmoke());
}

ef::Routine PathEnd::fireParticleEnableAndDisable(float sc) {
    co_await ef::waitSeconds(sc);
    if (!eps) co_return;
    eps->emitting = !eps->emitting;
    ef::SceneObject* holder = homeFire ? homeFire->parent() : nullptr;
    auto* sound = holder ? holder->getComponent<ef::AudioSource>() : nullptr;
    if (!sound) co_return;
    if (eps->emitting) {
        sound->play();
    } else {
        sound->stop();
    }
}

ef::Routine PathEnd::disableSmoke() {
    co_await ef::waitSeconds(3);
    setSmokeShown(false);
}
