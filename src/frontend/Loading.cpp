#include "frontend/Loading.hpp"

#include "frontend/StoryScript.hpp"
#include "frontend/TypedText.hpp"
#include "match/SceneIndices.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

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
    static constexpr Step kSteps[] = {{0.3f, 3}, {0.5f, 3}, {0.7f, 1}, {0.9f, 1}};
    for (const Step& s : kSteps) {
        if (loadingfill) loadingfill->fillAmount = s.fill;
        co_await ef::waitSeconds(s.wait);
    }
    ef::SceneManager::loadScene(SceneIndex::Game);
}

ef::Routine Loading::AnimateText() {
    const std::size_t n = TypedText::length(loadingText);
    for (std::size_t i = 0; i <= n; ++i) {
        if (loadingTextObject) loadingTextObject->text = TypedText::prefix(loadingText, i);
        if (StoryScript::instance != nullptr) StoryScript::instance->keyClickSound();
        co_await ef::waitSeconds(0.2f);
    }
    co_await ef::nextFrame();
}
