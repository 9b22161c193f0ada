#pragma once
#include "platform/scene/Component.hpp"

namespace ef {
class SceneObject;
}

// Diagnostic: writes the name of an object that its particles touched to the log.
class ParticlesDetector : public ef::ComponentOf<ParticlesDetector> {
  public:
    void OnParticleCllision(const ef::SceneObject& other);
};
