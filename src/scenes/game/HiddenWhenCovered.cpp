#include "scenes/game/HiddenWhenCovered.hpp"

#include "match/GameManager.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace {
void show(ef::SceneObject& o, bool on) {
    if (auto* c = o.getComponent<ef::Canvas>()) c->setEnabled(on);
    if (auto* r = o.getComponent<ef::MeshRenderer>()) r->setEnabled(on);
    for (ef::SceneObject* child : o.children()) show(*child, on);
}
}  // namespace

void HiddenWhenCovered::start() {
    if (!underModals) return;
    if (ef::Engine* engine = ef::Engine::currentOrNull())
        covers_ = ef::UiInputSystem::modalCandidates(*engine);
}

bool HiddenWhenCovered::covered() const {
    if (underModals && ef::UiInputSystem::modalShown(covers_)) return true;
    // The movie is on screen from its camera's first frame to the hand-back.
    const GameManager* gm = GameManager::instance;
    return duringMovie && gm && gm->dragonMovie && gm->attackCamera && gm->attackCamera->activeInHierarchy();
}

void HiddenWhenCovered::update() {
    const bool on = !covered();
    // The object is walked only when the answer changes.
    if (on != shown_) show(object(), on);
    shown_ = on;
}
