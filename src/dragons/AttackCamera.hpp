#pragma once
#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}

// The camera of the attack movie; its clip ends the movie and clears both movie flags.
class AttackCamera : public ef::ComponentOf<AttackCamera> {
  public:
    ef::Vector3 initial{0};
    ef::Ref<ef::SceneObject> gun;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override {}
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;

    void hideAttackCamera();
    ef::Routine hideCamera();
};
