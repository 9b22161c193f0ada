/*
 * Builds the shared test scene on demand and supplies the recorders the tests read. The getters
 * create their object at the first call and return the same one afterwards; they chain from
 * recorder() to bulletTimeCamera() to matchController() to hud(), so asking for the last piece
 * sets up the others. Bullet reports end up in the preset's lists and object messages in the
 * fixture's heard list.
 */
#include "ShootingKit.hpp"

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_BulletHiter.hpp"

// The note is taken before the base runs, so any report raised from within the base would be
// listed after this one.
void RecordingPreset::Shoot(ef::SceneObject& bullet) {
    calls.emplace_back("Shoot");
    AS_ActionPreset::Shoot(bullet);
}

void RecordingPreset::FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    calls.emplace_back("FirstDetected");
    // Only reports with a receiver add a name, so the two lists do not share indexes: after a
    // "Shoot", receivers[0] belongs to calls[1].
    receivers.push_back(receiver.object().name);
    AS_ActionPreset::FirstDetected(bullet, receiver, point);
}

void RecordingPreset::TargetDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    calls.emplace_back("TargetDetected");
    receivers.push_back(receiver.object().name);
    AS_ActionPreset::TargetDetected(bullet, receiver, point);
}

void RecordingPreset::TargetHited(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) {
    calls.emplace_back("TargetHited");
    receivers.push_back(receiver.object().name);
    // Stands in for a detected hit, so the end of the shot takes no life. A test without a HUD
    // skips it.
    if (markHits && GameUI::instance) GameUI::instance->hitted = true;
    AS_ActionPreset::TargetHited(bullet, receiver, point);
}

void RecordingPreset::OnBulletDestroy() {
    calls.emplace_back("OnBulletDestroy");
    AS_ActionPreset::OnBulletDestroy();
}

bool MessageProbe::onMessage(std::string_view name, const ef::MessageArg& arg) {
    // Null when the message carries something other than a float; it is then noted with 0, the
    // same as a real 0.
    const float* v = std::get_if<float>(&arg);
    if (out) out->push_back({object().name, std::string(name), v ? *v : 0.0f});
    return true;
}

ShootingFixture::ShootingFixture() {
    // Stored preferences are shared by the whole process, so they are reset before and after each
    // test to keep one from affecting the next.
    ef::PreferencesStore::resetShared();
    // Touch tests rely on this size; the screen centre is (640, 360).
    ef::Screen::setSize(1280, 720);
    emptyScene();
}

ShootingFixture::~ShootingFixture() { ef::PreferencesStore::resetShared(); }

GameManager& ShootingFixture::matchController() {
    if (gm_) return *gm_;
    // The HUD is made first, so the frame below starts both. Calling hud() alone steps no frame.
    hud();
    gm_ = &scene().createObject("GameManager").addComponent<GameManager>();
    stepFrames(1);  // the controller publishes itself when it starts
    return *gm_;
}

GameUI& ShootingFixture::hud() {
    if (!ui_) ui_ = &scene().createObject("GameUI").addComponent<GameUI>();
    return *ui_;
}

AS_ActionCamera& ShootingFixture::bulletTimeCamera() {
    if (cam_) return *cam_;
    GameManager& gm = matchController();
    ef::SceneObject& o = scene().createObject("ActionCamera");
    o.addComponent<ef::Camera>().setEnabled(false);
    cam_ = &o.addComponent<AS_ActionCamera>();
    rec_ = &o.addComponent<RecordingPreset>();
    // The recorder is the sole preset, so the camera has no other one to pick.
    cam_->ActionPresets = {ef::Ref<AS_ActionPreset>(rec_)};
    gm.actionCamera = cam_;
    stepFrames(1);
    return *cam_;
}

RecordingPreset& ShootingFixture::recorder() {
    bulletTimeCamera();
    return *rec_;
}

ef::SceneObject& ShootingFixture::bulletTemplate(bool gravity) {
    // Makes a new template at every call; keep the reference to fire the same one again.
    ef::SceneObject& t = scene().createTemplate(gravity ? "BallisticBullet" : "Bullet");
    t.layer = 2;
    t.addComponent<ef::Rigidbody>().useGravity = gravity;
    t.addComponent<AS_Bullet>();
    t.addComponent<ef::AudioSource>();
    return t;
}

AS_Bullet& ShootingFixture::fire(ef::SceneObject& tmpl, ef::Vector3 from, ef::Vector3 forward) {
    ef::SceneObject& b = ef::instantiate(tmpl, from, ef::Math::lookRotation(forward));
    // The bullet belongs to the scene and may be destroyed on a later frame, so the reference is
    // good only until then.
    return *b.getComponent<AS_Bullet>();
}

ef::SceneObject& ShootingFixture::block(const std::string& name, ef::Vector3 position, ef::Vector3 size,
                                        bool receiver, ef::SceneObject* parent) {
    ef::SceneObject& o = scene().createObject(name, parent);
    o.transform().setPosition(position);
    o.addComponent<ef::BoxCollider>().size = size;
    if (receiver) o.addComponent<AS_BulletHiter>();
    // Every block gets a probe, with or without a receiver, so damage to it shows up in damaged().
    probe(o);
    return o;
}

void ShootingFixture::probe(ef::SceneObject& o) { o.addComponent<MessageProbe>().out = &heard; }

std::vector<std::string> ShootingFixture::damaged() const {
    std::vector<std::string> out;
    for (const auto& h : heard)
        if (h.message == "ApplyDamage") out.push_back(h.object);
    // An object hit twice is listed twice.
    return out;
}
