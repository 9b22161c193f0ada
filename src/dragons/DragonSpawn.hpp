#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class ParticleEmitter;
class Image;
class Text;
struct Material;
}  // namespace ef

// The spawner of the game scene: keeps up to four flying dragons on the five flight paths
// (seats 1-5), moves a dragon that finished its path to another one, counts kills and sends
// the attack waves (attack seats 1-3), the first one on a device as the attack movie.
class DragonSpawn : public ef::ComponentOf<DragonSpawn> {
  public:
    using Path = std::vector<ef::Ref<ef::SceneObject>>;

    ef::Ref<ef::SceneObject> actionCam;
    static DragonSpawn* instance;
    std::vector<ef::Ref<ef::SceneObject>> totalDragons;
    std::vector<ef::Ref<ef::SceneObject>> totalAttackDragons;
    ef::Ref<ef::SceneObject> smallDragon;
    ef::Ref<ef::SceneObject> attackDragon;
    Path path1;
    Path path2;
    Path path3;
    Path path4;
    Path path5;
    Path nAttackPath;
    Path gAttackPath;
    Path landingPath;
    Path gAttackPath1;
    Path gAttackPath2;
    std::vector<ef::Vector3> dragoncreatePosition;
    ef::Vector3 attackDragonCreatePosition{0};
    std::vector<int> availableSeats;
    std::vector<int> availableAttackSeats;
    std::vector<std::shared_ptr<ef::Material>> dragonMaterials;
    ef::Ref<ef::ParticleEmitter> playerBurining;
    ef::Ref<ef::Image> dragonFill;
    float dragonFillSpeed = 2;
    bool goldAttack = false;
    ef::Ref<ef::SceneObject> attackCamera;
    ef::Vector3 attackMovieCreatePosition{0};
    ef::Ref<ef::SceneObject> gun;
    ef::Ref<ef::SceneObject> helpPanel;
    std::string helpText;
    ef::Ref<ef::Text> helpTextObect;
    ef::Ref<ef::SceneObject> helpTextBlinking;
    int dragonCount = 0;

    // --- flying half ---
    ef::Routine startSpawnning();
    int getFreeSeat() const;
    const Path& getPath(int seat) const;  // empty for a seat outside 1-5
    void changeDragonMaterial(ef::SceneObject& dragon);
    ef::Routine resettingDragonPath(ef::Ref<ef::SceneObject> dragon, int releaseSeat);
    void dragonReset(ef::SceneObject& dragon, int releaseSeat);

    // --- attack half ---
    void increaseDragonCount();
    void manageAttackDragon();
    void spawnAttackDragon();
    void showingHelp();
    ef::Routine AnimateText();
    void attackAnimationStart();
    ef::Routine createAttackDragons(int no);
    int getFreeAttackSeat() const;
    Path getAttackPath(int seat) const;  // empty for a seat outside 1-3
    void playerFireActive();
    void playerFireDeactive();
    void resetAttack();

    void awake() override;
    void onDestroy() override;

  private:
    void spawnFlyingDragon();
    void sendAttackDragon(int seat, bool twoDragonWave);
};
