/*
 * Walks a hero along his path and chooses by his object's name what happens on arrival: "Mainhero"
 * activates the golden dragon and repeats his attack clip, while the others stop their animation
 * and switch the camera animators. The attack loop runs until LoadingDragon calls heroDying(),
 * which sets isDead. That also starts afterDead(), which sets off the village fires, shows the
 * loading panel and sends the dragon on its way.
 */
#include "frontend/BarbarianLoading.hpp"

#include "frontend/LoadingDragon.hpp"
#include "frontend/StoryScript.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"

void BarbarianLoading::awake() {
    beginPath();
    heroAnimation = getComponent<ef::ClipPlayer>();
    actionCameraAnimator = actionCamera ? actionCamera->getComponent<ef::Animator>() : nullptr;
}

void BarbarianLoading::update() { followPath(); }

bool BarbarianLoading::onMessage(std::string_view name, const ef::MessageArg& arg) {
    // The story's timeline names the clip the hero is to take up.
    if (name == "hero") {
        if (const auto* clipName = std::get_if<std::string>(&arg)) hero(*clipName);
        // A "hero" message counts as handled even when its argument is not a string.
        return true;
    }
    return false;
}

void BarbarianLoading::endOfPath() {
    stopMoving = true;
    stopRotating = true;
    currentTarget = nullptr;
    if (object().name == "Mainhero") {
        if (goldenDragon) goldenDragon->setActive(true);
        startRoutine(playeHeroAnimation(heroAttackClip));
    } else {
        if (heroAnimation) heroAnimation->stop();
        playClip1();
    }
}

void BarbarianLoading::playClip1() {
    ef::Log::write("yes");
    if (actionCameraAnimator) actionCameraAnimator->setInteger("State", 1);
    if (object().name == "Hero1" && canvasAnimator) canvasAnimator->setInteger("State", 1);
}

// Once dead the hero stays down: no pose but the dead one is taken up again.
void BarbarianLoading::hero(const std::string& clp) {
    // The attack loop tests isDead once in four seconds, so its second hero(name) can come after
    // the death and is refused here. The dead clip has to pass, because heroDying() sets isDead
    // before asking for it.
    if (isDead && (!heroDeadClip || clp != heroDeadClip->name)) return;
    if (heroAnimation) heroAnimation->crossFade(clp, kCrossFade);
}

ef::Routine BarbarianLoading::playeHeroAnimation(std::shared_ptr<const ef::AnimationClip> clp) {
    makeHeySound();
    const std::string name = clp ? clp->name : std::string();
    // Repeats the attack pose until the dragon's breath has done its work.
    while (!isDead) {
        hero(name);
        co_await ef::waitSeconds(2.0f);
        hero(name);
        co_await ef::waitSeconds(2.0f);
    }
}

void BarbarianLoading::heroDying() {
    // This also breaks a cycle: afterDead() calls movieCompleted(), which for the golden dragon
    // runs stopBreathFire() and so can call heroDying() on this hero again. Without the return,
    // the death would start over every two seconds.
    if (isDead) return;
    isDead = true;
    makeDeadSound();
    if (heroDeadClip) hero(heroDeadClip->name);
    startRoutine(afterDead());
}

ef::Routine BarbarianLoading::afterDead() {
    ef::Log::write("After Dead");
    co_await ef::waitSeconds(2.0f);
    if (StoryScript::instance != nullptr) StoryScript::instance->starthouseFires();
    if (loadingPanel) loadingPanel->setActive(true);
    if (loadingCamera)
        if (auto* animator = loadingCamera->getComponent<ef::Animator>()) animator->setInteger("State", 1);
    if (goldenDragon)
        if (auto* dragon = goldenDragon->getComponent<LoadingDragon>()) dragon->movieCompleted();
}

void BarbarianLoading::makeHeySound() {
    if (!heroAS) return;
    heroAS->clip = heyClip;
    heroAS->play();
}

void BarbarianLoading::makeDeadSound() {
    if (!heroAS) return;
    heroAS->clip = deadClip;
    heroAS->play();
}
