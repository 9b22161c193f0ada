/*
 * Flies a bullet by physics while rays decide what it sees and strikes. Waking announces the shot
 * to the camera preset; starting casts a launch ray and, if that strikes nothing, searches ahead
 * for a target. Each physics step then steers, casts a ray back over the stretch just flown and
 * searches ahead again. Hits are filtered, sorted and struck in order, after which a used-up
 * bullet is retired. The flags for hits, sightings and destruction carry the state from step to
 * step and decide which reports the preset still gets.
 */
#include "shooting/AS_Bullet.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <sstream>

#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_ActionPreset.hpp"
#include "shooting/AS_BulletHiter.hpp"

namespace {
constexpr float kMinRayLength = 2;
constexpr float kDefaultImpactLifetime = 3;
constexpr float kDebugLineLifetime = 10;
}  // namespace

void AS_Bullet::awake() {
    rigidBodyComp = object().getComponent<ef::Rigidbody>();
    targetLocked = nullptr;
    initialPosition = transform().position();
    if (GameManager::instance) actioncam = GameManager::instance->actionCamera;
    if (actioncam) {
        actionPreset = actioncam->GetPresets();
        // The preset resets the camera here, before the rays cast in start can report a target to
        // it.
        if (actionPreset) actionPreset->Shoot(object());
    }
    if (auto* r = object().getComponent<ef::MeshRenderer>()) r->setEnabled(true);
}

void AS_Bullet::start() {
    manageSound(ef::Prefs::getInt(PrefKeys::SC) == 1 ? 1 : 0);
    // Direction and velocity must be set before the launch ray and the search below, which both
    // read them.
    initialDirection = transform().forward();
    initialVelocity = initialDirection * MuzzleVelocity;
    pointShoot = latestPosition = transform().position();
    if (rigidBodyComp) {
        rigidBodyComp->mass = 1;
        rigidBodyComp->drag = 0;
        rigidBodyComp->angularDrag = 0;
    }
    hited = firsthited = destroyed = false;
    // A strike at launch makes the search needless. Under gravity the path bends, so it is
    // followed in short pieces; otherwise a single straight ray will do.
    if (!RayShoot(true)) {
        if (rigidBodyComp && rigidBodyComp->useGravity) {
            PredictionTrajectory();
        } else {
            FirstDetectTarget();
        }
    }
    // Bounds the flight of a bullet that never strikes anything.
    ef::destroy(object(), LifeTime);
    if (rigidBodyComp) rigidBodyComp->setVelocity(initialVelocity);
    if (ef::Math::sqrMagnitude(initialVelocity) > 0)
        transform().setRotation(ef::Math::lookRotation(initialVelocity));
}

void AS_Bullet::fixedUpdate() {
    if (!rigidBodyComp) return;
    if (targetLocked && Homing) {
        // The offset keeps the aim on the point of the target that the prediction met, not on its
        // origin, while the target moves.
        const ef::Vector3 aim = targetLocked->transform().position() + targetLockedOffset;
        rigidBodyComp->setVelocity(ef::Math::normalizeSafe(aim - transform().position()) * MuzzleVelocity);
    }
    // Wind is added after homing, which replaces the whole velocity; the other way round homing
    // would wipe out this step's wind.
    const ef::Vector3 v = rigidBodyComp->velocity() + WindSpeed * ef::Time::fixedDeltaTime();
    rigidBodyComp->setVelocity(v);
    if (ef::Math::sqrMagnitude(v) > 0) transform().setForward(v);
    if (!destroyed) {
        // Measured at each step, so two steps in one frame leave no stretch unchecked.
        runningmMagnitude = ef::Math::distance(latestPosition, transform().position());
        if (runningmMagnitude <= 0) runningmMagnitude = 0.2f;
        RayShoot(false);
        if (!hited) RunningDetectTarget();
    }
    // Moved on only after the ray and the search, so that the next step measures from here.
    latestPosition = transform().position();
}

void AS_Bullet::update() {
    runningmMagnitude = ef::Math::distance(latestPosition, transform().position());
    if (runningmMagnitude <= 0) runningmMagnitude = 0.2f;
}

// Returns whether anything was struck, not whether the ray met anything: a launch ray that meets
// only ignored objects gives false, and start goes on to search.
bool AS_Bullet::RayShoot(bool first) {
    const ImpactRay ray = impactRay(first);
    drawRay(ray);
    const std::vector<ef::RaycastHit> hits =
        ef::Physics::raycastAll(ray.origin, ray.direction, ray.length, ignoreWalkThru);
    bool any = false;
    for (const casthit& c : impactCandidates(hits)) {
        // The candidates come nearest first, so with HitCountMax 2 and three objects in line the
        // two nearest are struck.
        if (hitcount >= HitCountMax) break;
        any = true;
        strike(hits[static_cast<std::size_t>(c.index)], ray.direction, first);
    }
    // Waits until the strikes are done, because OnBulletDestroy needs to know whether one of them
    // marked a hit on the camera.
    if (destroyed && any) spend();
    return any;
}

AS_Bullet::ImpactRay AS_Bullet::impactRay(bool first) const {
    ef::Vector3 dir =
        first ? initialDirection
              : ef::Math::normalizeSafe(rigidBodyComp ? rigidBodyComp->velocity() : transform().forward());
    if (ef::Math::sqrMagnitude(dir) <= 0) dir = transform().forward();
    float length = first ? FirstRaylength : runningmMagnitude;
    // A short step is stretched to the minimum, so rays of neighbouring steps can overlap;
    // hitedCheck keeps a collider from being struck again.
    if (length <= kMinRayLength) length = kMinRayLength;
    // The launch ray runs forward from the start point. Later rays end at the bullet: for a
    // stretch of 5 the ray starts 5 units behind it and covers what was just flown.
    const ef::Vector3 origin = first ? initialPosition : transform().position() - dir * length;
    return {origin, dir, length};
}

void AS_Bullet::drawRay(const ImpactRay& ray) const {
    if (!lineRenderer) return;
    const ef::Vector3 dir = ray.direction;
    ef::SceneObject& line = ef::instantiate(*lineRenderer, ray.origin, ef::Math::lookRotation(dir));
    line.transform().localScale.z = ray.length;  // the line's mesh runs one unit along its forward
    std::ostringstream name;
    name << "laser " << ray.length << " direction (" << dir.x << ", " << dir.y << ", " << dir.z << ")";
    line.name = name.str();
    ef::destroy(line, kDebugLineLifetime);
}

std::vector<AS_Bullet::casthit> AS_Bullet::impactCandidates(const std::vector<ef::RaycastHit>& hits) {
    std::vector<casthit> candidates;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const ef::RaycastHit& h = hits[i];
        if (!h.collider) continue;
        // Measured from the launch point, not from the bullet: a dot product above 0.5 keeps hits
        // within 60 degrees of the launch direction.
        const ef::Vector3 toHit = ef::Math::normalizeSafe(h.point - initialPosition);
        if (glm::dot(toHit, initialDirection) <= 0.5f) continue;  // behind or far off the line of fire
        ef::SceneObject& struck = h.collider->object();
        if (!tagCheck(struck.tag)) continue;
        if (&struck == &object()) continue;
        // Has to come last, since it also records the collider; a hit refused by an earlier test
        // must not be marked as used.
        if (!hitedCheck(h.collider)) continue;
        candidates.push_back(
            {static_cast<int>(i), ef::Math::distance(initialPosition, h.point), struck.name});
    }
    // Sorted by distance from the launch point, so that the limited number of strikes goes to the
    // nearest objects.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const casthit& a, const casthit& b) { return a.distance < b.distance; });
    return candidates;
}

void AS_Bullet::strike(const ef::RaycastHit& h, ef::Vector3 dir, bool first) {
    ef::SceneObject& struck = h.collider->object();
    if (first) {
        firsthited = true;
    } else {
        hited = true;
    }
    // Any strike ends homing, so a bullet that goes on keeps flying without being steered back.
    targetLocked = nullptr;
    if (h.rigidbody) h.rigidbody->addForce(dir * static_cast<float>(HitForce));
    showImpact(h, struck.getComponent<AS_BulletHiter>());

    ++hitcount;
    // Only marks the bullet as used up; RayShoot retires it once its loop is over.
    if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(struck.tag)) destroyed = true;
}

// The impact's particles, the hit receiver's own handling, then the damage and hit messages.
void AS_Bullet::showImpact(const ef::RaycastHit& h, AS_BulletHiter* receiver) {
    ef::SceneObject& struck = h.collider->object();
    ef::Ref<ef::SceneObject> impact;
    ef::Ref<ef::SceneObject> flow;
    float impactLife = kDefaultImpactLifetime;
    float flowLife = 0;
    const ef::Quaternion struckRotation = struck.transform().rotation();
    // The receiver's own effects, TargetHited and OnHit need a sighting by the running search
    // first. Without one, the impact shows the bullet's own particles, and just the messages below
    // are sent.
    if (!receiver || !targetdetected) {
        if (ParticleHit) impact = &ef::instantiate(*ParticleHit, h.point, struckRotation);
    } else {
        ef::Log::write("Particles Spreading");
        if (receiver->ParticleHit) impact = &ef::instantiate(*receiver->ParticleHit, h.point, struckRotation);
        if (receiver->ParticleFlow) {
            flow = &ef::instantiate(*receiver->ParticleFlow, transform().position(), struckRotation);
            // As a child of the bullet, the flow travels on with it, while the impact stays at the
            // point struck.
            flow->setParent(&object());
        }
        if (actionPreset) {
            ef::Log::write("TargetHitted Calling");
            actionPreset->TargetHited(*this, *receiver, h.point);
        }
        impactLife = receiver->ParticleLifeTime;
        flowLife = receiver->ParticleParticleFlowLifeTime;
        receiver->OnHit(h, *this);
    }
    struck.sendMessageUpwards(DamageMethodName, static_cast<float>(Damage));
    object().sendMessageUpwards(DoHitMethodName);
    if (impact) {
        // Turns the particles to face out of the surface, replacing the struck object's rotation
        // they were created with.
        impact->transform().setForward(h.normal);
        if (ParticleSticky) impact->setParent(&struck);
        ef::destroy(*impact, impactLife);
    }
    if (flow) ef::destroy(*flow, flowLife);
}

void AS_Bullet::spend() {
    if (actionPreset) actionPreset->OnBulletDestroy();
    // The object may outlive this call by DestroyDuration; destroyed is set by then, so
    // fixedUpdate casts no more rays for it.
    ef::destroy(object(), DestroyDuration);
}

void AS_Bullet::detectAlong(float length, bool running) {
    // Once a target was seen, or struck at launch, nothing met along the ray is told any more.
    if (!actionPreset || firsthited || (running && targetdetected)) return;
    const std::vector<ef::RaycastHit> hits =
        ef::Physics::raycastAll(transform().position(), transform().forward(), length, kDetectLayers);
    // The launch search reports each receiver along the ray, while the running search stops
    // reporting after its first.
    for (const ef::RaycastHit& h : hits) {
        if (!h.collider) continue;
        ef::SceneObject& o = h.collider->object();
        if (!tagCheck(o.tag) || &o == &object()) continue;
        AS_BulletHiter* receiver = o.getComponent<AS_BulletHiter>();
        if (!receiver || !actionPreset || firsthited) continue;
        if (!running) {
            ef::Log::write("Target First detected");
            actionPreset->FirstDetected(*this, *receiver, h.point);
        } else if (!targetdetected) {
            ef::Log::write("Target detected");
            actionPreset->TargetDetected(*this, *receiver, h.point);
            targetdetected = true;
            // Homing ends at this sighting, and the bullet flies on with the velocity it has.
            targetLocked = nullptr;
        }
    }
}

void AS_Bullet::FirstDetectTarget() { detectAlong(DetectorLength, false); }

void AS_Bullet::RunningDetectTarget() { detectAlong(RunningRaylength, true); }

void AS_Bullet::PredictionTrajectory() {
    const ef::Vector3 g =
        rigidBodyComp && rigidBodyComp->useGravity ? ef::Physics::gravity() : ef::Vector3(0);
    // One step for each whole unit of DetectorLength: 50.7 gives 50 steps, and anything below 1
    // gives no prediction.
    const int n = static_cast<int>(DetectorLength);
    if (n < 1) {
        showBlood = false;
        return;
    }
    const float speed = glm::length(initialVelocity);
    if (speed <= 0) {
        showBlood = false;
        return;
    }
    // At speed 100 a step lasts 0.01 seconds. This also needs the zero-speed return above.
    const float dt = 1.0f / speed;  // the first step covers one unit
    ef::Vector3 p = initialPosition;
    ef::Vector3 v = initialVelocity;
    bool found = false;
    for (int i = 1; i <= n; ++i) {
        // Uses the velocity from before this step's change, so the next line must stay after it.
        // Fired level at speed 100 under a gravity of 10, the path drops 0.0005 in the first step
        // and 0.002 after two.
        const ef::Vector3 next = p + v * dt + 0.5f * g * dt * dt;
        v = v + g * dt + WindSpeed * dt;
        found = RayPrediction(p, next);
        if (found) break;
        p = next;
    }
    showBlood = found;
}

bool AS_Bullet::RayPrediction(ef::Vector3 p, ef::Vector3 pNext) {
    const ef::Vector3 dir = ef::Math::normalizeSafe(pNext - p);
    if (ef::Math::sqrMagnitude(dir) <= 0) return false;
    for (const ef::RaycastHit& h : ef::Physics::raycastAll(p, dir, 1, kDetectLayers)) {
        if (!h.collider) continue;
        AS_BulletHiter* receiver = h.collider->object().getComponent<AS_BulletHiter>();
        if (!receiver) continue;
        targetLocked = &receiver->object();
        // A hit at (0, 3, 10) on a receiver at (0, 1, 10) stores (0, 2, 0), which fixedUpdate adds
        // to the target's position.
        targetLockedOffset = h.point - receiver->transform().position();
        if (actionPreset) actionPreset->FirstDetected(*this, *receiver, h.point);
        return true;
    }
    return false;
}

// True when the tag may be struck; an empty ignore list lets every tag through.
bool AS_Bullet::tagCheck(const std::string& tag) const {
    return std::find(IgnoreTag.begin(), IgnoreTag.end(), tag) == IgnoreTag.end();
}

bool AS_Bullet::tagDestroyerCheck(const std::string& tag) const {
    return std::find(DestroyerTag.begin(), DestroyerTag.end(), tag) != DestroyerTag.end();
}

// Not a pure test: a collider seen for the first time is recorded, so asking twice about the same
// one gives true, then false.
bool AS_Bullet::hitedCheck(ef::Collider* collider) {
    for (auto& c : hittedList)
        if (c.get() == collider) return false;
    hittedList.emplace_back(collider);
    return true;
}

void AS_Bullet::manageSound(int status) {
    // Silences by volume instead of stopping the source; a bullet without a source is left as it
    // is.
    if (auto* a = object().getComponent<ef::AudioSource>()) a->volume = status == 1 ? 1.0f : 0.0f;
}
