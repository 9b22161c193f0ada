/*
 * Fires real bullets at targets 200 units away and checks what the receivers make of a hit. A
 * receiver on a collider passes its own damage and suffix up to the damage manager on the target's
 * root, where DamageLog notes them, and leaves a sound object at the impact. The tests create the
 * bullet-time camera or its recorder and the HUD before they fire.
 */
#include <gtest/gtest.h>

#include "ShootingKit.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/AS_SoundOnHit.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/Hit_Body.hpp"
#include "shooting/Hit_Head.hpp"
#include "shooting/Hit_Normal.hpp"

namespace {

// Writes down every hit its target takes.
class DamageLog : public ef::ComponentOf<DamageLog, DamageManager> {
  public:
    struct Hit {
        int damage;
        float distance;
        int suffix;
        ef::Vector3 velocity;
    };
    std::vector<Hit> hits;
    void ApplyDamage(int damage, ef::Vector3 velocity, float distance, int suffix) override {
        // Hit keeps its fields in another order than the parameters, so this list must follow the
        // struct: velocity goes last.
        hits.push_back({damage, distance, suffix, velocity});
        // The base still has to run, or HP would not fall.
        DamageManager::ApplyDamage(damage, velocity, distance, suffix);
    }
};

class HitReceiverTest : public ShootingFixture {
  protected:
    // A target 200 units ahead: a head in front of its body, both on the line of fire.
    DamageLog& target() {
        ef::SceneObject& root = scene().createObject("Dummy");
        root.transform().setPosition({0, 0, 200});
        auto& log = root.addComponent<DamageLog>();
        // Enough to outlast both hits, which take 40 together.
        log.HP = 1000;
        ef::SceneObject& head = scene().createObject("Head", &root);
        // The head's centre is at 199 and its radius 0.5, so its front is at 198.5. The body
        // starts behind it at 199.5.
        head.transform().localPosition = {0, 0, -1};
        head.addComponent<ef::SphereCollider>().radius = 0.5f;
        head.addComponent<Hit_Head>().Sounds = {clip()};
        ef::SceneObject& body = scene().createObject("Body", &root);
        body.addComponent<ef::BoxCollider>().size = {3, 3, 1};
        body.addComponent<Hit_Body>();
        return log;
    }
    static ef::AudioClipPtr clip() {
        // 2205 samples at 22050 a second make a tenth of a second of sound.
        return ef::AudioClip::make("thud", 22050, std::vector<float>(2205, 0.1f));
    }
};

TEST_F(HitReceiverTest, HeadAndBodyPassTheirDamageAndSuffixNearestFirst) {
    recorder();
    hud();
    DamageLog& log = target();
    fire(bulletTemplate());
    // At 3000 units a second the bullet needs about 0.07 seconds to the target, so both hits fall
    // well inside this time.
    stepSeconds(0.6f, 0.02f);
    ASSERT_EQ(log.hits.size(), 2u);
    EXPECT_EQ(log.hits[0].damage, 30);
    EXPECT_EQ(log.hits[0].suffix, 2);
    // Measured to the front of the head: 200 - 1 - 0.5.
    EXPECT_NEAR(log.hits[0].distance, 198.5f, 0.05f);
    EXPECT_NEAR(log.hits[0].velocity.z, 3000.0f, 0.5f);
    EXPECT_EQ(log.hits[1].damage, 10);
    EXPECT_EQ(log.hits[1].suffix, 0);
    EXPECT_EQ(log.HP, 1000 - 40);
}

TEST_F(HitReceiverTest, ReceiverWithoutExtrasStillReportsTheImpact) {
    RecordingPreset& rec = recorder();
    hud();
    // No receiver from block(), because Hit_Normal is added as the receiver on the next line.
    ef::SceneObject& plain = block("Plain", {0, 0, 200}, {3, 3, 1}, false);
    plain.addComponent<Hit_Normal>();
    fire(bulletTemplate());
    stepSeconds(0.6f, 0.02f);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Shoot", "FirstDetected", "TargetDetected", "TargetHited",
                                                   "OnBulletDestroy"}));
    EXPECT_NE(scene().findAny("SoundHit"), nullptr);  // an empty sound list plays nothing
}

// The sound follows the time scale with a floor of a half: 0.05 gives 0.5 and 0.8 gives 0.8. One
// frame after a change of scale is enough for the pitch to catch up.
TEST_F(HitReceiverTest, ImpactSoundInBulletTimePlaysAtHalfPitch) {
    AS_ActionCamera& cam = bulletTimeCamera();
    hud();
    target();
    cam.SlowmotionNow(0.05f, 100);  // the camera owns the time scale
    fire(bulletTemplate());
    ASSERT_TRUE(stepUntil([&] { return scene().find("SoundHit") != nullptr; }, 60, 0.02f));
    stepFrames(1);
    // Valid only while the sound object lives, so it must not be used after the long step below.
    auto* sound = scene().find("SoundHit")->getComponent<AS_SoundOnHit>();
    ASSERT_TRUE(sound->audiosource);
    EXPECT_FLOAT_EQ(sound->audiosource->pitch, 0.5f);
    cam.SlowmotionNow(0.8f, 100);
    stepFrames(1);
    EXPECT_FLOAT_EQ(sound->audiosource->pitch, 0.8f);
    stepSeconds(4.0f);                             // 3.2 seconds of scaled time
    EXPECT_EQ(scene().find("SoundHit"), nullptr);  // removed after three
}

// The root is taken from the top of the hierarchy, not from the direct parent, and is known
// without stepping a frame. The parents therefore have to be in place before the receiver is
// added.
TEST_F(HitReceiverTest, RootObjectDefaultsToTheHierarchyRoot) {
    ef::SceneObject& root = scene().createObject("Root");
    ef::SceneObject& part = scene().createObject("Part", &root);
    ef::SceneObject& leaf = scene().createObject("Leaf", &part);
    auto& hiter = leaf.addComponent<Hit_Normal>();
    EXPECT_EQ(hiter.RootObject.get(), &root);
}

}  // namespace
