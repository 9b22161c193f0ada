/*
 * Asks on every update whether a modal panel is shown, and on a change switches the mesh renderers
 * of the object and its whole subtree.
 */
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

void HiddenUnderModals::start() {
    if (ef::Engine* engine = ef::Engine::currentOrNull())
        covers_ = ef::UiInputSystem::modalCandidates(*engine);
}

void HiddenUnderModals::update() {
    const bool show = !ef::UiInputSystem::modalShown(covers_);
    // The meshes are walked only when the answer changes.
    if (show != shown_) showMeshes(object(), show);
    // Starts out true, so a panel already up at the first update still counts as a change.
    shown_ = show;
}
