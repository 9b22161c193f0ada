/*
 * Turns a bullet's impact into damage, a sound and a decay object left at the hit point.
 * hitWithDamage runs these in that order, while OnHit by itself only places the decay object. The
 * sound and decay objects are spawned for each hit and removed by timer.
 */
#include "shooting/AS_BulletHiter.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_SoundOnHit.hpp"
#include "shooting/DamageManager.hpp"

namespace {
constexpr float kSoundObjectLifetime = 3;
}

void AS_BulletHiter::awake() {
    // A root assigned beforehand is kept.
    if (!RootObject) RootObject = object().root();
}

void AS_BulletHiter::OnHit(const ef::RaycastHit& hit, AS_Bullet& bullet) {
    if (!DecayFX) return;
    ef::SceneObject& decay = ef::instantiate(*DecayFX, hit.point, ef::Math::identity());
    // Tilted slightly downward along the shot.
    decay.transform().setForward(bullet.transform().forward() - ef::Vector3(0, 0.2f, 0));
    ef::destroy(decay, DecayDuration);
}

void AS_BulletHiter::AddAudio(ef::Vector3 point) {
    ef::SceneObject& o = object().scene().createObject("SoundHit");
    o.transform().setPosition(point);
    o.addComponent<ef::AudioSource>();
    auto& sound = o.addComponent<AS_SoundOnHit>();
    // AS_SoundOnHit::start picks its clip from this list and stays silent if it is empty.
    sound.Sounds = Sounds;
    ef::destroy(o, kSoundObjectLifetime);
}

void AS_BulletHiter::hitWithDamage(const ef::RaycastHit& hit, AS_Bullet& bullet, DamageManager* handler,
                                   int suffix, float damageMult) {
    const float distance = ef::Math::distance(bullet.pointShoot, hit.point);
    if (handler) {
        // The fraction is dropped: Damage 10 with damageMult 1.25 gives 12.
        const int damage = static_cast<int>(static_cast<float>(bullet.Damage) * damageMult);
        handler->ApplyDamage(damage, bullet.transform().forward() * static_cast<float>(bullet.HitForce),
                             distance, suffix);
    }
    AddAudio(hit.point);
    // The qualified name bypasses virtual dispatch; an OnHit override that calls this method would
    // otherwise recurse without end.
    AS_BulletHiter::OnHit(hit, bullet);
}
