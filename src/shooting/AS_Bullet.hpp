#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
struct RaycastHit;
class Collider;
class Rigidbody;
class SceneObject;
}  // namespace ef
class AS_ActionCamera;
class AS_ActionPreset;
class AS_BulletHiter;

// The sniper bullet: carried by its rigid body, it looks ahead for hit receivers, checks each
// stretch it flies with rays, applies every impact and reports to the bullet-time preset.
class AS_Bullet : public ef::ComponentOf<AS_Bullet> {
  public:
    // What the impact rays fly through besides the ray-ignoring layer: water, and the three
    // layers of scenery a shot passes through.
    static constexpr int kWaterLayer = 4;
    static constexpr int kWalkThruLayers[] = {26, 27, 29};
    // The impact rays' mask: every layer but those.
    static constexpr int ignoreWalkThru = ef::everyLayerExcept(
        {ef::kIgnoreRaycastLayer, kWaterLayer, kWalkThruLayers[0], kWalkThruLayers[1], kWalkThruLayers[2]});
    // Detection and prediction rays look through the ray-ignoring layer only.
    static constexpr int kDetectLayers = ef::everyLayerExcept({ef::kIgnoreRaycastLayer});

    struct casthit {
        int index = 0;
        float distance = 0;
        std::string name;
    };

    ef::Ref<ef::SceneObject> ParticleHit;
    bool ParticleSticky = false;
    bool Homing = true;
    int Damage = 10;
    std::string DamageMethodName = "ApplyDamage";
    std::string DoHitMethodName = "DoHit";
    float MuzzleVelocity = 790;
    float LifeTime = 3;
    float DestroyDuration = 2;
    int HitForce = 3000;
    int HitCountMax = 10;
    bool DestroyWhenHit = true;
    float RunningRaylength = 70;
    float FirstRaylength = 60;
    float DetectorLength = 6000;
    std::vector<std::string> IgnoreTag{"Player"};
    std::vector<std::string> DestroyerTag{"scene"};
    ef::Vector3 WindSpeed{0};
    ef::Ref<ef::SceneObject> lineRenderer;
    bool hited = false;
    bool firsthited = false;
    bool destroyed = false;
    ef::Ref<AS_ActionPreset> actionPreset;
    ef::Vector3 pointShoot{0};
    ef::Vector3 initialPosition{0};
    ef::Vector3 initialVelocity{0};
    ef::Vector3 initialDirection{0, 0, 1};
    std::vector<ef::Ref<ef::Collider>> hittedList;
    ef::Ref<ef::SceneObject> targetLocked;
    ef::Vector3 targetLockedOffset{0};
    ef::Ref<ef::Rigidbody> rigidBodyComp;
    ef::Ref<AS_ActionCamera> actioncam;
    bool showBlood = false;
    float runningmMagnitude = 0.2f;
    ef::Vector3 latestPosition{0};
    int hitcount = 0;
    bool targetdetected = false;

    void awake() override;  // creation
    void start() override;  // launch
    void fixedUpdate() override;
    void update() override;

    bool RayShoot(bool first);
    void FirstDetectTarget();
    void RunningDetectTarget();
    void PredictionTrajectory();
    bool RayPrediction(ef::Vector3 p, ef::Vector3 pNext);
    bool tagCheck(const std::string& tag) const;
    bool tagDestroyerCheck(const std::string& tag) const;
    bool hitedCheck(ef::Collider* collider);
    void manageSound(int status);

  private:
    // The stretch an impact ray checks: the launch ray, or the last stretch flown.
    struct ImpactRay {
        ef::Vector3 origin;
        ef::Vector3 direction;
        float length;
    };
    ImpactRay impactRay(bool first) const;
    void drawRay(const ImpactRay& ray) const;
    // The hits that count, nearest to the muzzle first.
    std::vector<casthit> impactCandidates(const std::vector<ef::RaycastHit>& hits);
    void strike(const ef::RaycastHit& hit, ef::Vector3 direction, bool first);
    void showImpact(const ef::RaycastHit& hit, AS_BulletHiter* receiver);
    void detectAlong(float length, bool running);
    void spend();
};
