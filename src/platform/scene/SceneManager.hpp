#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Scene.hpp"

namespace ef {

// The build list and the loaded scene. Scenes are built in code: each entry of the build list
// is a name and a function that fills an empty scene. A load request takes effect at the start
// of the next frame and replaces the whole scene; survivors live in a scene of their own.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void addToBuildList(std::string name, Builder builder);  // index = order of addition
    int buildListSize() const { return static_cast<int>(buildList_.size()); }
    int indexOf(const std::string& name) const;  // -1 when absent

    // Game side: requests, served at the start of the next frame.
    static void loadScene(int index);
    static void loadScene(const std::string& name);
    static Scene& activeScene();
    static int activeSceneIndex() { return activeScene().buildIndex(); }
    static const std::string& activeSceneName() { return activeScene().name(); }
    // Keeps a root object (and its children) alive across loads.
    static void dontDestroyOnLoad(SceneObject& o);

    // Engine side.
    Scene& active() { return *active_; }
    Scene& survivors() { return *survivors_; }
    bool loadPending() const { return pending_.has_value(); }
    void requestLoad(int index);
    bool applyPendingLoad();  // frame step 1; returns true when a scene was replaced
    void loadNow(int index);  // build and bring to life at once (start-up, tests)
    void reset();             // drop every scene, survivors included

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    std::optional<int> pending_;
};

}  // namespace ef
