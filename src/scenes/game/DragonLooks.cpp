#include "scenes/game/DragonLooks.hpp"

#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {

void dress(ef::SceneObject& root, std::initializer_list<const char*> parts,
           const std::shared_ptr<ef::Material>& m) {
    for (const char* path : parts)
        if (ef::SceneObject* o = root.findChild(path))
            if (auto* r = o->getComponent<ef::MeshRenderer>()) r->material = m;
}

}  // namespace

void DragonLooks::awake() {
    ef::SceneObject* body = object().findChild("Body");
    auto* look = body ? body->getComponent<ef::MeshRenderer>() : nullptr;
    if (!look) return;
    for (std::size_t i = 0; i < skins.size() && i < membranes.size(); ++i) {
        if (look->material != skins[i]) continue;
        dress(object(), {"Head", "Tail", "Tail/TailTip"}, skins[i]);
        dress(object(), {"WingL", "WingR", "WingL/WingTipL", "WingR/WingTipR"}, membranes[i]);
        return;
    }
}

bool DragonLooks::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    // The death clip's event that starts the fall. The smoke's object sleeps until then, so a
    // flying dragon's emitter is neither stepped nor given its pool.
    if (name != "setDragonDeath" || !deathSmoke) return false;
    deathSmoke->object().setActive(true);
    if (!deathSmoke->isPlaying()) deathSmoke->play();
    return false;
}
