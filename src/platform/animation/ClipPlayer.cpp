/*
 * Plays clips by name on top of a mixer that knows them only by channel number. Calls that start a
 * clip look the name up, drop any queued clip and pending automatic start, and hand the channel to
 * the mixer. evaluate() then does the frame's work in a fixed order: the automatic start, the
 * mixer's advance, and last the queued clip if nothing plays any more. Enabling and disabling add
 * the player to the animation system and remove it.
 */
#include "platform/animation/ClipPlayer.hpp"

#include <string>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

// Link copies nothing, so a copy belongs to no system until its own onEnable(), while its clips,
// mixer and queue come along.
ClipPlayer::ClipPlayer(const ClipPlayer& o) = default;

ClipPlayer::~ClipPlayer() {
    if (link_.system) link_.system->remove(*this);
}

int ClipPlayer::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

// Returns -1 after logging. Callers leave before touching the queue or the mixer, so an unknown
// name does not disturb what is playing.
int ClipPlayer::require(std::string_view name, const char* what) const {
    const int i = indexOf(name);
    if (i < 0) {
        Log::write(std::string("ClipPlayer on ") + object().name + ": cannot " + what + " \"" +
                   std::string(name) + "\", no such clip");
    }
    return i;
}

void ClipPlayer::addClip(AnimationClipPtr c) {
    if (!c) {
        Log::write("ClipPlayer on " + object().name + ": empty clip not added");
        return;
    }
    // Copied out first, because the call below moves from c.
    std::string name = c->name;
    addClip(std::move(c), std::move(name));
}

void ClipPlayer::addClip(AnimationClipPtr c, std::string name) {
    const int i = indexOf(name);
    if (i >= 0) {
        mixer_.setClip(static_cast<std::size_t>(i), c);
    } else {
        // The mixer and names_ grow together, which keeps a name's index equal to its channel
        // number. Replacing a clip above keeps its channel.
        mixer_.add(std::move(c));
        names_.push_back(name);
    }
    if (defaultClip.empty()) defaultClip = std::move(name);
}

AnimationClipPtr ClipPlayer::clip(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : mixer_.channel(static_cast<std::size_t>(i)).clip;
}

bool ClipPlayer::hasClip(std::string_view name) const { return indexOf(name) >= 0; }

bool ClipPlayer::play() {
    if (defaultClip.empty()) return false;
    const int i = require(defaultClip, "play");
    if (i < 0) return false;
    queued_ = -1;
    autoPlayPending_ = false;
    const auto idx = static_cast<std::size_t>(i);
    const auto& ch = mixer_.channel(idx);
    // A clip that has ended still counts as current here, so asking every frame does not start it
    // again.
    if ((ch.playing || ch.ended) && !mixer_.fadingOut(idx)) return true;
    mixer_.crossFade(idx, 0, false);
    return true;
}

bool ClipPlayer::play(std::string_view name) {
    const int i = require(name, "play");
    if (i < 0) return false;
    queued_ = -1;
    autoPlayPending_ = false;
    const auto idx = static_cast<std::size_t>(i);
    // The ended flag makes a finished clip start over, while one still playing goes on from where
    // it is.
    mixer_.crossFade(idx, 0, mixer_.channel(idx).ended);
    return true;
}

bool ClipPlayer::crossFade(std::string_view name, float fadeLength) {
    const int i = require(name, "cross-fade to");
    if (i < 0) return false;
    queued_ = -1;
    autoPlayPending_ = false;
    const auto idx = static_cast<std::size_t>(i);
    mixer_.crossFade(idx, fadeLength, mixer_.channel(idx).ended);
    return true;
}

bool ClipPlayer::playQueued(std::string_view name) {
    const int i = require(name, "queue");
    if (i < 0) return false;
    if (!mixer_.anyPlaying()) return play(name);
    // There is one slot: queueing a second clip replaces the first.
    queued_ = i;
    return true;
}

void ClipPlayer::stop() {
    mixer_.stopAll();
    queued_ = -1;
    autoPlayPending_ = false;
}

void ClipPlayer::stop(std::string_view name) {
    const int i = indexOf(name);
    if (i >= 0) mixer_.stop(static_cast<std::size_t>(i));
    // Stopping another clip leaves the queue alone, so the queued clip can start at the next
    // evaluate(); stop() without a name drops it.
    if (i == queued_) queued_ = -1;
}

bool ClipPlayer::isPlaying() const { return mixer_.anyPlaying(); }

bool ClipPlayer::isPlaying(std::string_view name) const {
    const int i = indexOf(name);
    return i >= 0 && mixer_.channel(static_cast<std::size_t>(i)).playing;
}

float ClipPlayer::normalizedTime(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 0.0f : mixer_.normalizedTime(static_cast<std::size_t>(i));
}

void ClipPlayer::setNormalizedTime(std::string_view name, float t) {
    const int i = indexOf(name);
    if (i >= 0) mixer_.setNormalizedTime(static_cast<std::size_t>(i), t);
}

float ClipPlayer::speed(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 1.0f : mixer_.channel(static_cast<std::size_t>(i)).speed;
}

void ClipPlayer::setSpeed(std::string_view name, float s) {
    const int i = indexOf(name);
    if (i >= 0) mixer_.channel(static_cast<std::size_t>(i)).speed = s;
}

float ClipPlayer::weight(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 0.0f : mixer_.channel(static_cast<std::size_t>(i)).weight;
}

void ClipPlayer::evaluate(float dt) {
    if (autoPlayPending_) {
        // Cleared before the checks, so there is one attempt per enable, even when defaultClip is
        // not there yet.
        autoPlayPending_ = false;
        if (playAutomatically && !mixer_.anyPlaying() && hasClip(defaultClip)) play(defaultClip);
    }
    // Events sent during the advance run component code that may destroy this player. The Ref
    // shows whether it is still there before any member is read again.
    const Ref<Object> self(this);
    mixer_.advance(dt, object(), self);
    if (!self) return;
    if (queued_ >= 0 && !mixer_.anyPlaying()) {
        const std::string name = names_[static_cast<std::size_t>(queued_)];
        // play() resets queued_, so the queued clip starts once.
        play(name);
    }
}

void ClipPlayer::onEnable() {
    if (AnimationSystem* s = AnimationSystem::current()) s->add(*this);
    autoPlayPending_ = true;
}

void ClipPlayer::onDisable() {
    if (link_.system) link_.system->remove(*this);
}

}  // namespace ef
