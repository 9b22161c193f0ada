/*
 * Keeps the sky stocked with flying dragons and launches the attacks. A routine started in awake
 * adds flying dragons one at a time, while manageAttackDragon starts an attack once enough kills
 * are counted. Both halves work alike: they write seat and path into a template object, clone it
 * and list the clone. The seat lists hold the free seats only; a seat is taken out when handed to
 * a dragon and is put back by the dragon's death or a path change.
 */
#include "dragons/DragonSpawn.hpp"

#include <algorithm>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TypingClock.hpp"

// Null before awake and after the spawner is destroyed, so the dragons test it before use.
DragonSpawn* DragonSpawn::instance = nullptr;

namespace {

void removeFirst(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

bool gameIsOver() { return GameUI::instance && GameUI::instance->gameOver; }

}  // namespace

void DragonSpawn::awake() {
    // 0 means the attack movie has not been started yet; spawnAttackDragon stores 1 when it starts
    // it.
    if (!ef::Prefs::hasKey(PrefKeys::ATM)) ef::Prefs::setInt(PrefKeys::ATM, 0);
    startRoutine(startSpawnning());
    instance = this;
}

void DragonSpawn::onDestroy() {
    // Clears only its own entry, so a spawner that has since taken over stays registered.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- flying half

ef::Routine DragonSpawn::startSpawnning() {
    for (;;) {
        if (gameIsOver()) break;
        // Dead dragons drop out of the list on their own; forget any whose object is gone.
        std::erase_if(totalDragons, [](const ef::Ref<ef::SceneObject>& r) { return !r; });
        // At most four dragons for five seats leaves a seat free for a dragon that changes path.
        if (totalDragons.size() < 4) {
            co_await ef::waitSeconds(5);
            spawnFlyingDragon();
        }
        co_await ef::nextFrame();
    }
    co_await ef::nextFrame();
}

void DragonSpawn::spawnFlyingDragon() {
    auto* mover = smallDragon ? smallDragon->getComponent<DragonMoving>() : nullptr;
    if (!mover) return;
    if (availableSeats.empty()) {
        ef::Log::write("DragonSpawn: no free seat for a new dragon");
        return;
    }
    const int seat = getFreeSeat();
    // Written to the template before cloning, so that the clone begins with its seat and path.
    mover->seat = seat;
    mover->path = getPath(seat);
    removeFirst(availableSeats, seat);
    // The second child carries the renderer to recolour, hence the need for more than one child.
    if (smallDragon->children().size() > 1) changeDragonMaterial(*smallDragon->children()[1]);
    ef::SceneObject& clone = ef::instantiate(*smallDragon);
    totalDragons.emplace_back(clone);
    if (!dragoncreatePosition.empty()) {
        // The upper bound is exclusive: with three positions i is 0, 1 or 2.
        const int i = ef::Random::range(0, static_cast<int>(dragoncreatePosition.size()));
        clone.transform().setPosition(dragoncreatePosition[static_cast<std::size_t>(i)]);
    }
}

int DragonSpawn::getFreeSeat() const {
    // 0 stands for no seat, and both path lookups answer it with an empty path.
    if (availableSeats.empty()) return 0;
    return availableSeats[static_cast<std::size_t>(
        ef::Random::range(0, static_cast<int>(availableSeats.size())))];
}

const DragonSpawn::Path& DragonSpawn::getPath(int seat) const {
    // Static because the function returns a reference, which must outlive the call.
    static const Path kNoPath;
    switch (seat) {
        case 1:
            return path1;
        case 2:
            return path2;
        case 3:
            return path3;
        case 4:
            return path4;
        case 5:
            return path5;
        default:
            return kNoPath;
    }
}

void DragonSpawn::changeDragonMaterial(ef::SceneObject& dragon) {
    if (dragonMaterials.empty()) return;
    auto* renderer = dragon.getComponent<ef::MeshRenderer>();
    const int i = ef::Random::range(0, static_cast<int>(dragonMaterials.size()));
    if (renderer) renderer->material = dragonMaterials[static_cast<std::size_t>(i)];
}

ef::Routine DragonSpawn::resettingDragonPath(ef::Ref<ef::SceneObject> dragon, int releaseSeat) {
    DragonMoving* mover = dragon ? dragon->getComponent<DragonMoving>() : nullptr;
    // A dragon that has taken its fatal hit keeps its death: no new path, and its seat was
    // already given back by the hit.
    if (mover && !mover->dying() && !mover->isDead) {
        // Switching off and on runs the dragon's onDisable and onEnable, which reset its state and
        // begin the path stored in between.
        mover->setEnabled(false);
        // Drawn before the old seat is released, so the dragon cannot get the same one again.
        // Releasing 2 with only 4 free draws 4; the list becomes 4, 2 and then just 2.
        const int newSeat = getFreeSeat();
        mover->path = getPath(newSeat);
        mover->seat = newSeat;
        availableSeats.push_back(releaseSeat);
        removeFirst(availableSeats, newSeat);
        mover->setEnabled(true);
    }
    co_await ef::nextFrame();
}

void DragonSpawn::dragonReset(ef::SceneObject& dragon, int releaseSeat) {
    // Passes a Ref, which the routine tests before using the dragon.
    startRoutine(resettingDragonPath(ef::Ref<ef::SceneObject>(dragon), releaseSeat));
}

// ---------------------------------------------------------------- attack half

void DragonSpawn::increaseDragonCount() {
    // Kills made while an attack dragon is listed do not count towards the next attack.
    if (totalAttackDragons.empty()) ++dragonCount;
}

void DragonSpawn::manageAttackDragon() {
    // The test is for exactly 3, so this has to run after each increase, before the count can pass
    // it.
    if (totalAttackDragons.empty() && dragonCount == 3) {
        goldAttack = true;
        dragonCount = 0;
        spawnAttackDragon();
    }
}

void DragonSpawn::spawnAttackDragon() {
    if (ef::Prefs::getInt(PrefKeys::ATM) != 0) {
        if (helpTextBlinking) helpTextBlinking->setActive(true);
        // Draws 0 or 1: 0 sends one dragon, 1 sends two.
        const int draw = ef::Random::range(0, 2);
        startRoutine(createAttackDragons(draw == 0 ? 1 : 2));
        return;
    }
    if (GameManager::instance) GameManager::instance->dragonMovie = true;
    showingHelp();
    // Stored as soon as the help starts, so every later attack is a plain wave even if the movie
    // is cut short.
    ef::Prefs::setInt(PrefKeys::ATM, 1);
}

void DragonSpawn::showingHelp() {
    if (helpPanel) helpPanel->setActive(true);
    startRoutine(AnimateText());
}

namespace {
float helpPause(std::size_t /*step*/) { return 0.1f; }
}  // namespace

ef::Routine DragonSpawn::AnimateText() {
    // A copy, so the text keeps the length the clock was built with even if helpText changes
    // during the typing.
    const std::string text = helpText;
    ef::TypingClock clock(text.size(), helpPause, ef::Time::time());
    for (;;) {
        if (clock.catchUp(ef::Time::time()) && helpTextObect)
            helpTextObect->text = text.substr(0, clock.shown());
        if (clock.finished()) break;
        co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
    }
    // Keeps the finished text up for 2 more seconds, before attackAnimationStart hides the panel.
    clock.hold(2.0f);
    co_await ef::waitSeconds(clock.untilNext(ef::Time::time()));
    attackAnimationStart();
    co_await ef::nextFrame();
}

void DragonSpawn::attackAnimationStart() {
    if (helpTextBlinking) helpTextBlinking->setActive(true);
    if (helpPanel) helpPanel->setActive(false);
    if (attackCamera) attackCamera->setActive(true);
    if (!attackDragon) return;
    auto* attack = attackDragon->getComponent<AttackDragon>();
    auto* landing = attackDragon->getComponent<AttackDragonLanding>();
    if (attack) {
        attack->path = gAttackPath;
        attack->dragonLife = 25;
        // The landing dragon takes no attack seat, so it must hand none back at its death.
        attack->seat = 0;
        // Off until AttackComplete enables it; otherwise both components would steer the same
        // transform.
        attack->setEnabled(false);
    }
    if (landing) {
        landing->setEnabled(true);
        landing->path = landingPath;
    }
    ef::SceneObject& clone = ef::instantiate(*attackDragon);
    totalAttackDragons.emplace_back(clone);
    clone.transform().setPosition(attackMovieCreatePosition);
}

// The second dragon draws its seat only after the 14 seconds, so it can use one freed in the
// meantime.
ef::Routine DragonSpawn::createAttackDragons(int no) {
    sendAttackDragon(getFreeAttackSeat(), no != 1);
    if (no != 1) {
        co_await ef::waitSeconds(14);
        sendAttackDragon(getFreeAttackSeat(), true);
    }
    co_await ef::nextFrame();
    co_await ef::nextFrame();
}

void DragonSpawn::sendAttackDragon(int seat, bool twoDragonWave) {
    if (!attackDragon) return;
    auto* attack = attackDragon->getComponent<AttackDragon>();
    if (attack) {
        attack->path = getAttackPath(seat);
        attack->seat = seat;
        // Sets both components, because the movie leaves the template with landing on and attack
        // off.
        attack->setEnabled(true);
    }
    if (auto* landing = attackDragon->getComponent<AttackDragonLanding>()) landing->setEnabled(false);
    removeFirst(availableAttackSeats, seat);
    ef::SceneObject& clone = ef::instantiate(*attackDragon);
    // Needed again for the second dragon: if the first has died by then, resetAttack has hidden
    // the text.
    if (twoDragonWave && helpTextBlinking) helpTextBlinking->setActive(true);
    totalAttackDragons.emplace_back(clone);
    // x runs from -240 down to -313: drawn over [-313, -239).
    const int x = ef::Random::range(-313, -239);
    const int z = ef::Random::range(30, 240);
    clone.transform().setPosition({static_cast<float>(x), 245.0f, static_cast<float>(z)});
}

int DragonSpawn::getFreeAttackSeat() const {
    // With no seat free the dragon gets 0 and an empty path, and setDragonDeath returns nothing
    // for it.
    if (availableAttackSeats.empty()) return 0;
    const std::vector<int> seats = availableAttackSeats;
    return seats[static_cast<std::size_t>(ef::Random::range(0, static_cast<int>(seats.size())))];
}

DragonSpawn::Path DragonSpawn::getAttackPath(int seat) const {
    switch (seat) {
        case 1:
            // The path names run one behind the seats: seat 2 flies gAttackPath1 and seat 3
            // gAttackPath2.
            return gAttackPath;
        case 2:
            return gAttackPath1;
        case 3:
            return gAttackPath2;
        default:
            return {};
    }
}

void DragonSpawn::playerFireActive() {
    if (playerBurining) playerBurining->emitting = true;
}

void DragonSpawn::playerFireDeactive() {
    if (playerBurining) playerBurining->emitting = false;
}

void DragonSpawn::resetAttack() {
    // Runs at the death of each attack dragon: the player's fire and goldAttack end at once, but
    // the blinking text stays until the last listed dragon is gone.
    playerFireDeactive();
    goldAttack = false;
    std::erase_if(totalAttackDragons, [](const ef::Ref<ef::SceneObject>& r) { return !r; });
    if (totalAttackDragons.empty() && helpTextBlinking) helpTextBlinking->setActive(false);
}
