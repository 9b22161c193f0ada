#include "platform/render/RenderSettings.hpp"

#include "platform/engine/Engine.hpp"

namespace ef {

RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::reset() { current() = RenderSettings{}; }

void RenderSettings::SceneReset::sceneUnloading(Scene& scene) {
    // The survivors' scene never unloads as a whole; only the active scene carries a look.
    if (Engine* e = Engine::currentOrNull(); e && &scene == &e->scenes().active()) reset();
}

}  // namespace ef
