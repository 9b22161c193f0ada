/*
 * Checks how a path end lights and puts out a house fire as colliders enter and leave its box, and
 * what one log line of the particle detector looks like. The fixture builds an unlit house and the
 * end point, and each visit is played by moving a collider between two fixed spots while frames
 * are stepped. Lighting is timed from arrival and going out from departure, so the tests read the
 * flames, sound and smoke just before and just after those moments.
 */
#include "DragonTestKit.hpp"
#include "dragons/ParticlesDetector.hpp"
#include "dragons/PathEnd.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace {

// A house with its fire (flames, smoke child, sound on the house) and a path end beside it;
// a collider walked in and out of the end point's box stands for a dragon's legs.
class PathEndTest : public DragonFixture {
  protected:
    PathEndTest() {
        ef::SceneObject& house = scene().createObject("House");
        sound = &house.addComponent<ef::AudioSource>();
        sound->clip = ef::AudioClip::make("crackle", 8000, std::vector<float>(8000, 0.1f));
        // Looping keeps the source playing for as long as the fire burns; the timing table still
        // expects sound at 7.9 s.
        sound->loop = true;
        ef::SceneObject& fire = scene().createObject("HomeFire", &house);
        flames = &fire.addComponent<ef::ParticleEmitter>();
        // Flames and smoke both start off, so finding either on later means the path end switched
        // it.
        flames->emitting = false;
        smoke = &scene().createObject("Smoke", &fire);
        smoke->setActive(false);
        // Built inactive so the path end comes alive with its fire set, as in a scene build.
        ef::SceneObject& endObj = scene().createObject("PathEnd");
        endObj.setActive(false);
        endObj.transform().setPosition({0, 20, 0});
        endObj.addComponent<ef::BoxCollider>().size = {10, 10, 10};
        end = &endObj.addComponent<PathEnd>();
        end->homeFire = fire;
        endObj.setActive(true);
    }
    ef::SceneObject& visitor(const std::string& name) {
        ef::SceneObject& o = scene().createObject(name);
        // Visitors start far from the box, so nothing counts as arriving until a test moves them.
        o.transform().setPosition(kAway);
        o.addComponent<ef::BoxCollider>();
        return o;
    }
    static constexpr ef::Vector3 kInside{0, 20, 0};
    // The box is 10 units wide around y 20, so y 200 is well clear of it.
    static constexpr ef::Vector3 kAway{0, 200, 0};

    ef::AudioSource* sound = nullptr;
    ef::ParticleEmitter* flames = nullptr;
    ef::SceneObject* smoke = nullptr;
    PathEnd* end = nullptr;
};

// One row of the timing table: what should be on at that time.
struct Moment {
    float at;  // seconds since the legs arrived
    bool flames, sound, smoke;
};

TEST_F(PathEndTest, TheHouseBurnsFromOneAndAHalfSecondsAfterArrivalToThreeAfterDeparture) {
    ef::SceneObject& legs = visitor("Legs");
    stepFrames(2);
    legs.transform().setPosition(kInside);  // arrives at 0, leaves at 5
    // Rows stand in pairs around each change: 0.5 and 1.6 around the lighting at 1.5, 4.9 and 5.2
    // around the departure at 5, when smoke joins, and 7.9 and 8.2 around the end at 8, three
    // seconds after leaving.
    const Moment table[] = {{0.5f, false, false, false}, {1.6f, true, true, false},
                            {4.9f, true, true, false},   {5.2f, true, true, true},
                            {7.9f, true, true, true},    {8.2f, false, false, false}};
    float t = 0;
    bool left = false;
    for (const Moment& m : table) {
        // Time carries over from row to row, so rows must be in rising order. The departure is
        // tested before each step and `left` lets it happen once, between the 4.9 and 5.2 rows.
        while (t < m.at) {
            if (!left && t >= 5.0f) {
                legs.transform().setPosition(kAway);
                left = true;
            }
            stepFrames(1);
            t += 1.0f / 60.0f;
        }
        EXPECT_EQ(flames->emitting, m.flames) << "at " << m.at;
        EXPECT_EQ(sound->isPlaying(), m.sound) << "at " << m.at;
        EXPECT_EQ(smoke->activeSelf(), m.smoke) << "at " << m.at;
    }
}

TEST_F(PathEndTest, AShortVisitStillLightsAtOneAndAHalfAndGoesOutThreeAfterLeaving) {
    ef::SceneObject& legs = visitor("Legs");
    stepFrames(2);
    legs.transform().setPosition(kInside);
    // Leaving at 1 s comes before the lighting at 1.5 s, which must still happen; the fire then
    // goes out at 1 + 3 = 4 s, hence the checks at 3.9 and 4.1.
    stepSeconds(1.0f);
    legs.transform().setPosition(kAway);
    stepSeconds(0.6f);  // 1.6 s
    EXPECT_TRUE(flames->emitting);
    stepSeconds(2.3f);  // 3.9 s
    EXPECT_TRUE(flames->emitting);
    stepSeconds(0.2f);  // 4.1 s
    EXPECT_FALSE(flames->emitting);
}

TEST_F(PathEndTest, OnlyLegsLightOrPutOutTheFire) {
    ef::SceneObject& body = visitor("Body");
    ef::SceneObject& bullet = visitor("legs");  // the name is matched exactly
    stepFrames(2);
    body.transform().setPosition(kInside);
    bullet.transform().setPosition(kInside);
    stepSeconds(2);
    body.transform().setPosition(kAway);
    bullet.transform().setPosition(kAway);
    stepSeconds(4);
    EXPECT_FALSE(flames->emitting);
    EXPECT_FALSE(smoke->activeSelf());
}

TEST_F(PathEndTest, TheEndPointBecomesAKinematicTrigger) {
    EXPECT_TRUE(end->object().getComponent<ef::BoxCollider>()->isTrigger);
    // The fixture gives the end point no Rigidbody, so it has to come from the path end. The
    // assert stops the test before the next line could read through null.
    ASSERT_NE(end->object().getComponent<ef::Rigidbody>(), nullptr);
    EXPECT_TRUE(end->object().getComponent<ef::Rigidbody>()->isKinematic);
}

TEST(ParticlesDetectorTest, LogsTheNameRightAfterTheColon) {
    // This test has no fixture to empty the log, so it does so itself; the last line is then the
    // detector's own.
    ef::Log::clearRecent();
    ef::Scene scene("t", 0);
    ef::SceneObject& o = scene.createObject("Roof");
    ParticlesDetector().OnParticleCllision(o);
    // Calling back() on an empty list is undefined, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(ef::Log::recent().empty());
    EXPECT_EQ(ef::Log::recent().back(), "Collider name:Roof");
}

}  // namespace
