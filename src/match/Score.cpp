/*
 * Answers the pop-up's "increaseScore" message by refreshing the HUD's score text and then hiding
 * the pop-up; other messages are reported as not handled.
 */
#include "match/Score.hpp"

#include "match/GameUI.hpp"
#include "platform/scene/SceneObject.hpp"

void Score::increaseScore() {
    if (GameUI::instance) GameUI::instance->displayScore();
    object().setActive(false);
}

bool Score::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name != "increaseScore") return false;
    increaseScore();
    return true;
}
