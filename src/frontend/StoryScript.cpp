/*
 * Types the story text in a routine timed by a TypingClock, and changes the scene to its second
 * shot when the playSecondClip message arrives. The two do not wait for each other: the message
 * can switch cameras while the typing routine is still running. The house fires are lit by a
 * separate call.
 */
#include "frontend/StoryScript.hpp"

#include "frontend/TypedText.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TypingClock.hpp"

StoryScript* StoryScript::instance = nullptr;

namespace {
void setShown(const ef::Ref<ef::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
// A letter a tenth; a breath at the end of each of the first two sentences.
float storyPause(std::size_t step) { return step == 26 || step == 60 ? 0.9f : 0.1f; }
}  // namespace

void StoryScript::start() {
    // No check for an earlier one: the newest story is the one that clicks.
    instance = this;
    // startStory has to be set before start() runs; this class does not look at it again.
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
    // The long pauses at steps 26 and 60 fit one particular text, so they need to change along
    // with storyText.
    ef::TypingClock clock(TypedText::length(storyText), storyPause, ef::Time::time());
    for (;;) {
        if (clock.catchUp(ef::Time::time())) {
            // The text is rebuilt from the clock's count, so a pass that comes several letters
            // late still shows the right text, with a single click.
            if (stroyTextObject) stroyTextObject->text = TypedText::prefix(storyText, clock.shown());
            keyClickSound();
        }
        // Tested after the text is set, so the last letter is on screen before the loop ends.
        if (clock.finished()) break;
        co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
    }
    clock.hold(2.0f);
    co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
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
