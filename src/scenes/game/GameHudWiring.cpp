#include "dragons/AttackCamera.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/KnobMoving.hpp"

namespace {

// The first component of type T on a scene object that is not a template. The scene is still
// being built here, so nothing is live yet and the live-object lookups would find nothing.
template <class T>
T* firstInScene(const ef::Scene& scene) {
    for (const auto& o : scene.objects())
        if (!o->isTemplate())
            if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace

void wireMatchHud(ef::Scene& scene) {
    auto* gm = firstInScene<GameManager>(scene);
    auto* ui = firstInScene<GameUI>(scene);
    if (!gm || !ui) return;
    if (!gm->actionCamera) gm->actionCamera = firstInScene<AS_ActionCamera>(scene);
    if (!gm->attackCamera)
        if (auto* cam = firstInScene<AttackCamera>(scene)) gm->attackCamera = &cam->object();
    if (auto* gun = firstInScene<Gun>(scene)) {
        if (!ui->gun) ui->gun = &gun->object();
        // The rifle's model is the first mesh under the gun.
        if (!gm->gunBox)
            if (auto* model = gun->object().getComponentInChildren<ef::MeshRenderer>(true))
                gm->gunBox = &model->object();
    }
    if (!ui->zoomBackground)
        if (auto* knob = firstInScene<KnobMoving>(scene)) ui->zoomBackground = &knob->object();

    // What the game-over screen hides of the shooting and dragon rooms.
    if (auto* input = firstInScene<FPSInputControllerMobile>(scene)) ui->zoomOverlay = input->zoomUIBackImage;
    if (auto* gun = firstInScene<Gun>(scene)) ui->gameOverHides.push_back(gun->zoomLence);
    if (auto* spawn = firstInScene<DragonSpawn>(scene)) ui->gameOverHides.push_back(spawn->helpTextBlinking);
}
