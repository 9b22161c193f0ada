#include "frontend/StoryScript.hpp"

#include "frontend/TypedText.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Text.hpp"

StoryScript* StoryScript::instance = nullptr;

namespace {
void setShown(const ef::Ref<ef::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void StoryScript::start() {
    // No check for an earlier one: the newest story is the one that clicks.
    instance = this;
    if (startStory) startRoutine(AnimateText());
}

void StoryScript::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool StoryScript::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name == "playSecondClip") {
        playSecondClip();
        return true;
    }
    return false;
}

void StoryScript::keyClickSound() {
    if (!keyboardAudioSource) return;
    keyboardAudioSource->clip = keyboardButton;
    keyboardAudioSource->play();
}

ef::Routine StoryScript::AnimateText() {
    const std::size_t n = TypedText::length(storyText);
    for (std::size_t i = 0; i <= n; ++i) {
        if (stroyTextObject) stroyTextObject->text = TypedText::prefix(storyText, i);
        keyClickSound();
        if (i == 26 || i == 60) {
            // A breath at the end of a sentence.
            co_await ef::waitSeconds(0.8f);
            co_await ef::waitSeconds(0.1f);
        } else {
            co_await ef::waitSeconds(0.1f);
        }
    }
    co_await ef::waitSeconds(2.0f);
    co_await ef::nextFrame();
}

void StoryScript::playSecondClip() {
    setShown(mainCamera, false);
    setShown(attackCamera, true);
    setShown(HelpTypingText, false);
    setShown(mainHero, true);
    setShown(dragon, true);
    setShown(goldenDragon, true);
    if (auto* animator = getComponent<ef::Animator>()) animator->play("MakeScreenVisible");
}

void StoryScript::starthouseFires() {
    for (const auto& fire : houseFires) setShown(fire, true);
}
