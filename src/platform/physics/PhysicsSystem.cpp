/*
 * Carries state both ways between the scene's components and the physics world. Each collider and
 * rigid body has a link holding its world body and the values last pushed, so a sync writes only
 * what differs. A sync takes rigid bodies first, because they mark the colliders that shape them
 * and a marked collider gets no body of its own. physicsStep syncs, steps the world, copies
 * simulated poses back and keeps the trigger events, which afterPhysicsStep then hands to the
 * hooks. Adding or removing a component sets dirty_, which makes the next sync walk every
 * collider, static ones included.
 */
#include "platform/physics/PhysicsSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {

namespace {

// Per-second drag as Bullet's damping fraction: v(t) = v0 * exp(-drag * t).
float damping(float drag) { return std::isfinite(drag) && drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

// Trigger calls need a rigid body or a character on one side, as the game's engine did.
bool movesOnItsOwn(const Collider& c) { return c.upright() || c.attachedRigidbody() != nullptr; }

}  // namespace

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the world must not reach back into it.
    for (Collider* c : colliders_) c->link_ = Collider::Link{};
    for (Rigidbody* rb : rigidbodies_) rb->link_ = Rigidbody::Link{};
}

PhysicsSystem* PhysicsSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->system<PhysicsSystem>() : nullptr;
}

PhysicsSystem::Phase PhysicsSystem::currentPhase() {
    // One frame can hold several fixed steps, so the frame number alone is not enough: steps at
    // fixed times 1.00 and 1.02 in frame 7 are two phases, and the flag tells the last of them
    // from the frame code after it.
    return Phase{Time::frameCount(), Time::fixedTime(), Time::inFixedStep()};
}

// Only registers the collider: its body is made by the next sync. The upright flag is copied into
// the link here, and kindOf and the pose code read that copy afterwards.
void PhysicsSystem::add(Collider& collider) {
    if (collider.link_.system == this) return;
    collider.link_ = Collider::Link{};
    collider.link_.system = this;
    collider.link_.upright = collider.upright();
    colliders_.push_back(&collider);
    dirty_ = true;
}

void PhysicsSystem::remove(Collider& collider) {
    if (collider.link_.system != this) return;
    if (collider.link_.body != kNoBody) world_.destroyBody(collider.link_.body);
    // A rigid body shaped by this collider is rebuilt at the next sync.
    for (Rigidbody* rb : rigidbodies_) {
        auto& link = rb->link_;
        if (link.shapeFrom != &collider) continue;
        if (link.body != kNoBody) {
            // The body dies here but its motion must not: the speeds wait in the link until
            // syncRigidbody builds the replacement and gives them back.
            link.velocity = world_.velocity(link.body);
            link.angularVelocity = world_.angularVelocity(link.body);
            world_.destroyBody(link.body);
        }
        link.body = kNoBody;
        link.shapeFrom = nullptr;
    }
    collider.link_ = Collider::Link{};
    std::erase(colliders_, &collider);
    // These lists hold plain pointers that the next sync follows, driven_ before anything else, so
    // a removed collider must leave them too.
    std::erase(moving_, &collider);
    std::erase(driven_, &collider);
    dirty_ = true;
}

void PhysicsSystem::add(Rigidbody& body) {
    if (body.link_.system == this) return;
    // Velocity and forces given before the body came to life carry over.
    Rigidbody::Link fresh;
    fresh.velocity = body.link_.velocity;
    fresh.angularVelocity = body.link_.angularVelocity;
    fresh.force = body.link_.force;
    fresh.torque = body.link_.torque;
    fresh.angularImpulse = body.link_.angularImpulse;
    fresh.system = this;
    body.link_ = fresh;
    rigidbodies_.push_back(&body);
    dirty_ = true;
}

void PhysicsSystem::remove(Rigidbody& body) {
    auto& link = body.link_;
    if (link.system != this) return;
    if (link.body != kNoBody) world_.destroyBody(link.body);
    // A collider that shaped this body loses its mark, so the next sync gives it a body of its own
    // again.
    for (Collider* c : colliders_) {
        if (c->link_.drivenBy == &body) c->link_.drivenBy = nullptr;
    }
    link = Rigidbody::Link{};
    std::erase(rigidbodies_, &body);
    dirty_ = true;
}

inline void PhysicsSystem::syncCollider(Collider& c) {
    auto& link = c.link_;
    // The rigid body already carries this shape. A second body for the same collider would stand
    // in the same place and collide with it.
    if (link.drivenBy) {
        if (link.body != kNoBody) world_.destroyBody(link.body);
        link.body = kNoBody;
        return;
    }
    const SceneObject& obj = c.object();
    // Looked at before anything is worked out from the transforms, whatever else decides.
    const bool moved = obj.transform().changedAt(round_) > link.posedAt;
    const BodyKind kind = kindOf(c);
    if (moved || link.body == kNoBody || link.kind != kind || obj.layer != link.layer) {
        poseCollider(c, kind);
        return;
    }
    // The pose in the world is still right; only the collider's own size may have changed
    // (its numbers compared as bits, as the transforms are).
    const Collider::ShapeSettings settings = c.shapeSettings();
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bits are meant
    const bool sameCenter = std::memcmp(&c.center, &link.center, sizeof(Vector3)) == 0;
    // Compared as bits, a NaN center equals itself and counts as unchanged, where a float
    // comparison would report a change at every sync.
    if (!sameCenter || settings != link.settings) reshapeCollider(c);
}

void PhysicsSystem::syncTransforms() {
    // Only the colliders that shaped a rigid body last time can have a stale mark: a pass over
    // every collider just to clear it would walk them all once more.
    for (Collider* c : driven_) c->link_.drivenBy = nullptr;
    driven_.clear();
    // The new round must be taken before any changedAt call below, since each answer is compared
    // with the round in which that link was last posed.
    round_ = Transform::newRound();
    // Must come before the collider walk: this sets the drivenBy marks that syncCollider reads.
    for (Rigidbody* rb : rigidbodies_) syncRigidbody(*rb);
    if (dirty_) {
        moving_.clear();
        syncColliders(colliders_, true);
    } else {
#ifndef NDEBUG
        const std::vector<const Collider*> moved = movedStatics();
        for (const Collider* c : moved)
            Log::write("PhysicsSystem: " + c->object().name +
                       " is marked static but was changed in the world");
        if (!moved.empty()) std::abort();
#endif
        syncColliders(moving_, false);
    }
    dirty_ = false;
    // Recorded with dirty_ cleared, so queries later in the same phase skip the sync.
    synced_ = currentPhase();
}

void PhysicsSystem::syncColliders(const std::vector<Collider*>& walk, bool whole) {
    const std::size_t n = walk.size();
    const bool ahead = lookAheadPays(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (ahead) prefetchAhead(walk, i);
        Collider& c = *walk[i];
        syncCollider(c);
        // Filled only on a whole walk, when walk is colliders_. On the short walk it is moving_
        // itself, and a push would change the list being walked.
        if (whole && !c.isStatic) moving_.push_back(&c);
    }
}

BodyKind PhysicsSystem::kindOf(const Collider& c) {
    // Trigger wins over upright, so an upright collider marked as a trigger gets a trigger body
    // and does not block sweeps.
    return c.isTrigger ? BodyKind::Trigger : c.link_.upright ? BodyKind::Kinematic : BodyKind::Static;
}

std::vector<const Collider*> PhysicsSystem::movedStatics() const {
    std::vector<const Collider*> out;
    for (const Collider* c : colliders_) {
        const auto& link = c->link_;
        // A collider that shapes a rigid body has no body of its own to compare, and one not yet
        // synced has nothing in the world to differ from.
        if (!c->isStatic || link.drivenBy || link.body == kNoBody) continue;
        // What poseCollider would give the world now.
        const WorldPose world = worldPose(*c);
        const Quaternion rot = link.upright ? Quaternion(1.0f, 0.0f, 0.0f, 0.0f) : world.rotation;
        if (kindOf(*c) != link.kind || c->object().layer != link.layer ||
            !(c->worldShape(world.scale) == link.shape) || world.position != link.position ||
            rot != link.rotation)
            out.push_back(c);
    }
    return out;
}

void PhysicsSystem::prefetchAhead(const std::vector<Collider*>& walk, std::size_t i) const {
    // In three turns, each once the one before has come: the collider, then its object and the
    // world's record, then the library's pose and the parent's transform.
    const std::size_t n = walk.size();
    // Entry 8 is asked for at i = 0, its object and record at i = 4, its pose and parent at i = 6.
    // Entries 0 and 1 come too early for any of this.
    if (i + 8 < n) prefetch(walk[i + 8], sizeof(Collider));
    if (i + 4 < n) {
        const Collider& c = *walk[i + 4];
        prefetch(&c.object(), sizeof(SceneObject));
        world_.prefetchRecord(c.link_.body);
    }
    if (i + 2 < n) {
        const Collider& c = *walk[i + 2];
        world_.prefetchPose(c.link_.body);
        if (const Transform* parent = c.object().transform().parent()) prefetch(parent, sizeof(Transform));
    }
}

// Syncs at most once per phase unless a collider or rigid body comes or goes in between. A
// transform written after that sync reaches the world at the next one.
void PhysicsSystem::syncForQuery() {
    if (dirty_ || !(synced_ == currentPhase())) syncTransforms();
}

// Needs a live body in the link. Setting mass or gravity wakes the body, so pushing them unchanged
// at every sync would keep a resting body from sleeping.
void PhysicsSystem::applySettings(Rigidbody& rb) {
    auto& link = rb.link_;
    if (rb.mass != link.mass) {
        world_.setMass(link.body, rb.mass);
        // The link keeps the mass asked for even when the world refuses it, so a mass of zero is
        // warned about once and not at every sync.
        link.mass = rb.mass;
    }
    if (rb.useGravity != link.useGravity) {
        world_.setUseGravity(link.body, rb.useGravity);
        link.useGravity = rb.useGravity;
    }
    if (rb.drag != link.drag || rb.angularDrag != link.angularDrag) {
        // A drag of 1 becomes about 0.632, which leaves 0.368 of the speed after one second. Zero,
        // negative and non-finite drags give no damping.
        world_.setDamping(link.body, damping(rb.drag), damping(rb.angularDrag));
        link.drag = rb.drag;
        link.angularDrag = rb.angularDrag;
    }
    if (rb.freezeRotation != link.freezeRotation) {
        world_.setFreezeRotation(link.body, rb.freezeRotation);
        link.freezeRotation = rb.freezeRotation;
    }
    if (rb.maxAngularVelocity != link.maxAngularVelocity) {
        world_.setMaxAngularSpeed(link.body, rb.maxAngularVelocity);
        link.maxAngularVelocity = rb.maxAngularVelocity;
    }
}

template <class Link>
void PhysicsSystem::updateShapeAndLayer(Link& link, const PhysicsShape& shape, int layer) {
    // setShape takes the body out of the world and files it again, so it runs only on a real
    // change. The link holds the shape as asked for, not the world's corrected copy, or a
    // corrected shape would look changed at every sync.
    if (!(shape == link.shape)) {
        world_.setShape(link.body, shape);
        link.shape = shape;
    }
    if (layer != link.layer) {
        world_.setLayer(link.body, layer);
        link.layer = layer;
    }
}

template <class Link>
void PhysicsSystem::updatePose(Link& link, const Vector3& position, const Quaternion& rotation) {
    // setPose is a teleport that wakes a dynamic body, so an equal pose must not be pushed. After
    // writeBack the link holds what the transform reads back, and a simulated body passes here
    // untouched.
    if (position == link.position && rotation == link.rotation) return;
    world_.setPose(link.body, position, rotation);
    link.position = position;
    link.rotation = rotation;
}

void PhysicsSystem::syncRigidbody(Rigidbody& rb) {
    auto& link = rb.link_;
    SceneObject& obj = rb.object();
    Collider* shapeFrom = nullptr;
    for (const auto& component : obj.components()) {
        Collider* c = component->asCollider();
        // The first registered collider on the same object that is neither trigger nor upright
        // gives the shape. Further ones keep bodies of their own, and colliders on child objects
        // are not looked at.
        if (c && c->link_.system == this && !c->isTrigger && !c->upright()) {
            shapeFrom = c;
            break;
        }
    }
    if (shapeFrom) {
        shapeFrom->link_.drivenBy = &rb;
        driven_.push_back(shapeFrom);
    }

    const Transform& t = obj.transform();
    const BodyKind kind = rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    // Looked at before anything is worked out from the transforms, whatever else decides.
    const bool moved = t.changedAt(round_) > link.posedAt;
    // A body's kind is fixed when it is made and its user pointer names the shaping collider, so a
    // change of either calls for a new body.
    const bool sameBody = link.body != kNoBody && link.kind == kind && link.shapeFrom == shapeFrom;
    if (sameBody && !moved) {
        // The pose and scale worked out last time still hold; the settings may not.
        if (shapeFrom) {
            updateShapeAndLayer(link, shapeFrom->worldShape(link.lossyScale), obj.layer);
        } else if (obj.layer != link.layer) {
            world_.setLayer(link.body, obj.layer);
            link.layer = obj.layer;
        }
        applySettings(rb);
        return;
    }
    link.posedAt = round_;
    link.lossyScale = t.lossyScale();
    const PhysicsShape shape =
        shapeFrom ? shapeFrom->worldShape(link.lossyScale) : PhysicsShape::sphere(0.5f);
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();

    if (!sameBody) {
        Vector3 velocity = link.velocity;
        Vector3 spin = link.angularVelocity;
        if (link.body != kNoBody) {
            // A simulated body's motion is read from the world. Otherwise the link's values stand:
            // those saved when its collider was removed, or given before the body existed.
            if (link.kind == BodyKind::Dynamic) {
                velocity = world_.velocity(link.body);
                spin = world_.angularVelocity(link.body);
            }
            world_.destroyBody(link.body);
        }
        BodyDesc desc;
        desc.kind = kind;
        desc.shape = shape;
        desc.position = pos;
        desc.rotation = rot;
        desc.layer = obj.layer;
        // dispatch casts this back to a Collider, so it must be one or null. Without a collider
        // the body is a 0.5 sphere that is not detectable: it falls and moves but meets nothing.
        desc.user = shapeFrom;
        desc.mass = rb.mass;
        desc.useGravity = rb.useGravity;
        desc.detectable = shapeFrom != nullptr;
        link.body = world_.createBody(desc);
        link.kind = kind;
        link.shapeFrom = shapeFrom;
        link.shape = shape;
        link.layer = obj.layer;
        link.position = pos;
        link.rotation = rot;
        link.mass = rb.mass;
        link.useGravity = rb.useGravity;
        link.drag = link.angularDrag = link.maxAngularVelocity = -1.0f;  // push them all once
        // A new body turns freely, so false is what the world already has and applySettings pushes
        // only a true.
        link.freezeRotation = false;
        applySettings(rb);
        if (kind == BodyKind::Dynamic) {
            world_.setVelocity(link.body, velocity);
            world_.setAngularVelocity(link.body, spin);
            world_.addForce(link.body, link.force);
            world_.addTorque(link.body, link.torque);
            world_.addAngularImpulse(link.body, link.angularImpulse);
        }
        // Handed over once: left in the link, the forces would be applied again if the body were
        // rebuilt. A kinematic body drops them unused.
        link.velocity = link.angularVelocity = link.force = link.torque = link.angularImpulse = Vector3(0.0f);
        return;
    }
    updateShapeAndLayer(link, shape, obj.layer);
    applySettings(rb);
    updatePose(link, pos, rot);  // moved by the game: a teleport
}

PhysicsSystem::WorldPose PhysicsSystem::worldPose(const Collider& c) {
    const Transform& own = c.object().transform();
    WorldPose world{own.localPosition, own.localRotation, own.localScale};
    for (const SceneObject* o = c.object().parent(); o; o = o->parent()) {
        const Transform& t = o->transform();
        // Climbs from the object to the root, applying each parent's scale, then rotation, then
        // offset. A local position (1, 0, 0) under an unrotated parent at (0, 5, 0) with scale 2
        // gives (2, 5, 0).
        world.position = t.localPosition + t.localRotation * (t.localScale * world.position);
        world.rotation = t.localRotation * world.rotation;
        // Scales multiply axis by axis without regard to rotation, so a turned child of an
        // unevenly scaled parent gets an approximate size.
        world.scale *= t.localScale;
    }
    return world;
}

void PhysicsSystem::reshapeCollider(Collider& c) {
    auto& link = c.link_;
    link.center = c.center;
    link.settings = c.shapeSettings();
    // The scale from the last posing still holds, because syncCollider comes here only when the
    // transforms have not changed.
    updateShapeAndLayer(link, c.worldShape(link.lossyScale), c.object().layer);
}

void PhysicsSystem::poseCollider(Collider& c, BodyKind kind) {
    auto& link = c.link_;
    const SceneObject& obj = c.object();
    const WorldPose world = worldPose(c);
    link.posedAt = round_;
    link.lossyScale = world.scale;
    link.center = c.center;
    link.settings = c.shapeSettings();
    const PhysicsShape shape = c.worldShape(link.lossyScale);
    const Vector3 pos = world.position;
    // An upright collider ignores its object's rotation, so turning or tilting the object never
    // tips it over.
    const Quaternion rot = link.upright ? Quaternion(1.0f, 0.0f, 0.0f, 0.0f) : world.rotation;

    // Replacing a body drops its trigger overlaps without exit events; overlaps of the new body
    // begin afresh.
    if (link.body == kNoBody || link.kind != kind) {
        if (link.body != kNoBody) world_.destroyBody(link.body);
        BodyDesc desc;
        desc.kind = kind;
        desc.shape = shape;
        desc.position = pos;
        desc.rotation = rot;
        desc.layer = obj.layer;
        desc.user = &c;
        link.body = world_.createBody(desc);
        link.kind = kind;
        link.shape = shape;
        link.layer = obj.layer;
        link.position = pos;
        link.rotation = rot;
        return;
    }
    updateShapeAndLayer(link, shape, obj.layer);
    updatePose(link, pos, rot);
}

CapsuleMove PhysicsSystem::moveCharacter(CharacterController& controller, const Vector3& motion) {
    auto& link = controller.link_;
    // A controller that is not registered here has no body to sweep, so its object stays put and
    // its present position is returned.
    if (link.system != this) return CapsuleMove{controller.transform().position()};
    round_ = Transform::newRound();
    // Brings the capsule to where the object is now. Only this collider is synced: the sweep meets
    // all others where the last sync or step left them.
    syncCollider(controller);
    CapsuleMove move = world_.moveCapsule(link.body, motion, controller.slopeLimit, controller.skinWidth);
    Transform& t = controller.transform();
    t.setPosition(move.position);
    link.position = world_.position(link.body);
    if (t.position() != link.position) {
        // The object could not take the exact pose (a scaled parent): follow the object.
        link.position = t.position();
        // Without this the capsule and its object would drift apart, and the next sweep would
        // start from a place the object is not at.
        world_.setPose(link.body, link.position, link.rotation);
    }
    link.posedAt = 0;  // the body was moved here, not by a sync: check it at the next one
    return move;
}

void PhysicsSystem::writeBack() {
    for (Rigidbody* rb : rigidbodies_) {
        auto& link = rb->link_;
        // Only simulated bodies move their objects. A kinematic one follows its transform, so
        // writing it back would work against the scene.
        if (link.body == kNoBody || link.kind != BodyKind::Dynamic) continue;
        Transform& t = rb->transform();
        t.setPosition(world_.position(link.body));
        t.setRotation(world_.rotation(link.body));
        // Read back from the transform, not copied from the world: under a parent the stored local
        // pose may round differently, and the next sync would take that for a move by the game.
        link.position = t.position();
        link.rotation = t.rotation();
    }
}

void PhysicsSystem::physicsStep(float dt) {
    world_.setBoxesLeftToStep(true);
    syncTransforms();
    // While the flag is on, setPose leaves the broadphase boxes of awake bodies for the step to
    // refresh. It must be off for later pose changes, which have no step right behind them and
    // would leave rays and sweeps an old box.
    world_.setBoxesLeftToStep(false);
    world_.step(dt);
    writeBack();
    const std::vector<TriggerEvent>& events = world_.triggerEvents();
    // Copied because the world clears its own list at the next step. This replaces whatever is
    // still pending, so afterPhysicsStep has to run between two steps for the first one's events
    // to be heard.
    pending_.assign(events.begin(), events.end());
}

void PhysicsSystem::afterPhysicsStep() {
    dispatching_.swap(pending_);
    pending_.clear();
    for (const TriggerEvent& event : dispatching_) dispatch(event);
    dispatching_.clear();
}

void PhysicsSystem::dispatch(const TriggerEvent& event) {
    auto* a = static_cast<Collider*>(event.triggerUser);
    auto* b = static_cast<Collider*>(event.otherUser);
    // Hooks may disable or remove colliders: check before every call that both still stand.
    auto standing = [&] {
        // Handles count upward, so a body rebuilt for the same collider has a new one and its old
        // events are dropped. The pointers are only compared here, which works even when a
        // collider is gone.
        return world_.contains(event.trigger) && world_.user(event.trigger) == a &&
               world_.contains(event.other) && world_.user(event.other) == b;
    };
    // Has to come before the colliders are read: an earlier event's hook may have removed either
    // one.
    if (!a || !b || !standing()) return;
    if (!movesOnItsOwn(*a) && !movesOnItsOwn(*b)) return;
    const bool enter = event.phase == TriggerEvent::Phase::Begin;
    auto callAll = [&](Collider& self, Collider& other) {
        SceneObject& obj = self.object();
        // Every component hears it, enabled or not, so a hook can switch behaviour on.
        for (std::size_t i = 0; i < obj.components().size(); ++i) {
            if (!standing()) return false;
            // Fetched by index each time, since a hook may add components and move the list's
            // storage.
            Component* c = obj.components()[i].get();
            if (enter) {
                c->onTriggerEnter(other);
            } else {
                c->onTriggerExit(other);
            }
        }
        return standing();
    };
    // The trigger's side hears first. If one of its hooks removes either collider, the other side
    // is not called.
    if (callAll(*a, *b)) callAll(*b, *a);
}

}  // namespace ef
