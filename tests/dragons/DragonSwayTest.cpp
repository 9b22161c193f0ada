#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dragons/DragonSway.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/scene/Scene.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Two dragons flown side by side through the same moves, one with the sway and one without:
// both beat the same clip, so whatever differs between them is the sway.
class DragonSwayTest : public SceneFixture {
  protected:
    DragonSwayTest() {
        emptyScene();
        swaying = &dragon("Swaying", {0, 0, 0});
        swaying->addComponent<DragonSway>();
        plain = &dragon("Plain", {30, 0, 0});
    }

    // A body with a head and a two-part tail; the clip beats the tail from side to side.
    ef::SceneObject& dragon(const char* name, ef::Vector3 at) {
        ef::SceneObject& root = scene().createObject(name);
        root.transform().setPosition(at);
        scene().createObject("Head", &root).transform().localPosition = {0, 0.8f, 4};
        ef::SceneObject& tail = scene().createObject("Tail", &root);
        tail.transform().localPosition = {0, 0, -4};
        scene().createObject("TailTip", &tail).transform().localPosition = {0, 0, -3};
        auto beat = ef::AnimationClip::make("Beat", 1.0f, true);
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8;
            const float s = std::sin(t * 2 * ef::Math::kPi);
            beat->rotation("Head", t, {3 * s, 0, 0});
            beat->rotation("Tail", t, {0, 5 * s, 0});
            beat->rotation("Tail/TailTip", t, {0, 9 * s, 0});
        }
        root.addComponent<ef::Animator>().addState("Fly", beat);
        return root;
    }

    // Flies both forward at 16 units a second, turning at `degreesPerSecond` (right above 0).
    void fly(float seconds, float degreesPerSecond) {
        constexpr float dt = 1.0f / 60;
        for (float t = 0; t < seconds; t += dt) {
            for (ef::SceneObject* d : {swaying, plain}) {
                ef::Transform& tr = d->transform();
                tr.setRotation(ef::Math::angleAxis(degreesPerSecond * dt, ef::Math::up()) * tr.rotation());
                tr.setPosition(tr.position() + tr.forward() * 16.0f * dt);
            }
            stepFrames(1, dt);
        }
    }

    // How far a part's end stands to the dragon's right (below 0: to its left), in units.
    static float toTheRight(const ef::SceneObject& d, const char* part, ef::Vector3 reach) {
        const ef::SceneObject& p = *const_cast<ef::SceneObject&>(d).findChild(part);
        const ef::Vector3 end = p.transform().position() + p.transform().rotation() * reach;
        return glm::dot(end - d.transform().position(), d.transform().right());
    }
    static float headSide(const ef::SceneObject& d) { return toTheRight(d, "Head", {0, 0, 2}); }
    static float tailSide(const ef::SceneObject& d) { return toTheRight(d, "Tail/TailTip", {0, 0, -3}); }

    ef::SceneObject* swaying = nullptr;
    ef::SceneObject* plain = nullptr;
};

TEST_F(DragonSwayTest, ATurnThrowsHeadAndTailToItsOutside) {
    struct Case {
        const char* what;
        float degreesPerSecond;
        float outside;  // the side the outside of the turn lies on: -1 left, +1 right
    };
    const Case cases[] = {{"a right turn", 60, -1}, {"a left turn", -60, 1}, {"a gentle right turn", 20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fly(1.0f, 0);
        fly(1.2f, c.degreesPerSecond);
        // Measured against the twin beating the same clip: the sway is what is left.
        const float head = (headSide(*swaying) - headSide(*plain)) * c.outside;
        const float tail = (tailSide(*swaying) - tailSide(*plain)) * c.outside;
        EXPECT_GT(head, 0.1f) << "the head swings toward the outside";
        EXPECT_GT(tail, 0.3f) << "the tail swings toward the outside";
        // The tip of the tail is thrown further than its base.
        EXPECT_GT(std::abs(swaying->findChild("Tail/TailTip")->transform().localEulerAngles().y -
                           plain->findChild("Tail/TailTip")->transform().localEulerAngles().y),
                  1.0f);
    }
}

TEST_F(DragonSwayTest, AFasterTurnSwingsFurtherUpToALimit) {
    fly(1.2f, 20);
    const float gentle = tailSide(*plain) - tailSide(*swaying);
    fly(1.2f, 60);
    const float hard = tailSide(*plain) - tailSide(*swaying);
    EXPECT_GT(hard, gentle * 1.5f);
    fly(1.2f, 600);
    auto* sway = swaying->getComponent<DragonSway>();
    EXPECT_NEAR(sway->sway(), sway->maxDegrees, 0.5f) << "a spin does not wrap the tail round the body";
}

TEST_F(DragonSwayTest, StraightFlightLeavesTheClipsPoseAndATurnSettlesBack) {
    auto samePose = [&](const char* when) {
        for (const char* part : {"Head", "Tail", "Tail/TailTip"}) {
            const float off = ef::Math::angle(swaying->findChild(part)->transform().localRotation,
                                              plain->findChild(part)->transform().localRotation);
            EXPECT_LT(off, 0.5f) << when << ": " << part << " is bent " << off << " degrees off the clip";
        }
    };
    fly(1.5f, 0);
    samePose("straight from the start");
    // The clip still beats under the sway: the tail is not held still.
    const float beatA = plain->findChild("Tail")->transform().localEulerAngles().y;
    fly(0.25f, 0);
    EXPECT_NE(beatA, plain->findChild("Tail")->transform().localEulerAngles().y);
    samePose("a quarter beat on");
    fly(1.5f, 70);
    EXPECT_GT(ef::Math::angle(swaying->findChild("Tail")->transform().localRotation,
                              plain->findChild("Tail")->transform().localRotation),
              5.0f);
    fly(1.5f, 0);
    samePose("after the turn, flying straight");
}

// Frames in which nothing poses the parts anew must not lay the bend on top of itself.
TEST_F(DragonSwayTest, AHeldPoseKeepsItsBendWithoutPilingItUp) {
    fly(1.2f, 60);
    const ef::Quaternion bent = swaying->findChild("Tail")->transform().localRotation;
    stepFrames(30, 0);  // paused: the clip holds and the dragon does not turn
    EXPECT_LT(ef::Math::angle(bent, swaying->findChild("Tail")->transform().localRotation), 0.01f)
        << "paused";
    swaying->getComponent<ef::Animator>()->setEnabled(false);  // no clip poses the tail any more
    stepFrames(30, 0);
    EXPECT_LT(ef::Math::angle(bent, swaying->findChild("Tail")->transform().localRotation), 0.01f)
        << "with the clip stopped";
}

// A flock big enough that each bend asks ahead for the ones after it, before and after half
// of it is destroyed and more are disabled and enabled again (holes in that order, then the
// order closed up): every other dragon still bends exactly as a lone one flown the same way.
class DragonSwayFlockTest : public SceneFixture {};

TEST_F(DragonSwayFlockTest, AFlockWithHolesBendsLikeALoneDragon) {
    emptyScene();
    std::vector<ef::SceneObject*> flock;
    for (int i = 0; i < 3000; ++i) {
        ef::SceneObject& d = scene().createObject("Dragon" + std::to_string(i));
        scene().createObject("Tail", &d);
        d.addComponent<DragonSway>();
        flock.push_back(&d);
    }
    auto fly = [&](int frames) {
        for (int n = 0; n < frames; ++n) {
            for (ef::SceneObject* d : flock)
                if (d)
                    d->transform().setRotation(ef::Math::angleAxis(1.0f, ef::Math::up()) *
                                               d->transform().rotation());
            stepFrames(1);
        }
    };
    fly(20);
    for (std::size_t i = 0; i < flock.size(); ++i) {
        if (i % 2 == 1) {
            ef::destroy(*flock[i]);
            flock[i] = nullptr;
        } else if (i % 5 == 2) {
            flock[i]->getComponent<DragonSway>()->setEnabled(false);
        }
    }
    fly(20);
    for (std::size_t i = 2; i < flock.size(); i += 5)
        if (flock[i]) flock[i]->getComponent<DragonSway>()->setEnabled(true);
    fly(20);
    const auto* lone = flock[0]->getComponent<DragonSway>();
    ASSERT_GT(std::abs(lone->sway()), 1.0f);
    const ef::Quaternion tail = flock[0]->findChild("Tail")->transform().localRotation;
    for (std::size_t i = 0; i < flock.size(); ++i) {
        if (!flock[i]) continue;
        const auto* s = flock[i]->getComponent<DragonSway>();
        if (i % 5 == 2) {
            EXPECT_GT(std::abs(s->sway()), 1.0f) << "dragon " << i << " bends again once enabled";
            continue;
        }
        ASSERT_EQ(s->sway(), lone->sway()) << "dragon " << i;
        ASSERT_EQ(flock[i]->findChild("Tail")->transform().localRotation, tail) << "dragon " << i;
    }
}

}  // namespace
