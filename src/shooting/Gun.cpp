/*
 * Runs the rifle as a state machine: Shoot spawns the bullets and leaves Ready, and stateStep,
 * called from update, carries the gun through cooldown, bolt and reload by clock times and clip
 * progress. AmmoIn is the round in the chamber and Clip the rounds behind it, so firing needs
 * AmmoIn and the bolt moves a round from Clip to the chamber. The pose stored in awake and the
 * field of view in fovTemp are the rest values that sway, lowering and zoom return to. update
 * eases the camera's lens, while fixedUpdate moves the model.
 */
#include "shooting/Gun.hpp"

#include <algorithm>
#include <cmath>

#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/UiDraw.hpp"
#include "shooting/CharacterMotor.hpp"
#include "shooting/FPSController.hpp"

Gun* Gun::instance = nullptr;

namespace {
constexpr float kMuzzleFlashLifetime = 3;
constexpr float kShellLifetime = 5;
constexpr float kBoltFade = 0.5f;
constexpr float kIdleFade = 0.3f;
// Fractions of a clip's length, compared with normalizedTime, while the lifetimes above are in
// seconds.
constexpr float kBoltShotEnd = 0.9f;
constexpr float kReloadDone = 0.8f;

float now() { return static_cast<float>(ef::Time::time()); }
}  // namespace

// The rest pose has to be stored before lowerModel runs, or the lowered position would become the
// rest position.
void Gun::awake() {
    instance = this;
    rotationTemp = transform().localRotation;
    positionTemp = transform().localPosition;
    lowerModel();
}

// Another gun may have taken over the static pointer since, so it is cleared only while it still
// points here.
void Gun::onDestroy() {
    if (instance == this) instance = nullptr;
}

void Gun::start() {
    if (ef::SceneObject* root = object().root()) FPSmotor = root->getComponentInChildren<FPSController>(true);
    Zooming = false;
    audiosource = object().getComponent<ef::AudioSource>();
    if (NormalCamera) fovTemp = NormalCamera->fieldOfView;
}

ef::ClipPlayer* Gun::clips() const { return object().getComponent<ef::ClipPlayer>(); }

void Gun::lowerModel() {
    // The sway step raises the model back into view.
    transform().localPosition = positionTemp - ef::Math::up();
}

void Gun::playSound(const ef::AudioClipPtr& clip) {
    if (audiosource && clip) audiosource->playOneShot(clip);
}

// Returns the scope to its first step and the lens to fovTemp at once, without easing. gunState,
// Clip and AmmoIn are kept, so a gun put away in the middle of a cycle goes on from there when it
// comes back.
void Gun::SetActive(bool active) {
    Active = active;
    object().setActive(active);
    Zooming = false;
    IndexZoom = 0;
    lowerModel();
    if (NormalCamera) NormalCamera->fieldOfView = fovTemp;
}

// Moves one step whatever the size of plus; anything below 1, zero included, steps down. The index
// stops at both ends of the list, and an empty list gives last = -1, so it cannot rise.
void Gun::ZoomDelta(int plus) {
    if (!Active) return;
    const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    if (plus >= 1) {
        if (IndexZoom < last) ++IndexZoom;
    } else if (IndexZoom > 0) {
        --IndexZoom;
    }
}

// Walks the zoom list and drops the scope after its last entry. With three entries and IndexZoom
// 0, presses give steps 1 and 2, then index 0 with the scope down.
void Gun::ZoomToggle() {
    Zooming = true;
    ++IndexZoom;
    if (IndexZoom >= static_cast<int>(ZoomFOVLists.size())) {
        IndexZoom = 0;
        Zooming = false;
    }
}

// Accepted only in Ready, so it cannot cut into a bolt cycle or a running reload. The rounds still
// loaded are dropped, not returned to AmmoPack, and the empty chamber makes a bolt cycle follow
// the reload.
void Gun::Reload() {
    if (gunState != Ready) return;
    AmmoIn = 0;
    Clip = 0;
    gunState = ReloadStart;
}

// Zoom as a percentage for display: a field of view of 50 gives 0 and 30 gives 40. Anything above
// 80 snaps to 100, so 9 degrees (82) already shows as full zoom.
int Gun::zoomValue() {
    const float fov = NormalCamera ? NormalCamera->fieldOfView : fovTemp;
    zVal = (50 - fov) / 50 * 100;
    if (zVal > 80) zVal = 100;
    return static_cast<int>(zVal);
}

void Gun::Shoot() {
    if (!Active) return;
    // Every press lowers the scope, even one the timing refuses.
    if (Zooming) Zooming = false;
    // Two separate gates: FireRate seconds since the last shot, and a cycle that has come back to
    // Ready.
    if (!(timefire + FireRate < now() && gunState == Ready)) return;

    if (AmmoIn >= 1) {
        playSound(SoundGunFire);
        // A missing bullet prefab or camera skips only the spawning; the sound, the pose and the
        // ammunition count still go through.
        for (int i = 0; i < BulletNum; ++i) {
            if (!Bullets || !NormalCamera) continue;
            // The screen's middle pixel, in whole pixels.
            const int midX = ef::Screen::width() / 2;
            const int midY = ef::Screen::height() / 2;
            const ef::Vector3 centre(static_cast<float>(midX), static_cast<float>(midY), 0);
            const ef::Vector3 from = NormalCamera->screenToWorldPoint(centre);
            ef::SceneObject& bullet = ef::instantiate(*Bullets, from, NormalCamera->transform().rotation());
            const ef::Vector3 spread(static_cast<float>(ef::Random::range(-Spread, Spread)) + Offset.x,
                                     static_cast<float>(ef::Random::range(-Spread, Spread)) + Offset.y,
                                     static_cast<float>(ef::Random::range(-Spread, Spread)));
            // Spread and Offset count in thousandths of the unit forward vector: a Spread of 10
            // tilts an axis by at most 0.01, roughly 0.6 degrees, before Offset is added.
            bullet.transform().setForward(NormalCamera->transform().forward() + spread * 0.001f);
            ef::destroy(bullet, LifeTimeBullet);
            if (MuzzleFX && MuzzlePoint) {
                ef::Transform& m = MuzzlePoint->transform();
                ef::SceneObject& flash = ef::instantiate(*MuzzleFX, m.position(), m.rotation());
                // Parented to the muzzle so the flash moves with the barrel while it lives.
                flash.setParent(MuzzlePoint.get());
                ef::destroy(flash, kMuzzleFlashLifetime);
            }
        }
        // Lets the coming bolt cycle eject this shot's case.
        boltout = false;
        if (ef::ClipPlayer* anim = clips()) {
            anim->stop();
            anim->play(ShootPose);
        }
        timefire = now();
        cooldowntime = now();
        // Bolt action empties the chamber and waits in Cooldown. Semi-automatic ejects at once,
        // refills the chamber from Clip and stays in Ready, so only FireRate holds back the next
        // shot.
        if (!SemiAuto) {
            gunState = Cooldown;
            AmmoIn -= 1;
        } else {
            ejectShell();
            if (Clip < 1) {
                gunState = ReloadStart;
            } else {
                AmmoIn = 1;
                Clip -= 1;
            }
        }
    }
    // Overrides the Cooldown set above when nothing is left behind the chamber: the last round
    // goes straight to the reload, and the bolt runs after it.
    if (Clip < 1) gunState = ReloadStart;
}

// A case without a Rigidbody still appears and is removed after its lifetime, but gets no push or
// spin.
void Gun::ejectShell() {
    if (!Shell || !ShellSpawn) return;
    ef::Transform& spawn = ShellSpawn->transform();
    ef::SceneObject& shell = ef::instantiate(*Shell, spawn.position(), spawn.rotation());
    if (auto* body = shell.getComponent<ef::Rigidbody>()) {
        body->addForce(spawn.right() * 2.0f);
        const ef::Quaternion spin =
            ef::Math::euler(ef::Random::range(0.0f, 360.0f), ef::Random::range(0.0f, 360.0f),
                            ef::Random::range(0.0f, 360.0f));
        body->addTorque(ef::Math::eulerAngles(spin) * 10.0f);
    }
    ef::destroy(shell, kShellLifetime);
}

// Closes the shot for the match. It runs from the bolt's end, so the shot stays open through
// cooldown and bolt, and through the reload when the clip ran out.
void Gun::endShot() {
    if (GameManager::instance) GameManager::instance->bulletStop();
    if (GameUI::instance && GameUI::instance->shootText) GameUI::instance->shootText->setActive(false);
    if (GameUI::instance) GameUI::instance->checkGameOver();
    if (DragonSpawn::instance) DragonSpawn::instance->manageAttackDragon();
}

void Gun::stateStep(ef::ClipPlayer& anim) {
    switch (gunState) {
        case Ready:
            // A loaded chamber is the resting case; only an empty one starts the bolt, or a reload
            // if Clip has nothing to feed it.
            if (AmmoIn >= 1) break;
            if (Clip < 1) {
                gunState = ReloadStart;
                break;
            }
            anim.defaultClip = BoltPose;
            anim.crossFade(BoltPose, kBoltFade);
            gunState = BoltCycle;
            // Shoot has lowered the scope, so this tilt happens only if the player raised it again
            // during the cooldown.
            if (FPSmotor && Zooming) FPSmotor->CameraForceRotation(ef::Vector3(0, 0, 20));
            playSound(SoundBoltStart);
            // The round leaves Clip here but reaches AmmoIn only at the bolt's end; in between
            // neither counter holds it.
            Clip -= 1;
            break;
        case Cooldown:
            if (now() >= cooldowntime + CooldownTime) gunState = Ready;
            break;
        case BoltCycle:
            anim.play();
            // boltout keeps this to one case per cycle, as the condition stays true for the rest
            // of the clip. Ejection is tested before the end, so a long frame that passes both
            // marks still throws the case.
            if (anim.normalizedTime(BoltPose) > BoltTime && !boltout) {
                ejectShell();
                boltout = true;
            }
            if (anim.normalizedTime(BoltPose) > kBoltShotEnd) {
                endShot();
                AmmoIn = 1;
                gunState = Ready;
                anim.crossFade(IdlePose, kIdleFade);
                playSound(SoundBoltEnd);
            }
            break;
        case ReloadStart:
            // Without a reload clip or spare rounds the state falls back to Ready.
            if (anim.hasClip(ReloadPose) && (AmmoPack >= 1 || InfinityAmmo)) {
                anim.defaultClip = ReloadPose;
                anim.crossFade(ReloadPose, kBoltFade);
                Zooming = false;
                gunState = Reloading;
                playSound(SoundReloadStart);
            } else {
                gunState = Ready;
            }
            break;
        case Reloading:
            if (!anim.hasClip(ReloadPose)) {
                gunState = Ready;
                break;
            }
            // Starts the reload clip again if something else has become the default clip
            // meanwhile.
            if (anim.defaultClip != ReloadPose) {
                anim.defaultClip = ReloadPose;
                anim.crossFade(ReloadPose, kBoltFade);
            }
            if (anim.normalizedTime(ReloadPose) > kReloadDone) {
                gunState = Ready;
                if (InfinityAmmo) {
                    Clip = ClipSize;
                } else {
                    // A short pack fills the clip partly: ClipSize 30 with 12 rounds left gives
                    // Clip 12 and AmmoPack 0.
                    const int take = std::min(ClipSize, AmmoPack);
                    Clip = take;
                    AmmoPack -= take;
                }
                if (Clip > 0) {
                    anim.crossFade(IdlePose, kIdleFade);
                    playSound(SoundReloadEnd);
                }
            }
            break;
        default:
            break;
    }
}

void Gun::update() {
    if (HideGunWhileZooming && FPSmotor && NormalCamera && NormalCamera->enabled())
        FPSmotor->HideGun(!Zooming);
    ef::ClipPlayer* anim = clips();
    // Without a clip player everything below is skipped too: the firing cycle, look sensitivity,
    // lens overlay and zoom.
    if (!anim || !Active) return;
    stateStep(*anim);

    if (FPSmotor) {
        const float s = Zooming ? MouseSensitiveZoom : MouseSensitive;
        FPSmotor->sensitivityXMult = s;
        FPSmotor->sensitivityYMult = s;
        FPSmotor->Noise = Zooming;
    }

    if (zoomLence) zoomLence->setActive(Zooming);
    if (NormalCamera) {
        float& fov = NormalCamera->fieldOfView;
        if (!Zooming) {
            // Closes a tenth of the gap per frame: from 20 back to 60 the lens goes 24, 27.6 and
            // so on.
            fov += (fovTemp - fov) / 10;
        } else if (IndexZoom >= 0 && IndexZoom < static_cast<int>(ZoomFOVLists.size())) {
            const float step = ZoomFOVLists[static_cast<std::size_t>(IndexZoom)];
            // Look speed shrinks with the zoom step: MouseSensitive 1 and a step of 20 give 0.32,
            // a step of 10 gives 0.16. The sensitivity was handed over above, so a new value takes
            // effect on the next update.
            MouseSensitiveZoom = MouseSensitive * 0.16f / 10 * step;
            fov += (step - fov) / 10;
        }
    }

    // Gun sounds slow down in bullet time, never below half pitch.
    if (audiosource) audiosource->pitch = std::max(ef::Time::timeScale(), 0.5f);
}

void Gun::fixedUpdate() {
    if (!FPSmotor || !Active) return;
    ef::Vector3 bodyVelocity(0);
    if (FPSmotor->motor) bodyVelocity = FPSmotor->motor->velocity();
    // Half the body's speed, so the limits below mean more than 4 units a second for the strong
    // sway and less than 2 for standing still.
    const float speed = std::clamp(std::sqrt(ef::Math::sqrMagnitude(bodyVelocity)) * 0.5f, 0.0f, 10.0f);
    float amplitude = 0.1f;
    float frequency = 1.0f;
    if (speed > 2) {
        amplitude = 0.2f;
        frequency = 1.4f;
    } else if (speed < 1) {
        amplitude = 0.05f;
        // Zero frequency freezes both waves: the sine gives 0 and the cosine 1, a constant lift of
        // 0.015.
        frequency = 0;
    }
    const float t = static_cast<float>(ef::Time::time());
    const float step = ef::Time::fixedDeltaTime();
    const ef::Vector3 goal = positionTemp + ef::Vector3(amplitude * std::sin(frequency * t * 5) * 0.2f,
                                                        amplitude * std::cos(frequency * t * 10) * 0.3f, 0);
    // Easing toward the goal instead of setting it also brings the model up after lowerModel.
    transform().localPosition = ef::Math::lerp(transform().localPosition, goal, step * 4);
    const ef::Vector3 rest = ef::Math::eulerAngles(rotationTemp);
    // Turning the view tilts the rifle by rotationDif, and sideways movement rolls it, 7 degrees
    // for a direction.x of 1.
    const ef::Vector3 swayed(rest.x + FPSmotor->rotationDif.x, rest.y + FPSmotor->rotationDif.y,
                             rest.z + FPSmotor->direction.x * 7);
    transform().localRotation = ef::Math::slerp(transform().localRotation, ef::Math::euler(swayed), step * 3);
}

bool Gun::dragonMovie() const { return GameManager::instance && GameManager::instance->dragonMovie; }

void Gun::onGUI() {
    if (!Active || !NormalCamera || !NormalCamera->enabled()) return;
    // The crosshair gives way to the scope and is hidden during the attack movie and the pause.
    if (Zooming || dragonMovie()) return;
    if (GameManager::instance && GameManager::instance->gamePaused) return;
    if (!CrosshairImg) return;
    const auto w = static_cast<float>(CrosshairImg->image.width);
    const auto h = static_cast<float>(CrosshairImg->image.height);
    const float sw = static_cast<float>(ef::Screen::width());
    const float sh = static_cast<float>(ef::Screen::height());
    ef::UiDraw::texture(ef::Rect{sw * 0.5f - w * 0.5f, sh * 0.5f - h * 0.5f, w, h}, CrosshairImg,
                        ef::Color{1, 1, 1, 0.8f});
}
