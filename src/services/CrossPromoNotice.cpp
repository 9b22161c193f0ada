/*
 * Picks the indicator's words and keeps the loading words up for their least time. say() shows a
 * reason at once or parks it in `pending_`, and update() shows the parked one when the time is up.
 */
#include "services/CrossPromoNotice.hpp"

#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "services/ShowCrossPromoGames.hpp"

const std::string& CrossPromoNotice::textFor(Reason reason) const {
    switch (reason) {
        case Reason::offline:
            return offlineText;
        case Reason::failed:
            return failedText;
        case Reason::loading:
            break;
    }
    return loadingText;
}

void CrossPromoNotice::say(Reason reason) {
    // The latest call wins: a parked failure must not overwrite a newer reason. Loading shown at
    // 10.0 and a failure at 10.2 means the failure appears from 10.6.
    pending_.reset();
    if (reason != Reason::loading && reason_ == Reason::loading && loadingSince_ >= 0 &&
        ef::Time::unscaledTime() - loadingSince_ < kLeastLoadingSeconds) {
        pending_ = reason;
        return;
    }
    show(reason);
}

void CrossPromoNotice::update() {
    if (pending_ && ef::Time::unscaledTime() - loadingSince_ >= kLeastLoadingSeconds) {
        const Reason reason = *pending_;
        pending_.reset();
        show(reason);
    }
}

void CrossPromoNotice::show(Reason reason) {
    // Repeating the loading reason does not restart the clock. The negative start value marks
    // loading words never yet shown, since `reason_` already begins as loading.
    if (reason == Reason::loading && (reason_ != Reason::loading || loadingSince_ < 0))
        loadingSince_ = ef::Time::unscaledTime();
    reason_ = reason;
    if (auto* text = object().getComponent<ef::Text>()) text->text = textFor(reason);
    // While the games are on their way a tap has nothing to ask for and passes through.
    if (auto* button = object().getComponent<ef::Button>()) button->setEnabled(reason != Reason::loading);
}

void CrossPromoNotice::retry() {
    if (reason_ != Reason::loading && panel) panel->open();
}
