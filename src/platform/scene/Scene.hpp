#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

// One loaded scene: owns its objects. Objects created while the scene is being built come to
// life together when the build ends; objects created later come to life at once.
class Scene {
  public:
    Scene(std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // A template: not live, its hooks never run; clone it with instantiate().
    SceneObject& createTemplate(std::string name);

    // Objects by name/tag: active, live objects only (as a game looks them up).
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Any object by name, templates and inactive ones included (for scene builders and tests).
    SceneObject* findAny(std::string_view name) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o->isLive() && !o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o->isLive() && !o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
                for (auto* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::size_t liveObjectCount() const;
    bool building() const { return building_; }

    // Used by the engine.
    void beginBuild() { building_ = true; }
    void endBuild();  // every object made during the build comes to life, in creation order
    void moveSubtreeTo(SceneObject& root, Scene& dest);  // survivors
    void destroyNow(SceneObject& o);
    static SceneObject& instantiateImpl(const SceneObject& source, SceneObject* parent,
                                        const Vector3* position, const Quaternion* rotation);

  private:
    friend class SceneObject;
    SceneObject& cloneInto(const SceneObject& src, SceneObject* parent, CloneRemap& remap,
                           std::vector<SceneObject*>& made);
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    bool building_ = false;
    bool tearingDown_ = false;
};

// Clones `source` (template or live object) with all its children and components, copying the
// field values they have at this moment. References inside the copied subtree are pointed at
// the clone's own parts. The clone lives in `source`'s scene (or the active scene for a
// template in the survivors' scene).
SceneObject& instantiate(const SceneObject& source, SceneObject* parent = nullptr);
SceneObject& instantiate(const SceneObject& source, const Vector3& position, const Quaternion& rotation,
                         SceneObject* parent = nullptr);

// Destroys at the end of this frame, or `delaySeconds` of scaled time later.
void destroy(SceneObject& o, float delaySeconds = 0);
void destroy(Component& c, float delaySeconds = 0);

}  // namespace ef
