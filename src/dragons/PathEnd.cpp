/*
 * Holds the "Legs" colliders now inside the trigger and drives the fire, its sound and the smoke
 * from that set. Arrivals and departures start timed routines that overlap freely and are not
 * cancelled, so a departure's routine looks at the set again once its wait is over. Legs can go by
 * a trigger exit or by vanishing, which update() watches for; both ways lead to lastLegsGone().
 */
#include "dragons/PathEnd.hpp"

#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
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

// The smoke is the first child of homeFire; with no fire object or no child, nothing happens.
void PathEnd::setSmokeShown(bool shown) {
    if (homeFire && !homeFire->children().empty()) homeFire->children()[0]->setActive(shown);
}

// Prunes before it answers, so a call can shrink legsInside_: emptied references, inactive objects
// and those about to be destroyed stop counting.
bool PathEnd::legsAround() {
    std::erase_if(legsInside_, [](const ef::Ref<ef::Collider>& c) {
        return !c || !c->object().activeInHierarchy() || c->object().destroyRequested();
    });
    return !legsInside_.empty();
}

void PathEnd::update() {
    // A dragon that dies or is removed over the house never leaves the trigger.
    if (!legsInside_.empty() && !legsAround()) lastLegsGone();
}

void PathEnd::onTriggerEnter(ef::Collider& other) {
    if (!isLegs(other)) return;
    // A collider already in the set is not added twice, but its entry still starts another 1.5
    // second wait.
    if (std::none_of(legsInside_.begin(), legsInside_.end(),
                     [&other](const ef::Ref<ef::Collider>& c) { return c.get() == &other; }))
        legsInside_.emplace_back(&other);
    setSmokeShown(false);
    startRoutine(fireParticleEnableAndDisable(1.5f, true));
}

void PathEnd::onTriggerExit(ef::Collider& other) {
    if (!isLegs(other)) return;
    std::erase_if(legsInside_, [&other](const ef::Ref<ef::Collider>& c) { return c.get() == &other; });
    if (!legsAround()) lastLegsGone();
}

void PathEnd::lastLegsGone() {
    startRoutine(fireParticleEnableAndDisable(3, false));
    setSmokeShown(true);
    startRoutine(disableSmoke());
}

// After `sc` seconds an arrival lights the fire and a departure puts it out unless a dragon is
// there again: set, not toggled, so overlapping visits cannot leave it burning with none there.
ef::Routine PathEnd::fireParticleEnableAndDisable(float sc, bool arriving) {
    co_await ef::waitSeconds(sc);
    // Legs that enter at 0 s and leave at 1 s still light the fire at 1.5 s, and the departure
    // puts it out at 4 s. If others enter at 3 s, the check at 4 s finds them and the fire burns
    // on.
    const bool burn = arriving || legsAround();
    // With the fire already as wanted, leaving here also keeps its sound from being started over.
    if (!eps || eps->emitting == burn) co_return;
    eps->emitting = burn;
    ef::SceneObject* holder = homeFire ? homeFire->parent() : nullptr;
    auto* sound = holder ? holder->getComponent<ef::AudioSource>() : nullptr;
    if (!sound) co_return;
    if (burn) {
        sound->play();
    } else {
        sound->stop();
    }
}

ef::Routine PathEnd::disableSmoke() {
    co_await ef::waitSeconds(3);
    setSmokeShown(false);
}
