#pragma once
#include "dragons/DragonFlight.hpp"
#include "platform/scene/Component.hpp"

// The first-attack dragon of the attack movie: flies the landing path, lands in front of the
// attack camera and hands over to its own AttackDragon.
class AttackDragonLanding : public ef::ComponentOf<AttackDragonLanding>, public DragonFlight {
  public:
    int animationState = 0;

    void start() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
    // Whether a clip event of this name has an operation here.
    static bool handlesEvent(std::string_view name);

    void managePath();
    void manageMoving();
    void rotateTowards(ef::Vector3 to);
    void AttackComplete();
};
