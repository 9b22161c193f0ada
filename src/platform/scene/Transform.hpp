#pragma once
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

  private:
    SceneObject* owner_;
};

}  // namespace ef
