/*
 * Holds two scenes, the active one and one for survivors, and replaces the active one from a list
 * of named builders. A load has two stages: requestLoad() stores the index and applyPendingLoad()
 * carries it out later, so asking for a load does not destroy the scene the caller runs in.
 * dontDestroyOnLoad() moves a whole tree to the survivors, which a load leaves in place.
 */
#include "platform/scene/SceneManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"

namespace ef {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("", -1)),
      survivors_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
    // Scene objects may look each other up while they are torn down.
    active_.reset();
    survivors_.reset();
}

void SceneManager::addToBuildList(std::string name, Builder builder) {
    buildList_.push_back({std::move(name), std::move(builder)});
}

// With duplicate names the first one wins.
int SceneManager::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::loadScene(int index) { Engine::current().scenes().requestLoad(index); }

void SceneManager::loadScene(const std::string& name) {
    SceneManager& sm = Engine::current().scenes();
    const int i = sm.indexOf(name);
    if (i < 0) {
        Log::write("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    sm.requestLoad(i);
}

Scene& SceneManager::activeScene() { return Engine::current().scenes().active(); }

void SceneManager::dontDestroyOnLoad(SceneObject& o) {
    SceneManager& sm = Engine::current().scenes();
    SceneObject* root = o.root();
    if (&root->scene() == sm.survivors_.get()) return;
    root->scene().moveSubtreeTo(*root, *sm.survivors_);
}

void SceneManager::requestLoad(int index) {
    if (index < 0 || index >= buildListSize()) {
        Log::write("Scene with build index " + std::to_string(index) + " couldn't be loaded");
        return;
    }
    // A later request made before the load replaces this one.
    pending_ = index;
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    const int index = *pending_;
    // Cleared before loading, so a request made by the new scene's hooks is kept for the next
    // call.
    pending_.reset();
    loadNow(index);
    return true;
}

void SceneManager::loadNow(int index) {
    if (index < 0 || index >= buildListSize()) return;
    // The engine is told while the old scene still exists.
    if (Engine* e = Engine::currentOrNull()) e->sceneUnloading(*active_);
    // The old scene dies completely before the new one is built.
    active_.reset();
    active_ = std::make_unique<Scene>(buildList_[static_cast<std::size_t>(index)].name, index);
    active_->beginBuild();
    // active_ already points to the new scene, so a builder that asks for the active scene gets
    // the one it is filling.
    buildList_[static_cast<std::size_t>(index)].builder(*active_);
    active_->endBuild();
    // Objects the build kept across loads moved out before the build ended: wake them too.
    survivors_->endBuild();
}

// The build list is kept; both scenes and a pending load are dropped.
void SceneManager::reset() {
    active_.reset();
    survivors_.reset();
    active_ = std::make_unique<Scene>("", -1);
    survivors_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    pending_.reset();
}

}  // namespace ef
