// Found by the soak: a match left while the bullet-time camera had slowed time (restart, replay
// or home in the middle of a slow-motion shot) handed the next scene the slow clock and the
// shortened physics step. The next match's camera took that step for the normal one, so each
// such exit shortened it further and frames grew dearer all through a long session.
#include <gtest/gtest.h>

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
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

// Found by the ten-hour soak: the hit's 0.7 slow motion, a pause while it was held, then the
// game-over screen setting full speed left the physics step at 0.7 of its length. Whatever
// order pause, slow motion and the game's exits come in, full speed means the full step.
TEST_F(BulletTimeSceneChange, FullSpeedAlwaysComesWithTheFullPhysicsStep) {
    registerBuildList(engine.scenes());
    struct Exit {
        const char* name;
        void (*run)();
    };
    const Exit exits[] = {
        {"game over", [] { GameUI::instance->showGameOver(); }},
        {"resume", [] { GameManager::instance->resumeButtonĆlicked(); }},
        {"restart", [] { GameManager::instance->restartButtonClicked(); }},
        {"home", [] { GameManager::instance->homeButtonClicked(); }},
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        engine.scenes().requestLoad(1);
        stepFrames(2);
        AS_ActionCamera* cam = scene().findObjectOfType<AS_ActionCamera>();
        ASSERT_NE(cam, nullptr);
        cam->SlowmotionNow(0.7f, 2);  // as a scoring hit does
        stepFrames(1);
        GameManager::instance->pauseButtonClicked();
        stepSeconds(3);  // the hold runs out behind the pause
        exit.run();
        for (int i = 0; i < 120; ++i) {
            stepFrames(1);
            if (ef::Time::timeScale() == 1.0f) {
                ASSERT_FLOAT_EQ(ef::Time::fixedDeltaTime(), ef::Time::kDefaultFixedDelta) << "frame " << i;
            }
        }
    }
}
