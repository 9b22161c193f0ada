#pragma once
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneObject.hpp"

// Showing and hiding the match's panels and HUD pieces; a reference the scene left empty is
// neither shown nor changed.
namespace SceneShow {

inline bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeInHierarchy(); }
inline void show(const ef::Ref<ef::SceneObject>& o) {
    if (o) o->setActive(true);
}
inline void hide(const ef::Ref<ef::SceneObject>& o) {
    if (o) o->setActive(false);
}

}  // namespace SceneShow
