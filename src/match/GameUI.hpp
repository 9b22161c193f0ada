#pragma once
#include <string>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace ef

// The match HUD: score and "+N" pop-up, lives (which double as bullets), the shot status text,
// the end-of-shot life check, the revive offer and the game-over screen with the best score.
class GameUI : public ef::ComponentOf<GameUI> {
  public:
    ef::Ref<ef::Text> scoreDisplay;
    ef::Ref<ef::Text> scoreText;
    int score = 0;
    ef::Ref<ef::Text> highScoreText;
    static GameUI* instance;
    ef::Ref<ef::SceneObject> gameOverPanel;
    ef::Ref<ef::SceneObject> pausePanel;
    int totalLifes = 3;
    ef::Ref<ef::SceneObject> gun;
    ef::Ref<ef::SceneObject> lifeImages;
    bool gameOver = false;
    ef::Ref<ef::SceneObject> shootText;
    std::vector<std::string> shootSuccessText;
    std::vector<std::string> shootFailText;
    bool hitted = false;
    ef::Ref<ef::SceneObject> fireButton;
    ef::Ref<ef::SceneObject> zoomButton;
    ef::Ref<ef::SceneObject> zoomBackground;
    ef::Ref<ef::Image> dangerBar;
    ef::Ref<ef::SceneObject> dangerIcon;
    ef::Ref<ef::SceneObject> fpsCamera;
    ef::Ref<ef::Text> CurrentscoreText;
    ef::Ref<ef::Text> BestScoreText;
    ef::Ref<ef::SceneObject> scoreAnimObject;
    ef::Ref<ef::SceneObject> pauseButton;
    ef::Ref<ef::SceneObject> scoreBoard;
    bool HideOverLap = false;
    ef::Ref<ef::SceneObject> RevivePanelHide;
    ef::Ref<ef::Button> newGameButton;
    // What the game-over screen hides of the rooms above the match, handed over by the scene:
    // the touch controls' zoom overlay (hidden at once and again on the tick after), and the
    // rest hidden on the tick after (the rifle's scope overlay, the spawner's blinking help).
    ef::Ref<ef::SceneObject> zoomOverlay;
    std::vector<ef::Ref<ef::SceneObject>> gameOverHides;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void increaseScore(int sc);
    void displayScore();
    int checkHighScoreHunt(int sc);
    void loseLife();
    void checkGameOver();
    void showReviveoption();
    void showGameOver();
    void EndtheGame();
    void displayGameoverScore();
    void increseLife(int li);
    void manageLifeImages();
    void selectShootSuccessText();
    void selectShootFailText();
    void gameOverHidingThings();
    void resumeGameplay();
    void UnhideObjects();
    void homeButtonClick();
    void replayButtonClick();
    void moreGamesButtonClicked();
    void newGameButtonClick(const ef::Ref<ef::Button>& button);

  private:
    void showShootText(const std::vector<std::string>& texts);
    ef::Routine hideShootStatusText();
};
