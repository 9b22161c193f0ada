/*
 * Keeps the match's score and lives and moves the screen from play to the revive offer and the
 * game-over panel. checkGameOver settles each shot: it uses up the hit flag or takes a life, and
 * at zero lives it may open the revive panel. From there resumeGameplay gives a life back, while
 * EndtheGame declines the offer and calls showGameOver. showGameOver hides part of the HUD at once
 * and sets HideOverLap, which the next update consumes to hide the rest.
 */
#include "match/GameUI.hpp"

#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "match/ReviveOffer.hpp"
#include "match/SceneIndices.hpp"
#include "match/SceneShow.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/TimeScaleOwner.hpp"
#include "platform/ui/Text.hpp"

using SceneShow::hide;
using SceneShow::show;
using SceneShow::shown;

GameUI* GameUI::instance = nullptr;

namespace {

void setText(const ef::Ref<ef::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// The life icon at `i` of the row; null when the row has fewer children.
ef::SceneObject* lifeIcon(const ef::Ref<ef::SceneObject>& row, std::size_t i) {
    if (!row || row->children().size() <= i) return nullptr;
    return row->children()[i];
}

// A row with fewer icons than the index asks for is left as it is.
void setIconShown(const ef::Ref<ef::SceneObject>& row, std::size_t i, bool on) {
    if (auto* icon = lifeIcon(row, i)) icon->setActive(on);
}

}  // namespace

void GameUI::awake() {
    gameOver = false;
    instance = this;
}

void GameUI::onDestroy() {
    // Clears the pointer only if it still names this object, so a HUD that has already registered
    // itself in awake is not lost when an older one goes.
    if (instance == this) instance = nullptr;
}

// Adds to the score but leaves scoreText alone; displayScore writes it, called by the pop-up's
// Score component. With a score of 40 and sc of 10, the pop-up reads "+10" and score becomes 50
// while scoreText still shows 40.
void GameUI::increaseScore(int sc) {
    if (scoreAnimObject) {
        if (auto* t = scoreAnimObject->getComponent<ef::Text>()) t->text = "+" + std::to_string(sc);
        scoreAnimObject->setActive(true);
        if (auto* a = scoreAnimObject->getComponent<ef::Animator>()) a->setTrigger("Set");
    }
    selectShootSuccessText();
    score += sc;
}

void GameUI::displayScore() { setText(scoreText, std::to_string(score)); }

// Returns the larger of sc and the stored best, and writes only when the best is beaten. With 120
// stored, 90 returns 120 and 150 is saved and returned.
int GameUI::checkHighScoreHunt(int sc) {
    const int best = ef::Prefs::getInt(PrefKeys::HH);
    if (best >= sc) return best;
    ef::Prefs::setInt(PrefKeys::HH, sc);
    return sc;
}

void GameUI::loseLife() {
    // The count must drop before manageLifeImages runs, because the icons are drawn from it: going
    // from 3 to 2 hides the third icon.
    totalLifes -= 1;
    selectShootFailText();
    manageLifeImages();
    startRoutine(hideShootStatusText());
}

ef::Routine GameUI::hideShootStatusText() {
    co_await ef::waitSeconds(0.2f);
    hide(shootText);
}

void GameUI::checkGameOver() {
    if (shown(pausePanel) && GameManager::instance) GameManager::instance->pauseButtonClicked();
    // A hit pays for one shot: the flag is cleared here, so the next shot costs a life unless
    // hitted is set again.
    if (hitted) {
        hitted = false;
        return;
    }
    loseLife();
    // Tests for exactly zero, so a count already below zero does not open the offer again.
    if (totalLifes != 0) return;
    ef::Log::write("Lifes Over..");
    // In the second game scene running out of lives opens no panel from here.
    if (ef::SceneManager::activeSceneIndex() != SceneIndex::SecondGame) {
        showReviveoption();
        ef::Log::write("Lifes Over..Game over");
    }
}

void GameUI::showReviveoption() {
    if (GameManager::instance) show(GameManager::instance->RevivePanel);
}

void GameUI::showGameOver() {
    HideOverLap = true;
    // The list holds addresses, so the references are not copied just to be hidden.
    for (const auto* o : {&zoomButton, &zoomBackground, &fireButton, &gun, &pauseButton, &scoreBoard})
        hide(*o);
    hide(zoomOverlay);
    ef::TimeScaleOwner::fullSpeed();
    gameOver = true;
    show(gameOverPanel);
    if (SoundManager::instance) SoundManager::instance->makeGameOverSound();
    displayGameoverScore();
}

void GameUI::displayGameoverScore() {
    setText(CurrentscoreText, std::to_string(score));
    // Showing the best score is also what saves it. After a record, both texts show the same
    // number.
    setText(BestScoreText, std::to_string(checkHighScoreHunt(score)));
}

void GameUI::update() {
    if (!HideOverLap) return;
    // Cleared first, so one showGameOver causes one pass of hiding.
    HideOverLap = false;
    gameOverHidingThings();
    if (shown(RevivePanelHide)) hide(RevivePanelHide);
    if (shown(pausePanel)) hide(pausePanel);
    ef::Log::write("inside condition.....");
}

void GameUI::gameOverHidingThings() {
    hide(zoomOverlay);
    hide(zoomBackground);
    if (GameManager::instance) {
        hide(GameManager::instance->lifesImages);
        hide(GameManager::instance->dangerIcon);
    }
    for (const auto& o : gameOverHides) hide(o);
}

void GameUI::EndtheGame() {
    // The offer is turned down before the game-over screen goes up; with no service present this
    // step is skipped.
    if (ReviveOffer::current) ReviveOffer::current->declineRevive();
    if (shown(pausePanel)) hide(pausePanel);
    showGameOver();
}

// Changes only the count; the icons follow when manageLifeImages next runs.
void GameUI::increseLife(int li) { totalLifes += li; }

void GameUI::manageLifeImages() {
    // At zero the whole row is hidden; from 1 to 3 the icons below the count are shown, so 2 shows
    // icons 0 and 1 and hides 2. This does not show a hidden row again, which UnhideObjects does.
    switch (totalLifes) {
        case 0:
            hide(lifeImages);
            break;
        case 1:
        case 2:
        case 3:
            for (int i = 0; i < 3; ++i) setIconShown(lifeImages, static_cast<std::size_t>(i), i < totalLifes);
            break;
        // Counts above three or below zero leave the icons as they stand.
        default:
            break;
    }
}

void GameUI::showShootText(const std::vector<std::string>& texts) {
    // Every entry can be drawn; a scene that gave no text shows none.
    if (texts.empty()) return;
    show(shootText);
    if (!shootText) return;
    // The index is used unchecked, so the upper bound has to be exclusive: three texts need an
    // index from 0 to 2.
    const int i = ef::Random::range(0, static_cast<int>(texts.size()));
    if (auto* t = shootText->getComponent<ef::Text>()) t->text = texts[static_cast<std::size_t>(i)];
}

void GameUI::selectShootSuccessText() { showShootText(shootSuccessText); }

void GameUI::selectShootFailText() { showShootText(shootFailText); }

void GameUI::resumeGameplay() {
    gameOver = false;
    UnhideObjects();
}

void GameUI::UnhideObjects() {
    // Each call adds a life, so it should run once per revive. The icons are set for a single
    // life, which matches a count that had reached zero.
    totalLifes += 1;
    show(lifeImages);
    setIconShown(lifeImages, 0, true);
    setIconShown(lifeImages, 1, false);
    setIconShown(lifeImages, 2, false);
    for (const auto* o : {&zoomButton, &fireButton, &gun, &lifeImages, &zoomBackground}) show(*o);
    ef::Log::write("Unhideobjects.......");
}

void GameUI::homeButtonClick() {
    ef::Log::write("Setting the Old Hzap");
    // Written before the scene change, so the menu finds the flag when it loads.
    ef::Prefs::setInt(PrefKeys::OldHzap, 1);
    ef::SceneManager::loadScene(SceneIndex::Menu);
}

void GameUI::replayButtonClick() { ef::SceneManager::loadScene(ef::SceneManager::activeSceneName()); }

void GameUI::moreGamesButtonClicked() { ef::Log::write("Yes its Clicked"); }

void GameUI::newGameButtonClick(const ef::Ref<ef::Button>& /*button*/) {}
