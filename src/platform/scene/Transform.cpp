/*
 * Derives world values from local ones by climbing the owner's parent chain, and stores world
 * values by undoing the parent's part first. The hierarchy itself belongs to the scene object, so
 * navigation and reparenting are forwarded to it. World values are recomputed on request, at a
 * cost that grows with depth; what is kept between calls is the record that look() uses to date
 * changes.
 */
#include "platform/scene/Transform.hpp"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneObject.hpp"

namespace ef {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::childCount() const { return owner_->children().size(); }

Transform* Transform::child(std::size_t i) const {
    const auto& ch = owner_->children();
    return i < ch.size() ? &ch[i]->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    SceneObject* o = owner_->findChild(path);
    return o ? &o->transform() : nullptr;
}

Transform* Transform::root() const { return &owner_->root()->transform(); }

Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    // Ancestors multiply on the left, giving root * ... * parent * local. Quaternion products do
    // not commute, so the order matters.
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) q = p->transform().localRotation * q;
    return q;
}

void Transform::setRotation(const Quaternion& q) {
    Transform* p = parent();
    // Removes the parent's world rotation from the left, the reverse of rotation(). Normalizing
    // keeps rounding errors from building up.
    localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * q) : glm::normalize(q);
}

// Multiplies scales axis by axis and ignores rotations, so it is exact only where rotated
// ancestors are uniformly scaled.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) s *= p->transform().localScale;
    return s;
}

Matrix4 Transform::localToWorld() const {
    Matrix4 m = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(Matrix4(1), localScale);
    if (Transform* p = parent()) return p->localToWorld() * m;
    return m;
}

Matrix4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vector3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition;
    return p->transformPoint(localPosition);
}

void Transform::setPosition(const Vector3& pos) {
    Transform* p = parent();
    localPosition = p ? p->inverseTransformPoint(pos) : pos;
}

Vector3 Transform::transformPoint(const Vector3& pt) const {
    // Scale, then rotate, then move, as in localToWorld(). With position x = 1, scale 2 and no
    // rotation, x = 3 becomes 7.
    Vector3 out = localPosition + localRotation * (localScale * pt);
    if (Transform* p = parent()) return p->transformPoint(out);
    return out;
}

Vector3 Transform::inverseTransformPoint(const Vector3& pt) const {
    // Undoes the outermost ancestor first, then works down to this transform: the 7 above gives (7
    // - 1) / 2 = 3. An axis with zero scale cannot be inverted and yields 0.
    Vector3 local = parent() ? parent()->inverseTransformPoint(pt) : pt;
    local = glm::inverse(localRotation) * (local - localPosition);
    return {localScale.x != 0 ? local.x / localScale.x : 0, localScale.y != 0 ? local.y / localScale.y : 0,
            localScale.z != 0 ? local.z / localScale.z : 0};
}

void Transform::translate(const Vector3& v, Space space) {
    // Self turns the offset by the world rotation but does not scale it, so its length is in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::rotate(const Vector3& e, Space space) {
    const Quaternion q = Math::euler(e);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left to turn about the world's.
        localRotation = glm::normalize(localRotation * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = Math::angleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation = glm::normalize(localRotation * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 d = worldPoint - position();
    // Compares a squared length, so a target within about 1e-6 units, which gives no usable
    // direction, leaves the rotation alone.
    if (glm::dot(d, d) > 1e-12f) setRotation(Math::lookRotation(d, worldUp));
}

namespace {
// Bits, not values: a NaN stays what it was, and a sign flip of a zero counts as a change.
template <class T>
bool sameBits(const T& a, const T& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bits are meant
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

std::uint64_t Transform::look(std::uint64_t round) const {
    Seen& seen = seen_;
    const SceneObject* parent = owner_->parent();
    // A changed stamp of 0 means no look has happened yet, so the first one counts as a change.
    if (seen.changed == 0 || seen.parent != parent || !sameBits(seen.position, localPosition) ||
        !sameBits(seen.rotation, localRotation) || !sameBits(seen.scale, localScale)) {
        seen.position = localPosition;
        seen.rotation = localRotation;
        seen.scale = localScale;
        seen.parent = parent;
        seen.changed = round;
    }
    // The parent is looked at even when this one changed, so its next look compares with
    // this round's values.
    std::uint64_t chain = seen.changed;
    // The newest stamp in the chain wins: own values last changed at round 2 under a parent
    // changed at round 5 give 5.
    if (parent) chain = std::max(chain, parent->transform().changedAt(round));
    seen.round = round;
    seen.chain = chain;
    return chain;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    owner_->setParent(p ? &p->object() : nullptr, worldPositionStays);
}

}  // namespace ef
