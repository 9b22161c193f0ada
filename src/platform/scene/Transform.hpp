#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {

class SceneObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent. World values are
// derived from the parent chain on demand.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    Vector3 localPosition{0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1};

    Transform* parent() const;
    std::size_t childCount() const;
    Transform* child(std::size_t i) const;
    Transform* find(std::string_view path) const;  // "a/b": descendants by name
    Transform* root() const;

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Math::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(Math::euler(e)); }
    Vector3 localEulerAngles() const { return Math::eulerAngles(localRotation); }
    void setLocalEulerAngles(const Vector3& e) { localRotation = Math::euler(e); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Math::forward(); }
    Vector3 right() const { return rotation() * Math::right(); }
    Vector3 up() const { return rotation() * Math::up(); }
    void setForward(const Vector3& f) { setRotation(Math::lookRotation(f)); }

    void translate(const Vector3& v, Space space = Space::Self);
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = {0, 1, 0});

    Matrix4 localToWorld() const;
    Matrix4 worldToLocal() const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    void setParent(Transform* parent, bool worldPositionStays = true);

    // Change stamps, for whoever keeps what it worked out from a transform (the physics world's
    // poses). The values are plain fields written anywhere, so a change is found by comparing
    // with what the last look saw, once per round however many ask. newRound() is a moment
    // later than every earlier one; changedAt(round) is the latest round at which this
    // transform or one above it was seen to differ (in its values, bit for bit, or its parent)
    // from the look before. What was worked out at round r still holds while
    // changedAt(now) <= r. A write after a round began is seen by the next round.
    static std::uint64_t newRound() { return ++rounds_; }
    std::uint64_t changedAt(std::uint64_t round) const {
        return seen_.round == round ? seen_.chain : look(round);
    }

  private:
    std::uint64_t look(std::uint64_t round) const;

    SceneObject* owner_;
    // What the last look saw.
    struct Seen {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        const SceneObject* parent = nullptr;
        std::uint64_t round = 0;    // of the last look
        std::uint64_t changed = 0;  // the round that last saw this transform's own values differ
        std::uint64_t chain = 0;    // the latest such round here and above, as of the last look
    };
    mutable Seen seen_;
    static inline std::uint64_t rounds_ = 0;
};

}  // namespace ef
