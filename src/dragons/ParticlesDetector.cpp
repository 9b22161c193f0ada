/*
 * Logs the name of the object it is handed and changes nothing.
 */
#include "dragons/ParticlesDetector.hpp"

#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"

void ParticlesDetector::OnParticleCllision(const ef::SceneObject& other) {
    ef::Log::write("Collider name:" + other.name);
}
