#include "dragons/AttackCamera.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/Gun.hpp"
#include "shooting/KnobMoving.hpp"

void wireMatchHud(ef::Scene& scene) {
    auto* gm = scene.findObjectOfType<GameManager>(true);
    auto* ui = scene.findObjectOfType<GameUI>(true);
    if (!gm || !ui) return;
    if (!gm->actionCamera) gm->actionCamera = scene.findObjectOfType<AS_ActionCamera>(true);
    if (!gm->attackCamera)
        if (auto* cam = scene.findObjectOfType<AttackCamera>(true)) gm->attackCamera = &cam->object();
    if (auto* gun = scene.findObjectOfType<Gun>(true)) {
        if (!ui->gun) ui->gun = &gun->object();
        // The rifle's model is the first mesh under the gun.
        if (!gm->gunBox)
            if (auto* model = gun->object().getComponentInChildren<ef::MeshRenderer>(true))
                gm->gunBox = &model->object();
    }
    if (!ui->zoomBackground)
        if (auto* knob = scene.findObjectOfType<KnobMoving>(true)) ui->zoomBackground = &knob->object();
}
