/*
 * Starts two independent routines when the panel awakes: one fills the bar and loads the game
 * scene, the other types the loading text. Neither waits for the other, so a long text does not
 * delay the switch.
 */
#include "frontend/Loading.hpp"

#include "frontend/StoryScript.hpp"
#include "frontend/TypedText.hpp"
#include "match/SceneIndices.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TypingClock.hpp"

namespace {
float loadingPause(std::size_t /*step*/) { return 0.2f; }
}  // namespace

void Loading::awake() {
    startRoutine(loadScene());
    startRoutine(AnimateText());
}

ef::Routine Loading::loadScene() {
    // Four fill steps over eight seconds; the bar never shows full before the switch.
    struct Step {
        float fill;
        float wait;
    };
    // Each fill is set first and then held for its wait: 0.3 from 0 s, 0.5 from 3 s, 0.7 from 6 s
    // and 0.9 from 7 s.
    static constexpr Step kSteps[] = {{0.3f, 3}, {0.5f, 3}, {0.7f, 1}, {0.9f, 1}};
    for (const Step& s : kSteps) {
        if (loadingfill) loadingfill->fillAmount = s.fill;
        co_await ef::waitSeconds(s.wait);
    }
    ef::SceneManager::loadScene(SceneIndex::Game);
}

ef::Routine Loading::AnimateText() {
    ef::TypingClock clock(TypedText::length(loadingText), loadingPause, ef::Time::time());
    for (;;) {
        if (clock.catchUp(ef::Time::time())) {
            // The whole prefix is set anew, with one click for each update however many letters it
            // gained.
            if (loadingTextObject) loadingTextObject->text = TypedText::prefix(loadingText, clock.shown());
            if (StoryScript::instance != nullptr) StoryScript::instance->keyClickSound();
        }
        if (clock.finished()) break;
        co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
    }
    co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
    co_await ef::nextFrame();
}
