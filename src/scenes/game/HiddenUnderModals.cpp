#include "scenes/game/HiddenUnderModals.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace {
void showMeshes(ef::SceneObject& o, bool on) {
    if (auto* r = o.getComponent<ef::MeshRenderer>()) r->setEnabled(on);
    for (ef::SceneObject* child : o.children()) showMeshes(*child, on);
}
}  // namespace

void HiddenUnderModals::update() {
    ef::Engine* engine = ef::Engine::currentOrNull();
    if (!engine) return;
    showMeshes(object(), !ef::UiInputSystem::modalShown(*engine));
}
