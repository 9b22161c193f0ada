/*
 * Re-seats the shadow on every update from its parent's world position and the terrain height
 * there, so no state carries over between frames.
 */
#include "scenes/game/GroundShadow.hpp"

#include <algorithm>

#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"

void GroundShadow::update() {
    ef::Transform& t = transform();
    ef::Transform* owner = t.parent();
    if (!owner) return;
    const ef::Vector3 above = owner->position();
    const float ground = Terrain::height(above.x, above.z);
    // k drops linearly from 1 to 0.35 and stays there: with fadeAt 160, a parent 80 up gives 1 -
    // 0.65 * 0.5 = 0.675. Below the ground the clamp holds it at 1.
    const float k = 1 - 0.65f * std::clamp((above.y - ground) / fadeAt, 0.0f, 1.0f);
    t.setPosition({above.x, ground + 0.15f, above.z});
    t.setRotation(ef::Math::identity());
    // Uniform, so the parent's turn leaves the disc round; the parent's own scale divided out.
    const float parentScale = std::max(1e-3f, owner->lossyScale().x);
    // The 1e-3 floor above keeps this division finite when the parent is scaled to zero.
    t.localScale = ef::Vector3(radius * k / parentScale);
}

ef::SceneObject& GroundShadow::addTo(ef::Scene& scene, ef::SceneObject& owner, float radius) {
    ef::SceneObject& o = scene.createObject("GroundShadow", &owner);
    auto& r = o.addComponent<ef::MeshRenderer>(VillageMeshes::blobShadow(), VillageMeshes::groundShadow());
    r.castShadows = false;
    o.addComponent<GroundShadow>().radius = radius;
    return o;
}
