// Found by the soak: a match left while the bullet-time camera had slowed time (restart, replay
// or home in the middle of a slow-motion shot) handed the next scene the slow clock and the
// shortened physics step. The next match's camera took that step for the normal one, so each
// such exit shortened it further and frames grew dearer all through a long session.
#include <gtest/gtest.h>

#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/time/Time.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "support/SceneFixture.hpp"

class BulletTimeSceneChange : public SceneFixture {
  protected:
    void SetUp() override { ef::PreferencesStore::resetShared(); }
    void TearDown() override {
        engine.scenes().reset();
        ef::PreferencesStore::resetShared();
    }
    // Into slow motion and held there, as a followed shot does.
    void slowDown() {
        AS_ActionCamera* cam = scene().findObjectOfType<AS_ActionCamera>();
        ASSERT_NE(cam, nullptr);
        cam->Slowmotion(0.05f, 60);
        stepFrames(20);
        ASSERT_LT(ef::Time::timeScale(), 0.1f);
        ASSERT_LT(ef::Time::fixedDeltaTime(), normalStep_ * 0.1f);
    }
    float normalStep_ = 0;
};

TEST_F(BulletTimeSceneChange, LeavingAMatchInSlowMotionGivesTheClockBack) {
    registerBuildList(engine.scenes());
    engine.scenes().loadNow(1);
    stepFrames(2);
    normalStep_ = ef::Time::fixedDeltaTime();
    for (const int next : {1, 0, 1}) {  // a restart, home, then a new match
        SCOPED_TRACE("loading scene " + std::to_string(next));
        if (engine.scenes().active().buildIndex() != 1) {
            engine.scenes().requestLoad(1);
            stepFrames(2);
        }
        slowDown();
        engine.scenes().requestLoad(next);
        stepFrames(3);
        EXPECT_FLOAT_EQ(ef::Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(ef::Time::fixedDeltaTime(), normalStep_);
    }
    stepFrames(60);
    EXPECT_FLOAT_EQ(ef::Time::fixedDeltaTime(), normalStep_)
        << "the match's camera took a shortened step for the normal one";
}
