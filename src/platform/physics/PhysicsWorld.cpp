#include "platform/physics/PhysicsWorld.hpp"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/physics/CapsuleSweep.hpp"
#include "platform/physics/HandleIndex.hpp"
#include "platform/physics/PhysicsMemory.hpp"

namespace ef {

namespace {

constexpr float kMinExtent = 1e-3f;        // Bullet shapes break down at zero size
constexpr float kBoxMargin = 0.04f;        // Bullet's default convex margin
constexpr float kRefiledBoxMargin = 0.3f;  // room a moved box gets in the broadphase
constexpr float kMinMass = 1e-7f;
constexpr int kSlideIterations = 4;
// Bullet's default ray-versus-convex test is approximate (about 1e-3 off on capsules).
constexpr unsigned kExactRays = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void warn(const std::string& message) { Log::write("Physics: " + message); }

glm::quat safeRotation(glm::quat q) {
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::fabs(lengthSquared - 1.0f) < 1e-6f) return q;  // already a rotation: most are
    const float len = std::sqrt(lengthSquared);
    if (!std::isfinite(len) || len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

btTransform makeTransform(glm::vec3 position, glm::quat rotation) {
    return btTransform(toBt(safeRotation(rotation)), toBt(position));
}

float positiveSize(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::max(std::fabs(value), kMinExtent);
}

PhysicsShape sanitize(const PhysicsShape& in) {
    PhysicsShape s = in;
    if (!finite(s.halfExtents) || !std::isfinite(s.radius) || !std::isfinite(s.height) || !finite(s.center)) {
        warn("shape with a non-finite size or center; using defaults for those values");
    }
    s.halfExtents = {positiveSize(s.halfExtents.x, 0.5f), positiveSize(s.halfExtents.y, 0.5f),
                     positiveSize(s.halfExtents.z, 0.5f)};
    s.radius = positiveSize(s.radius, 0.5f);
    s.height = std::isfinite(s.height) ? std::max(s.height, 2.0f * s.radius) : 2.0f * s.radius;
    if (!finite(s.center)) s.center = glm::vec3(0.0f);
    if (s.axis < 0 || s.axis > 2) {
        warn("capsule axis " + std::to_string(s.axis) + " is not 0, 1 or 2; using 1 (Y)");
        s.axis = 1;
    }
    return s;
}

std::unique_ptr<btConvexShape> makePrimitive(const PhysicsShape& s) {
    switch (s.type) {
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ShapeType::Capsule: {
            // Bullet's capsule height is the cylinder between the caps.
            const float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        case ShapeType::Box:
        default: {
            auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
            // The margin lies inside the box; thin boxes need a thinner one.
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            box->setMargin(std::min(kBoxMargin, 0.5f * smallest));
            return box;
        }
    }
}

int checkedLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        warn("layer " + std::to_string(layer) + " is outside 0..31; using layer 0");
        return 0;
    }
    return layer;
}

struct Body {
    BodyHandle handle = kNoBody;
    BodyKind kind = BodyKind::Static;
    PhysicsShape shape;
    int layer = 0;
    void* user = nullptr;
    bool enabled = true;
    bool inWorld = false;
    float mass = 0.0f;
    bool useGravity = true;
    bool detectable = true;
    float maxAngularSpeed = 0.0f;
    // Shapes before the object: the object goes first.
    std::unique_ptr<btConvexShape> primitive;
    std::unique_ptr<btCompoundShape> compound;  // only when the shape is off-center
    std::unique_ptr<btCollisionObject> object;
    std::vector<BodyHandle> overlaps;  // triggers: sorted handles touching it after the last step
    // Counts the changes of pose and shape: a trigger test of two bodies whose counts are as
    // they were gives the same answer as then.
    std::uint32_t poseVersion = 0;
    btTransform lastPose =
        btTransform::getIdentity();  // dynamic bodies: the pose the last step left, to see if it moved
    // Triggers: the answer of the exact test for each body met, with both counts it was for.
    struct Memo {
        BodyHandle other;
        std::uint32_t ownVersion;
        std::uint32_t otherVersion;
        std::uint32_t pass;
        bool touched;
    };
    std::vector<Memo> memos;
    // A capsule move that left the body where it was, with what its sweeps could meet: the
    // same move from the same pose among the same unmoved bodies ends the same way (a
    // standing character asks every frame).
    struct StillMove {
        bool valid = false;
        glm::vec3 delta{0.0f};
        float slope = 0.0f;
        float skin = 0.0f;
        std::uint32_t ownVersion = 0;
        CapsuleMove result;
        std::vector<std::pair<BodyHandle, std::uint32_t>> met;
    } stillMove;

    btCollisionShape* collisionShape() const {
        return compound ? static_cast<btCollisionShape*>(compound.get()) : primitive.get();
    }
    btRigidBody* rigid() const {
        return kind == BodyKind::Trigger ? nullptr : static_cast<btRigidBody*>(object.get());
    }
    btRigidBody* dynamic() const { return kind == BodyKind::Dynamic ? rigid() : nullptr; }
    // Where the primitive sits in the world (the body pose times the center offset).
    btTransform primitiveTransform() const {
        btTransform t = object->getWorldTransform();
        t.setOrigin(t * toBt(shape.center));
        return t;
    }
};

Body* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}
Body* bodyOf(const btBroadphaseProxy* proxy) {
    return proxy ? bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// The broadphase group and mask of a body, from its kind: a pair needs a trigger or a dynamic
// body in it, so two colliders that only stand or are moved from outside (a flock of dragons
// flying wing to wing) are told apart from the proxies alone, before either body is looked at.
struct BroadphaseGroups {
    int group;
    int mask;
};
BroadphaseGroups broadphaseGroups(const Body& body) {
    using Proxy = btBroadphaseProxy;
    constexpr int kMoved = Proxy::StaticFilter | Proxy::KinematicFilter;
    if (!body.detectable) return {0, 0};
    switch (body.kind) {
        case BodyKind::Trigger:
            return {Proxy::SensorTrigger, Proxy::AllFilter};
        case BodyKind::Dynamic:
            return {Proxy::DefaultFilter, Proxy::AllFilter};
        case BodyKind::Kinematic:
            return {Proxy::KinematicFilter, Proxy::AllFilter & ~kMoved};
        case BodyKind::Static:
        default:
            return {Proxy::StaticFilter, Proxy::AllFilter & ~kMoved};
    }
}

// Narrows [enter, exit] to the part of origin + t * dir inside the box lo..hi; false when the
// line passes outside it there.
bool slabClip(const btVector3& origin, const btVector3& dir, const btVector3& lo, const btVector3& hi,
              btScalar& enter, btScalar& exit) {
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar o = origin[axis];
        const btScalar d = dir[axis];
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        btScalar t0 = (lo[axis] - o) / d;
        btScalar t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

}  // namespace

PhysicsShape PhysicsShape::box(glm::vec3 halfExtents, glm::vec3 center) {
    PhysicsShape s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
}

PhysicsShape PhysicsShape::sphere(float radius, glm::vec3 center) {
    PhysicsShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

PhysicsShape PhysicsShape::capsule(float radius, float height, glm::vec3 center, int axis) {
    PhysicsShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    s.axis = axis;
    return s;
}

namespace {

// A yes/no overlap test for the pairs the trigger pass meets most (a sphere against a box or a
// sphere), where the library would work out a contact point and its depth to answer the same
// question: the library's own shapes, margins included (a sphere is all margin around its
// centre; a box is its inner box grown by its margin). Other pairs: no answer here.
std::optional<bool> overlapOfRoundAndBox(const btCollisionObjectWrapper& a,
                                         const btCollisionObjectWrapper& b) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    const int ta = sa->getShapeType();
    const int tb = sb->getShapeType();
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        // As the library's sphere pair test measures it.
        const btVector3 diff = a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin();
        const btScalar radii = static_cast<const btSphereShape*>(sa)->getRadius() +
                               static_cast<const btSphereShape*>(sb)->getRadius();
        return diff.length() - radii < 0.0f;
    }
    const btCollisionObjectWrapper* sphere = nullptr;
    const btCollisionObjectWrapper* box = nullptr;
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
        sphere = &a;
        box = &b;
    } else if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        sphere = &b;
        box = &a;
    } else {
        return std::nullopt;
    }
    const auto* boxShape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const btScalar radius = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btVector3 local = box->getWorldTransform().invXform(sphere->getWorldTransform().getOrigin());
    const btVector3 inner = boxShape->getHalfExtentsWithoutMargin();
    btVector3 nearest = local;
    nearest.setMax(-inner);
    nearest.setMin(inner);
    return (local - nearest).length() - (radius + boxShape->getMargin()) < 0.0f;
}

}  // namespace

namespace {

// The library's default pools hold 4,096 contact records and pair tests each, 4 MiB written
// through when the world is made; a scene of ours has a few dozen in use at once. More than
// these come from the heap.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Decides which broadphase pairs exist: the layer matrix, and only pairs that can matter
    // (a trigger or a dynamic body in them).
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const Body* a = bodyOf(p0);
            const Body* b = bodyOf(p1);
            if (!a || !b || a == b || !a->detectable || !b->detectable) return false;
            if (!impl->collides(a->layer, b->layer)) return false;
            if (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) return true;
            return a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic;
        }
    };

    // Callbacks and their parts are declared before the world so they outlive it.
    PairFilter filter;
    btGhostPairCallback ghostPairs;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::map<BodyHandle, std::unique_ptr<Body>> bodies;  // ordered: events come out stable
    // Lookups by handle, and the kinds some passes walk, so a step does not search them all.
    HandleIndex<Body> index;
    std::map<BodyHandle, Body*> triggers;  // ordered, as bodies
    std::vector<Body*> dynamics;
    BodyHandle nextHandle = 1;
    std::array<std::uint32_t, kLayerCount> matrix{};
    std::vector<TriggerEvent> events;
    std::vector<const Body*> sweepCandidates;  // kept between capsule moves

    // Pairs with a trigger get no contacts: their overlaps are decided by the exact test after
    // each step, so the step's own contact pass skips them.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        const Body* a = bodyOf(pair.m_pProxy0);
        const Body* b = bodyOf(pair.m_pProxy1);
        if ((a && a->kind == BodyKind::Trigger) || (b && b->kind == BodyKind::Trigger)) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    bool boxesLeftToStep = false;
    bool quickRayMisses = true;

    Impl() {
        matrix.fill(0xFFFFFFFFu);
        filter.impl = this;
        dispatcher.setNearCallback(&Impl::nearCallback);
        // A moved body's box in the broadphase reaches three moves ahead along its motion, so
        // a steadily flying one is re-filed in the tree every few steps, not every step.
        broadphase.m_prediction = 3.0f;
        // And a re-filed box has room all round for a bob or a sway (the library keeps one
        // such margin for every broadphase in the process). Flying dragons bob up and down
        // as they flap; with the library's 5 cm they were re-filed at every turn of a bob.
        gDbvtMargin = kRefiledBoxMargin;
        // Only awake bodies' boxes are refreshed by a step; resting ones are refreshed when moved.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }

    ~Impl() {
        for (auto& entry : bodies) removeFromWorld(*entry.second);
    }

    bool collides(int a, int b) const { return (matrix[a] >> b) & 1u; }

    Body* find(BodyHandle handle) const { return index.find(handle); }

    Body* findOrWarn(BodyHandle handle, const char* operation) const {
        Body* body = find(handle);
        if (!body) warn(std::string(operation) + " on unknown body " + std::to_string(handle));
        return body;
    }

    void addToWorld(Body& body) {
        if (body.inWorld || !body.enabled) return;
        const BroadphaseGroups groups = broadphaseGroups(body);
        if (btRigidBody* rb = body.rigid()) {
            world.addRigidBody(rb, groups.group, groups.mask);
            if (body.kind == BodyKind::Dynamic && !body.useGravity) rb->setGravity(btVector3(0, 0, 0));
        } else {
            world.addCollisionObject(body.object.get(), groups.group, groups.mask);
        }
        body.inWorld = true;
    }

    void removeFromWorld(Body& body) {
        if (!body.inWorld) return;
        if (btRigidBody* rb = body.rigid()) {
            world.removeRigidBody(rb);
        } else {
            world.removeCollisionObject(body.object.get());
        }
        body.inWorld = false;
    }

    // A body left the world: its overlaps end without events.
    void forgetOverlaps(Body& body) {
        body.overlaps.clear();
        for (auto& entry : triggers) {
            auto& list = entry.second->overlaps;
            list.erase(std::remove(list.begin(), list.end(), body.handle), list.end());
        }
    }

    void buildShapes(Body& body) {
        body.primitive = makePrimitive(body.shape);
        body.compound.reset();
        if (body.shape.center != glm::vec3(0.0f)) {
            body.compound = std::make_unique<btCompoundShape>(false, 1);
            btTransform offset;
            offset.setIdentity();
            offset.setOrigin(toBt(body.shape.center));
            body.compound->addChildShape(offset, body.primitive.get());
        }
    }

    void applyMass(Body& body) {
        btRigidBody* rb = body.dynamic();
        if (!rb) return;
        btVector3 inertia(0, 0, 0);
        body.primitive->calculateLocalInertia(body.mass, inertia);
        rb->setMassProps(body.mass, inertia);
        rb->updateInertiaTensor();
    }

    static float clipToBounds(glm::vec3 origin, glm::vec3 dir, float maxDistance, btVector3 lo,
                              btVector3 hi) {
        // Keeps very long (or endless) rays inside the occupied space, so hit fractions stay precise.
        btScalar enter = 0.0f;
        btScalar exit = maxDistance;
        if (!slabClip(toBt(origin), toBt(dir), lo, hi, enter, exit)) return -1.0f;
        return std::min(maxDistance, exit + 0.01f);
    }

    template <typename Callback>
    bool castRay(glm::vec3 origin, glm::vec3& dir, float maxDistance, Callback& callback,
                 float& length) const {
        if (!finite(origin) || !finite(dir) || std::isnan(maxDistance)) {
            warn("ray cast with a non-finite origin, direction or length; no hits");
            return false;
        }
        const float dirLength = glm::length(dir);
        if (dirLength < 1e-12f || !(maxDistance > 0.0f)) return false;
        if (bodies.empty()) return false;
        dir /= dirLength;
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        length = clipToBounds(origin, dir, maxDistance, lo, hi);
        if (!(length > 0.0f)) return false;
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + dir * length);
        callback.aim(from, to);
        world.rayTest(from, to, callback);
        return true;
    }

    // Hears the exact test's contact points: any with the shapes sunk into each other.
    struct Touch : btManifoldResult {
        bool touched = false;
        Touch(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
            : btManifoldResult(a, b) {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth < 0.0f) touched = true;
        }
    };

    // The exact test of the library's pair query, without its compound stage for off-center
    // shapes: that stage only hands each one-child compound's child, at the same pose and in
    // the same order, to the same test, but allocates for it on every call.
    bool exactTouch(const Body& a, const Body& b) {
        const btCollisionObject* objA = a.object.get();
        const btCollisionObject* objB = b.object.get();
        const btCollisionObjectWrapper wrapA(nullptr, objA->getCollisionShape(), objA,
                                             objA->getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper wrapB(nullptr, objB->getCollisionShape(), objB,
                                             objB->getWorldTransform(), -1, -1);
        if (!a.compound && !b.compound) return run(wrapA, wrapB, BT_CLOSEST_POINT_ALGORITHMS);
        const auto child = [](const Body& body, const btCollisionObjectWrapper& parent, btTransform& pose) {
            pose = parent.getWorldTransform() * body.compound->getChildTransform(0);
            return btCollisionObjectWrapper(&parent, body.primitive.get(), parent.getCollisionObject(), pose,
                                            -1, 0);
        };
        // The compound stage tests a child's box against the other's whole shape first.
        const auto apart = [](const btCollisionObjectWrapper& x, const btCollisionObjectWrapper& y) {
            btVector3 xMin, xMax, yMin, yMax;
            x.getCollisionShape()->getAabb(x.getWorldTransform(), xMin, xMax);
            y.getCollisionShape()->getAabb(y.getWorldTransform(), yMin, yMax);
            return !TestAabbAgainstAabb2(xMin, xMax, yMin, yMax);
        };
        btTransform poseA, poseB;
        if (a.compound) {
            const btCollisionObjectWrapper childA = child(a, wrapA, poseA);
            if (apart(childA, wrapB)) return false;
            if (!b.compound) return run(childA, wrapB, BT_CONTACT_POINT_ALGORITHMS);
            // Child against compound: the library's stage for b puts b's child first.
            const btCollisionObjectWrapper childB = child(b, wrapB, poseB);
            if (apart(childB, childA)) return false;
            return run(childB, childA, BT_CONTACT_POINT_ALGORITHMS);
        }
        const btCollisionObjectWrapper childB = child(b, wrapB, poseB);
        if (apart(childB, wrapA)) return false;
        return run(childB, wrapA, BT_CONTACT_POINT_ALGORITHMS);
    }

    bool run(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
             ebtDispatcherQueryType type) {
        if (const std::optional<bool> quick = overlapOfRoundAndBox(a, b)) return *quick;
        btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&a, &b, nullptr, type);
        if (!algorithm) return false;
        Touch touch(&a, &b);
        algorithm->processCollision(&a, &b, world.getDispatchInfo(), &touch);
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        return touch.touched;
    }

    std::uint32_t triggerPass = 0;

    // Whether the trigger and the other body overlap; the answer of a pair neither of which
    // moved or changed shape since it was last worked out is the one found then.
    bool touching(Body& trigger, const Body& other) {
        const btCollisionObject* a = trigger.object.get();
        const btCollisionObject* b = other.object.get();
        // Shapes whose boxes (margins included) are apart cannot overlap.
        btVector3 aMin, aMax, bMin, bMax;
        a->getCollisionShape()->getAabb(a->getWorldTransform(), aMin, aMax);
        b->getCollisionShape()->getAabb(b->getWorldTransform(), bMin, bMax);
        if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax)) return false;
        for (Body::Memo& memo : trigger.memos) {
            if (memo.other != other.handle) continue;
            if (memo.ownVersion != trigger.poseVersion || memo.otherVersion != other.poseVersion) {
                memo.touched = exactTouch(trigger, other);
                memo.ownVersion = trigger.poseVersion;
                memo.otherVersion = other.poseVersion;
            }
            memo.pass = triggerPass;
            return memo.touched;
        }
        const bool touched = exactTouch(trigger, other);
        trigger.memos.push_back({other.handle, trigger.poseVersion, other.poseVersion, triggerPass, touched});
        return touched;
    }

    // Scratch lists kept between steps, so a steady step allocates nothing.
    std::vector<BodyHandle> scratchNow, scratchBegun, scratchEnded;
    std::vector<std::pair<BodyHandle, TriggerEvent::Phase>> scratchChanges;

    void updateTriggers() {
        events.clear();
        ++triggerPass;
        for (auto& entry : triggers) {
            Body& trigger = *entry.second;
            std::vector<BodyHandle>& now = scratchNow;
            now.clear();
            if (trigger.inWorld) {
                auto* ghost = btPairCachingGhostObject::upcast(trigger.object.get());
                for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                    btCollisionObject* otherObject = ghost->getOverlappingObject(i);
                    const Body* other = bodyOf(otherObject);
                    if (!other || !other->inWorld || other == &trigger) continue;
                    // Two triggers: the lower handle owns the pair.
                    if (other->kind == BodyKind::Trigger && other->handle < trigger.handle) continue;
                    if (touching(trigger, *other)) now.push_back(other->handle);
                }
                std::sort(now.begin(), now.end());
                now.erase(std::unique(now.begin(), now.end()), now.end());
            }
            auto& changes = scratchChanges;
            auto& begun = scratchBegun;
            auto& ended = scratchEnded;
            changes.clear();
            begun.clear();
            ended.clear();
            std::set_difference(now.begin(), now.end(), trigger.overlaps.begin(), trigger.overlaps.end(),
                                std::back_inserter(begun));
            std::set_difference(trigger.overlaps.begin(), trigger.overlaps.end(), now.begin(), now.end(),
                                std::back_inserter(ended));
            for (BodyHandle h : begun) changes.emplace_back(h, TriggerEvent::Phase::Begin);
            for (BodyHandle h : ended) changes.emplace_back(h, TriggerEvent::Phase::End);
            std::sort(changes.begin(), changes.end());
            for (const auto& [otherHandle, phase] : changes) {
                const Body* other = find(otherHandle);
                events.push_back(TriggerEvent{phase, trigger.handle, otherHandle, trigger.user,
                                              other ? other->user : nullptr});
            }
            trigger.overlaps.assign(now.begin(), now.end());  // keeps its capacity
            // Answers for bodies not met in this pass are let go.
            std::erase_if(trigger.memos, [this](const Body::Memo& m) { return m.pass != triggerPass; });
        }
    }
};

// The allocator goes in before any of the library's objects is made, so all come from it.
PhysicsWorld::PhysicsWorld() : impl_((PhysicsMemory::install(), std::make_unique<Impl>())) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    if (!finite(gravity)) {
        warn("non-finite gravity ignored");
        return;
    }
    impl_->world.setGravity(toBt(gravity));
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    a = checkedLayer(a);
    b = checkedLayer(b);
    auto set = [&](int row, int col) {
        if (collide) {
            impl_->matrix[row] |= 1u << col;
        } else {
            impl_->matrix[row] &= ~(1u << col);
        }
    };
    set(a, b);
    set(b, a);
    // Existing pairs were filtered under the old matrix: re-add the bodies on those layers.
    for (auto& entry : impl_->bodies) {
        Body& body = *entry.second;
        if (body.inWorld && (body.layer == a || body.layer == b)) {
            impl_->removeFromWorld(body);
            impl_->addToWorld(body);
        }
    }
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return impl_->collides(a, b);
}

BodyHandle PhysicsWorld::createBody(const BodyDesc& desc) {
    auto body = std::make_unique<Body>();
    body->handle = impl_->nextHandle++;
    body->kind = desc.kind;
    body->shape = sanitize(desc.shape);
    body->layer = checkedLayer(desc.layer);
    body->user = desc.user;
    body->useGravity = desc.useGravity;
    body->detectable = desc.detectable;
    if (desc.kind == BodyKind::Dynamic) {
        body->mass = std::isfinite(desc.mass) && desc.mass >= kMinMass ? desc.mass : 1.0f;
        if (body->mass != desc.mass) {
            warn("dynamic body mass " + std::to_string(desc.mass) + " is not positive; using " +
                 std::to_string(body->mass));
        }
    }
    impl_->buildShapes(*body);

    glm::vec3 position = desc.position;
    if (!finite(position)) {
        warn("body created at a non-finite position; using the origin");
        position = glm::vec3(0.0f);
    }
    const btTransform pose = makeTransform(position, desc.rotation);

    if (desc.kind == BodyKind::Trigger) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(body->collisionShape());
        ghost->setWorldTransform(pose);
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->object = std::move(ghost);
    } else {
        btVector3 inertia(0, 0, 0);
        const float mass = desc.kind == BodyKind::Dynamic ? body->mass : 0.0f;
        if (mass > 0.0f) body->primitive->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->collisionShape(), inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        auto rb = std::make_unique<btRigidBody>(info);
        if (desc.kind == BodyKind::Kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
        }
        if (desc.kind == BodyKind::Dynamic && !desc.useGravity) {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
        body->object = std::move(rb);
    }
    body->object->setUserPointer(body.get());

    Body& ref = *body;
    impl_->bodies.emplace(ref.handle, std::move(body));
    impl_->index.insert(ref.handle, &ref);
    if (ref.kind == BodyKind::Trigger) impl_->triggers.emplace(ref.handle, &ref);
    if (ref.kind == BodyKind::Dynamic) impl_->dynamics.push_back(&ref);
    impl_->addToWorld(ref);
    return ref.handle;
}

void PhysicsWorld::destroyBody(BodyHandle handle) {
    Body* body = impl_->find(handle);
    if (!body) return;
    impl_->removeFromWorld(*body);
    impl_->forgetOverlaps(*body);
    impl_->index.erase(handle);
    impl_->triggers.erase(handle);
    std::erase(impl_->dynamics, body);
    impl_->bodies.erase(handle);
}

bool PhysicsWorld::contains(BodyHandle handle) const { return impl_->find(handle) != nullptr; }

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

BodyKind PhysicsWorld::kind(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? body->kind : BodyKind::Static;
}

void PhysicsWorld::setShape(BodyHandle handle, const PhysicsShape& shape) {
    Body* body = impl_->findOrWarn(handle, "setShape");
    if (!body) return;
    const bool wasInWorld = body->inWorld;
    impl_->removeFromWorld(*body);
    body->shape = sanitize(shape);
    // The object lets go of the old shapes before they are freed.
    auto oldPrimitive = std::move(body->primitive);
    auto oldCompound = std::move(body->compound);
    impl_->buildShapes(*body);
    body->object->setCollisionShape(body->collisionShape());
    ++body->poseVersion;
    impl_->applyMass(*body);
    if (wasInWorld) impl_->addToWorld(*body);
}

PhysicsShape PhysicsWorld::shape(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? body->shape : PhysicsShape{};
}

void PhysicsWorld::setLayer(BodyHandle handle, int layer) {
    Body* body = impl_->findOrWarn(handle, "setLayer");
    if (!body) return;
    layer = checkedLayer(layer);
    if (layer == body->layer) return;
    body->layer = layer;
    if (body->inWorld) {
        // Pairs were filtered under the old layer.
        impl_->removeFromWorld(*body);
        impl_->addToWorld(*body);
    }
}

int PhysicsWorld::layer(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? body->layer : 0;
}

void PhysicsWorld::setUser(BodyHandle handle, void* user) {
    if (Body* body = impl_->findOrWarn(handle, "setUser")) body->user = user;
}

void* PhysicsWorld::user(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? body->user : nullptr;
}

void PhysicsWorld::setEnabled(BodyHandle handle, bool enabled) {
    Body* body = impl_->findOrWarn(handle, "setEnabled");
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        impl_->addToWorld(*body);
        if (btRigidBody* rb = body->dynamic()) rb->activate(true);
    } else {
        impl_->removeFromWorld(*body);
        impl_->forgetOverlaps(*body);
    }
}

bool PhysicsWorld::enabled(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body && body->enabled;
}

void PhysicsWorld::setPose(BodyHandle handle, glm::vec3 position, glm::quat rotation) {
    Body* body = impl_->findOrWarn(handle, "setPose");
    if (!body) return;
    if (!finite(position)) {
        warn("setPose with a non-finite position ignored");
        return;
    }
    const btTransform pose = makeTransform(position, rotation);
    if (!(pose == body->object->getWorldTransform())) ++body->poseVersion;
    if (btRigidBody* rb = body->rigid(); rb && body->kind == BodyKind::Static) {
        // A teleport; a body without mass has no inertia to turn with it.
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
    } else if (rb) {
        rb->setCenterOfMassTransform(pose);  // also resets the interpolation pose: a teleport
        if (body->kind == BodyKind::Dynamic) rb->activate(true);
    } else {
        body->object->setWorldTransform(pose);
    }
    // The step refreshes the boxes of awake bodies; a resting one (any static body) is
    // refreshed here.
    if (body->inWorld && !(impl_->boxesLeftToStep && body->object->isActive())) {
        impl_->world.updateSingleAabb(body->object.get());
    }
}

void PhysicsWorld::prefetchRecord(BodyHandle handle) const { prefetch(impl_->find(handle), sizeof(Body)); }

void PhysicsWorld::prefetchPose(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    // The pose, the pose it moves from, the box's handle and the activation state.
    if (body && body->object) prefetch(body->object.get(), sizeof(btCollisionObject));
}

void PhysicsWorld::setBoxesLeftToStep(bool left) { impl_->boxesLeftToStep = left; }

void PhysicsWorld::setQuickRayMisses(bool on) { impl_->quickRayMisses = on; }

void PhysicsWorld::moveKinematic(BodyHandle handle, glm::vec3 position, glm::quat rotation) {
    Body* body = impl_->findOrWarn(handle, "moveKinematic");
    if (!body) return;
    if (body->kind != BodyKind::Kinematic) {
        setPose(handle, position, rotation);
        return;
    }
    if (!finite(position)) {
        warn("moveKinematic with a non-finite position ignored");
        return;
    }
    // Only the current pose moves: Bullet derives the body's velocity from the old one.
    const btTransform pose = makeTransform(position, rotation);
    if (!(pose == body->object->getWorldTransform())) ++body->poseVersion;
    body->object->setWorldTransform(pose);
    if (body->inWorld) impl_->world.updateSingleAabb(body->object.get());
}

glm::vec3 PhysicsWorld::position(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? toGlm(body->object->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? toGlm(body->object->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool PhysicsWorld::bounds(BodyHandle handle, glm::vec3& min, glm::vec3& max) const {
    const Body* body = impl_->find(handle);
    if (!body || !body->inWorld) return false;
    btVector3 lo, hi;
    body->collisionShape()->getAabb(body->object->getWorldTransform(), lo, hi);
    min = toGlm(lo);
    max = toGlm(hi);
    return true;
}

void PhysicsWorld::setMass(BodyHandle handle, float mass) {
    Body* body = impl_->findOrWarn(handle, "setMass");
    if (!body || body->kind != BodyKind::Dynamic) return;
    if (!(mass >= kMinMass) || !std::isfinite(mass)) {
        warn("mass " + std::to_string(mass) + " is not positive; keeping " + std::to_string(body->mass));
        return;
    }
    body->mass = mass;
    impl_->applyMass(*body);
    body->rigid()->activate(true);
}

float PhysicsWorld::mass(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body ? body->mass : 0.0f;
}

void PhysicsWorld::setUseGravity(BodyHandle handle, bool useGravity) {
    Body* body = impl_->findOrWarn(handle, "setUseGravity");
    if (!body) return;
    body->useGravity = useGravity;
    btRigidBody* rb = body->dynamic();
    if (!rb) return;
    if (useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(impl_->world.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->activate(true);
}

bool PhysicsWorld::useGravity(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    return body && body->useGravity;
}

void PhysicsWorld::setDamping(BodyHandle handle, float linear, float angular) {
    Body* body = impl_->findOrWarn(handle, "setDamping");
    if (!body || !body->dynamic()) return;
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    body->dynamic()->setDamping(clamp01(linear), clamp01(angular));
}

void PhysicsWorld::setMaxAngularSpeed(BodyHandle handle, float radiansPerSecond) {
    Body* body = impl_->findOrWarn(handle, "setMaxAngularSpeed");
    if (!body) return;
    body->maxAngularSpeed = std::isfinite(radiansPerSecond) ? std::max(0.0f, radiansPerSecond) : 0.0f;
}

void PhysicsWorld::setFreezeRotation(BodyHandle handle, bool freeze) {
    Body* body = impl_->findOrWarn(handle, "setFreezeRotation");
    if (!body || !body->dynamic()) return;
    body->dynamic()->setAngularFactor(freeze ? 0.0f : 1.0f);
    if (freeze) body->dynamic()->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::setVelocity(BodyHandle handle, glm::vec3 velocity) {
    Body* body = impl_->findOrWarn(handle, "setVelocity");
    if (!body || !body->dynamic() || !finite(velocity)) return;
    body->dynamic()->setLinearVelocity(toBt(velocity));
    body->dynamic()->activate(true);
}

glm::vec3 PhysicsWorld::velocity(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    if (!body || !body->rigid()) return glm::vec3(0.0f);
    return toGlm(body->rigid()->getLinearVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyHandle handle, glm::vec3 angularVelocity) {
    Body* body = impl_->findOrWarn(handle, "setAngularVelocity");
    if (!body || !body->dynamic() || !finite(angularVelocity)) return;
    body->dynamic()->setAngularVelocity(toBt(angularVelocity));
    body->dynamic()->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyHandle handle) const {
    const Body* body = impl_->find(handle);
    if (!body || !body->rigid()) return glm::vec3(0.0f);
    return toGlm(body->rigid()->getAngularVelocity());
}

void PhysicsWorld::addForce(BodyHandle handle, glm::vec3 force) {
    Body* body = impl_->findOrWarn(handle, "addForce");
    if (!body || !body->dynamic() || !finite(force)) return;
    body->dynamic()->applyCentralForce(toBt(force));
    body->dynamic()->activate(true);
}

void PhysicsWorld::addTorque(BodyHandle handle, glm::vec3 torque) {
    Body* body = impl_->findOrWarn(handle, "addTorque");
    if (!body || !body->dynamic() || !finite(torque)) return;
    body->dynamic()->applyTorque(toBt(torque));
    body->dynamic()->activate(true);
}

void PhysicsWorld::addImpulse(BodyHandle handle, glm::vec3 impulse) {
    Body* body = impl_->findOrWarn(handle, "addImpulse");
    if (!body || !body->dynamic() || !finite(impulse)) return;
    body->dynamic()->applyCentralImpulse(toBt(impulse));
    body->dynamic()->activate(true);
}

void PhysicsWorld::addAngularImpulse(BodyHandle handle, glm::vec3 impulse) {
    Body* body = impl_->findOrWarn(handle, "addAngularImpulse");
    if (!body || !body->dynamic() || !finite(impulse)) return;
    body->dynamic()->applyTorqueImpulse(toBt(impulse));
    body->dynamic()->activate(true);
}

void PhysicsWorld::step(float dt) {
    impl_->events.clear();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    libraryStep(dt);
    afterLibraryStep();
}

void PhysicsWorld::libraryStep(float dt) {
    // No sub-steps: exactly one step of dt. Bullet clears the forces afterwards.
    if (dt > 0.0f && std::isfinite(dt)) impl_->world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::afterLibraryStep() {
    for (Body* dynamic : impl_->dynamics) {
        Body& body = *dynamic;
        btRigidBody* rb = body.dynamic();
        if (!rb || body.maxAngularSpeed <= 0.0f) continue;
        const btScalar speed = rb->getAngularVelocity().length();
        if (speed > body.maxAngularSpeed) {
            rb->setAngularVelocity(rb->getAngularVelocity() * (body.maxAngularSpeed / speed));
        }
    }
    // Bullet moves dynamic bodies after its collision pass: bring their boxes up to the new
    // poses so rays and triggers see where things are now. A moved box finds its new pairs on
    // the spot; pairs that came apart are swept by the next step, and triggers test exactly.
    // A second pair pass here would also file every box not moved twice per step as resting,
    // and move it back at its next move: dragons flying on colliders alone would pay that
    // every frame.
    // One put to sleep by this step may still have moved in it.
    for (Body* dynamic : impl_->dynamics) {
        if (!dynamic->inWorld) continue;
        impl_->world.updateSingleAabb(dynamic->object.get());
        const btTransform& now = dynamic->object->getWorldTransform();
        if (!(now == dynamic->lastPose)) {
            dynamic->lastPose = now;
            ++dynamic->poseVersion;
        }
    }
    impl_->updateTriggers();
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->events; }

namespace {

// How far outside a shape's box a ray must pass to be sure of a miss. The library's test
// hits where the ray comes within a millimetre of the shape, and the shape (margin and all)
// lies inside the box its own bounds give.
constexpr float kSureMiss = 0.02f;

// The part [enter, exit] of the segment a + t (b - a), t in [0, 1], inside the box lo..hi
// grown by kSureMiss; false when the segment passes outside.
bool segmentInBox(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi,
                  btScalar& enter) {
    const btVector3 grow(kSureMiss, kSureMiss, kSureMiss);
    btScalar exit = 1;
    enter = 0;
    return slabClip(a, b - a, lo - grow, hi + grow, enter, exit);
}

// Layer mask and trigger filter shared by both ray casts.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    bool all = false;
    bool quickMisses = true;
    btVector3 from{0, 0, 0};
    btVector3 to{0, 0, 0};
    struct Hit {
        const btCollisionObject* object;
        btVector3 normal;
        btScalar fraction;
    };
    std::vector<Hit> hits;

    void aim(const btVector3& start, const btVector3& end) {
        from = start;
        to = end;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Body* body = bodyOf(proxy);
        if (!body || !body->detectable || !((mask >> body->layer) & 1u)) return false;
        if (!hitTriggers && body->kind == BodyKind::Trigger) return false;
        return !quickMisses || mayHit(*body);
    }

    // Whether the library's exact test of this body could add a hit: not when the ray passes
    // clear of the shape's own box, nor when it reaches that box only beyond the nearest hit
    // found so far (a hit must be nearer to replace it). The exact test costs some thousands of
    // instructions; this look a few dozen.
    bool mayHit(const Body& body) const {
        const btCollisionObject& object = *body.object;
        const btTransform& pose = object.getWorldTransform();
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btScalar enter = 0;
        if (!segmentInBox(pose.invXform(from), pose.invXform(to), lo, hi, enter)) return false;
        return all || enter < m_closestHitFraction;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        Hit hit{result.m_collisionObject, normal, result.m_hitFraction};
        if (all) {
            // One hit per collider.
            for (const Hit& seen : hits) {
                if (seen.object == hit.object) return m_closestHitFraction;
            }
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hits.assign(1, hit);
        return result.m_hitFraction;
    }
};

RayHit makeHit(const FilteredRay::Hit& hit, glm::vec3 origin, glm::vec3 dir, float length) {
    const Body* body = bodyOf(hit.object);
    RayHit out;
    out.handle = body ? body->handle : kNoBody;
    out.user = body ? body->user : nullptr;
    out.distance = hit.fraction * length;
    out.point = origin + dir * out.distance;
    out.normal = toGlm(hit.normal.normalized());
    return out;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                            std::int32_t layerMask, bool hitTriggers) const {
    FilteredRay ray;
    ray.m_flags = kExactRays;
    ray.mask = static_cast<std::uint32_t>(layerMask);
    ray.hitTriggers = hitTriggers;
    ray.quickMisses = impl_->quickRayMisses;
    float length = 0.0f;
    if (!impl_->castRay(origin, dir, maxDistance, ray, length) || ray.hits.empty()) return std::nullopt;
    return makeHit(ray.hits.front(), origin, dir, length);
}

std::vector<RayHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance,
                                             std::int32_t layerMask, bool hitTriggers) const {
    FilteredRay ray;
    ray.m_flags = kExactRays;
    ray.mask = static_cast<std::uint32_t>(layerMask);
    ray.hitTriggers = hitTriggers;
    ray.quickMisses = impl_->quickRayMisses;
    ray.all = true;
    float length = 0.0f;
    std::vector<RayHit> out;
    if (!impl_->castRay(origin, dir, maxDistance, ray, length)) return out;
    out.reserve(ray.hits.size());
    for (const auto& hit : ray.hits) out.push_back(makeHit(hit, origin, dir, length));
    return out;
}

namespace {

// Nearest blocking surface of a shape sweep; surfaces the shape moves away from do not block,
// so a shape that starts touching or slightly inside something can still leave it.
struct SweepFilter : btCollisionWorld::ConvexResultCallback {
    const Body* self = nullptr;
    const PhysicsWorld* world = nullptr;
    btVector3 direction{0, 0, 0};
    btVector3 normal{0, 0, 0};
    bool hit = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(bodyOf(proxy)); }

    bool blocks(const Body* body) const {
        if (!body || body == self || !body->detectable || body->kind == BodyKind::Trigger) return false;
        return world->layerCollision(self->layer, body->layer);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        offer(result.m_hitFraction, n);
        return m_closestHitFraction;
    }

    // A contact at fraction with normal n (from the surface toward the moving shape).
    void offer(btScalar fraction, btVector3 n) {
        if (!(fraction < m_closestHitFraction) || n.length2() < 1e-12f) return;
        n.normalize();
        if (n.dot(direction) > -1e-4f) return;
        m_closestHitFraction = fraction;
        normal = n;
        hit = true;
    }
};

// Hands every broadphase proxy whose box meets the query box to a visitor.
template <typename Visit>
struct BoxQuery : btBroadphaseAabbCallback {
    const Visit& visit;
    explicit BoxQuery(const Visit& v) : visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override {
        visit(proxy);
        return true;
    }
};

// The sweep of a rounded moving shape against one collider, from the collider's Bullet shape
// so both see the same geometry (a box's margin rounds it).
CapsuleSweep::Outcome sweepAgainst(const CapsuleSweep& sweep, const Body& other,
                                   CapsuleSweep::Contact& contact) {
    const btTransform pose = other.primitiveTransform();
    const btVector3& origin = pose.getOrigin();
    switch (other.shape.type) {
        case ShapeType::Box: {
            const auto* box = static_cast<const btBoxShape*>(other.primitive.get());
            const btMatrix3x3& basis = pose.getBasis();
            const glm::mat3 axes(toGlm(basis.getColumn(0)), toGlm(basis.getColumn(1)),
                                 toGlm(basis.getColumn(2)));
            return sweep.againstBox(toGlm(origin), axes, toGlm(box->getHalfExtentsWithoutMargin()),
                                    box->getMargin(), contact);
        }
        case ShapeType::Sphere: {
            const auto* sphere = static_cast<const btSphereShape*>(other.primitive.get());
            return sweep.againstSegment(toGlm(origin), toGlm(origin), sphere->getRadius(), contact);
        }
        case ShapeType::Capsule:
        default: {
            const auto* capsule = static_cast<const btCapsuleShape*>(other.primitive.get());
            const btVector3 half = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            return sweep.againstSegment(toGlm(origin - half), toGlm(origin + half), capsule->getRadius(),
                                        contact);
        }
    }
}

// One move of a character's shape: its sweeps, the slide along what they meet, and the probe
// for the ground under it afterwards.
class CapsuleMover {
  public:
    CapsuleMover(const PhysicsWorld& world, const Body& body, btCollisionWorld& collisionWorld,
                 std::vector<const Body*>& candidates, glm::quat rot, float slopeLimitDegrees,
                 float skinWidth)
        : world_(world),
          body_(body),
          collisionWorld_(collisionWorld),
          candidates_(candidates),
          skin_(std::isfinite(skinWidth) ? std::max(skinWidth, 1e-4f) : 0.02f),
          btRot_(toBt(safeRotation(rot))),
          center_(toBt(body.shape.center)),
          // A capsule or sphere is swept by our own linear sweep; it never turns on the way,
          // which the library's general sweep spends most of its time allowing for.
          rounded_(body.shape.type != ShapeType::Box),
          coreCenter_(rot * body.shape.center),
          coreRadius_(body.shape.radius) {
        const float slope =
            std::isfinite(slopeLimitDegrees) ? std::clamp(slopeLimitDegrees, 0.0f, 90.0f) : 45.0f;
        minGroundY_ = std::cos(glm::radians(slope)) - 1e-4f;
        if (body.shape.type == ShapeType::Capsule) {
            const auto* capsule = static_cast<const btCapsuleShape*>(body.primitive.get());
            glm::vec3 axis(0.0f);
            axis[capsule->getUpAxis()] = capsule->getHalfHeight();
            coreHalf_ = rot * axis;
        }
    }

    // Every sweep of this move, the ground probe included, stays within |delta| + 2 skin of
    // where the shape starts (each slide is no longer than what the move has left), so the
    // broadphase is asked once per move for what the sweeps may meet.
    void collectCandidates(btBroadphaseInterface& broadphase, glm::vec3 pos, glm::vec3 delta) {
        if (!rounded_) return;
        SweepFilter blocking;
        blocking.self = &body_;
        blocking.world = &world_;
        const glm::vec3 a = pos + coreCenter_ - coreHalf_;
        const glm::vec3 b = pos + coreCenter_ + coreHalf_;
        const glm::vec3 reach(glm::length(delta) + 2.0f * skin_ + coreRadius_ + CapsuleSweep::kTolerance);
        const auto collect = [&](const btBroadphaseProxy* proxy) {
            const Body* other = bodyOf(proxy);
            if (blocking.blocks(other)) candidates_.push_back(other);
        };
        BoxQuery<decltype(collect)> query(collect);
        broadphase.aabbTest(toBt(glm::min(a, b) - reach), toBt(glm::max(a, b) + reach), query);
    }

    // Moves from pos by delta, sliding along what it meets; notes what it met in result.
    glm::vec3 slide(glm::vec3 pos, glm::vec3 delta, CapsuleMove& result) const {
        glm::vec3 remaining = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = glm::length(remaining);
            if (length < 1e-6f) break;
            const glm::vec3 dir = remaining / length;
            btVector3 btNormal;
            const float fraction = sweep(pos, dir, length + skin_, btNormal);
            if (fraction >= 1.0f) {
                pos += remaining;
                break;
            }
            const float travel = std::max(0.0f, fraction * (length + skin_) - skin_);
            pos += dir * travel;
            const glm::vec3 normal = toGlm(btNormal);
            if (normal.y >= minGroundY_) {
                result.grounded = true;
            } else if (normal.y <= -minGroundY_) {
                result.hitAbove = true;
            } else {
                result.hitSides = true;
            }
            remaining -= dir * travel;
            remaining -= normal * glm::dot(remaining, normal);  // slide along the surface
        }
        return pos;
    }

    // Ground no steeper than the slope limit within two skins below pos.
    bool onGround(glm::vec3 pos) const {
        btVector3 groundNormal;
        return sweep(pos, glm::vec3(0.0f, -1.0f, 0.0f), 2.0f * skin_, groundNormal) < 1.0f &&
               groundNormal.y() >= minGroundY_;
    }

  private:
    // Sweeps the shape from the body at `from` along dir for length; returns the free fraction.
    float sweep(glm::vec3 from, glm::vec3 dir, float length, btVector3& normal) const {
        SweepFilter filter;
        filter.self = &body_;
        filter.world = &world_;
        filter.direction = toBt(dir);
        // Where the library's own sweep starts and ends the shape.
        const auto libraryPath = [&](btTransform& start, btTransform& end) {
            start = btTransform(btRot_, toBt(from));
            start.setOrigin(start * center_);
            end = btTransform(btRot_, toBt(from + dir * length));
            end.setOrigin(end * center_);
        };
        if (!rounded_) {
            btTransform start, end;
            libraryPath(start, end);
            collisionWorld_.convexSweepTest(body_.primitive.get(), start, end, filter, 0.0f);
        } else {
            const glm::vec3 motion = dir * length;
            const glm::vec3 a = from + coreCenter_ - coreHalf_;
            const glm::vec3 b = from + coreCenter_ + coreHalf_;
            const CapsuleSweep capsule(a, b, coreRadius_, motion);
            const glm::vec3 grow(coreRadius_ + CapsuleSweep::kTolerance);
            const btVector3 lo = toBt(glm::min(glm::min(a, b), glm::min(a, b) + motion) - grow);
            const btVector3 hi = toBt(glm::max(glm::max(a, b), glm::max(a, b) + motion) + grow);
            for (const Body* other : candidates_) {
                if (filter.m_closestHitFraction <= 0.0f) break;
                const btBroadphaseProxy* proxy = other->object->getBroadphaseHandle();
                if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
                CapsuleSweep::Contact contact;
                switch (sweepAgainst(capsule, *other, contact)) {
                    case CapsuleSweep::Outcome::Hit:
                        filter.offer(contact.fraction, toBt(contact.normal));
                        break;
                    case CapsuleSweep::Outcome::Overlap: {
                        // Sunk deeper than the shapes' rounding: the library's sweep finds the
                        // way out (its penetration solver gives the normal).
                        btTransform start, end;
                        libraryPath(start, end);
                        btCollisionWorld::objectQuerySingle(body_.primitive.get(), start, end,
                                                            other->object.get(),
                                                            other->object->getCollisionShape(),
                                                            other->object->getWorldTransform(), filter, 0.0f);
                        break;
                    }
                    case CapsuleSweep::Outcome::Miss:
                        break;
                }
            }
        }
        if (!filter.hit) return 1.0f;
        normal = filter.normal;
        return filter.m_closestHitFraction;
    }

    const PhysicsWorld& world_;
    const Body& body_;
    btCollisionWorld& collisionWorld_;
    std::vector<const Body*>& candidates_;
    const float skin_;
    float minGroundY_ = 0;
    const btQuaternion btRot_;
    const btVector3 center_;
    const bool rounded_;
    const glm::vec3 coreCenter_;
    glm::vec3 coreHalf_{0.0f};
    const float coreRadius_;
};

}  // namespace

CapsuleMove PhysicsWorld::moveCapsule(BodyHandle handle, glm::vec3 delta, float slopeLimitDegrees,
                                      float skinWidth) {
    CapsuleMove result;
    Body* body = impl_->findOrWarn(handle, "moveCapsule");
    if (!body) return result;
    const btTransform& pose = body->object->getWorldTransform();
    const glm::quat rot = toGlm(pose.getRotation());
    glm::vec3 pos = toGlm(pose.getOrigin());
    result.position = pos;
    if (!finite(delta)) {
        warn("moveCapsule with a non-finite motion ignored");
        return result;
    }
    impl_->sweepCandidates.clear();
    const std::vector<const Body*>& candidates = impl_->sweepCandidates;
    const bool rounded = body->shape.type != ShapeType::Box;
    if (body->inWorld) {
        CapsuleMover mover(*this, *body, impl_->world, impl_->sweepCandidates, rot, slopeLimitDegrees,
                           skinWidth);
        mover.collectCandidates(impl_->broadphase, pos, delta);
        // A character standing where it stood, among the same unmoved bodies, asking the same
        // move, gets the answer it got then without sweeping again.
        const Body::StillMove& still = body->stillMove;
        if (rounded && still.valid && still.delta == delta && still.slope == slopeLimitDegrees &&
            still.skin == skinWidth && still.ownVersion == body->poseVersion &&
            still.met.size() == candidates.size() &&
            std::equal(candidates.begin(), candidates.end(), still.met.begin(),
                       [](const Body* c, const std::pair<BodyHandle, std::uint32_t>& m) {
                           return c->handle == m.first && c->poseVersion == m.second;
                       })) {
            return still.result;
        }
        pos = mover.slide(pos, delta, result);
        // Standing still on the ground still counts as grounded (a move that met the ground
        // already knows).
        if (!result.grounded && mover.onGround(pos)) result.grounded = true;
    } else {
        pos += delta;
    }
    // A character that did not move keeps its pose as it is (re-deriving it from the read-back
    // rotation would only add rounding).
    const bool moved = pos != result.position || body->kind != BodyKind::Kinematic;
    if (moved) moveKinematic(handle, pos, rot);
    result.position = pos;
    Body::StillMove& memo = body->stillMove;
    memo.valid = rounded && body->inWorld && !moved;
    if (memo.valid) {
        memo.delta = delta;
        memo.slope = slopeLimitDegrees;
        memo.skin = skinWidth;
        memo.ownVersion = body->poseVersion;
        memo.result = result;
        memo.met.clear();  // keeps its capacity
        for (const Body* c : candidates) memo.met.emplace_back(c->handle, c->poseVersion);
    }
    return result;
}

}  // namespace ef
