#pragma once
// Small live scenes for the shooting tests: the match controller and HUD, a bullet-time camera
// with a preset that writes down what it hears, bullets and targets.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Scene.hpp"
#include "shooting/AS_ActionPreset.hpp"
#include "support/SceneFixture.hpp"

class AS_ActionCamera;
class AS_Bullet;
class AS_BulletHiter;
class GameManager;
class GameUI;

// A preset that notes each report of the bullet by name, then does what the base does.
class RecordingPreset : public ef::ComponentOf<RecordingPreset, AS_ActionPreset> {
  public:
    std::vector<std::string> calls;
    std::vector<std::string> receivers;  // object names of the receivers reported
    bool markHits = true;                // like the game's preset: a detected hit sets the HUD's hit flag

    void Shoot(ef::SceneObject& bullet) override;
    void FirstDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;
    void TargetDetected(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;
    void TargetHited(AS_Bullet& bullet, AS_BulletHiter& receiver, ef::Vector3 point) override;
    void OnBulletDestroy() override;
};

// Notes every message its object hears, in one list shared by all probes of a test.
class MessageProbe : public ef::ComponentOf<MessageProbe> {
  public:
    struct Heard {
        std::string object, message;
        float value;
    };
    std::vector<Heard>* out = nullptr;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
};

class ShootingFixture : public SceneFixture {
  protected:
    ShootingFixture();
    ~ShootingFixture() override;

    // GameManager and GameUI objects, started (their instances are set).
    GameManager& matchController();
    GameUI& hud();
    // A bullet-time camera whose first preset records; the match controller hands it out.
    AS_ActionCamera& bulletTimeCamera();
    RecordingPreset& recorder();

    ef::SceneObject& bulletTemplate(bool gravity = false);
    // Fires a copy of `tmpl` from `from` along `forward`, as the gun does.
    AS_Bullet& fire(ef::SceneObject& tmpl, ef::Vector3 from = {0, 0, 0}, ef::Vector3 forward = {0, 0, 1});

    // A box collider (`size`) at `position`; with `receiver` it carries a hit receiver.
    ef::SceneObject& block(const std::string& name, ef::Vector3 position, ef::Vector3 size, bool receiver,
                           ef::SceneObject* parent = nullptr);

    std::vector<MessageProbe::Heard> heard;
    void probe(ef::SceneObject& o);
    std::vector<std::string> damaged() const;  // objects that got "ApplyDamage", in order

  private:
    GameManager* gm_ = nullptr;
    GameUI* ui_ = nullptr;
    AS_ActionCamera* cam_ = nullptr;
    RecordingPreset* rec_ = nullptr;
};
