/*
 * Brings a run up in a fixed order and takes it down again. prepare() loads the settings, points
 * the data path at the chosen folder and only then opens the preferences from that path; start()
 * builds the engine and loads the first scene. frame() uses the engine unchecked, so start() must
 * have run before it. The destructor goes through shutdown(), so calling that by hand is optional.
 */
#include "app/GameRuntime.hpp"

#include <filesystem>
#include <system_error>

#include "match/GameUI.hpp"
#include "match/SceneIndices.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpPollSystem.hpp"
#include "platform/net/Network.hpp"
#include "platform/physics/PointerColliderSystem.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/sounds/GameSounds.hpp"

std::unique_ptr<GameRuntime> GameRuntime::create(const CliOptions& o, std::string& error) {
    std::unique_ptr<GameRuntime> rt = prepare(o, error);
    if (rt) rt->start();
    return rt;
}

std::unique_ptr<GameRuntime> GameRuntime::prepare(const CliOptions& o, std::string& error) {
    ef::Settings::resetToBuiltIn();
    const ef::Settings::LoadResult settings =
        o.settingsFile.empty() ? ef::Settings::loadDefaultFile() : ef::Settings::loadFile(o.settingsFile);
    if (!settings.ok) {
        error = settings.error;
        return nullptr;
    }
    if (!o.dataDir.empty()) {
        // A data folder that is not one would save nothing all run without a word.
        std::error_code ec;
        // A path that does not exist yet passes this test and is created below.
        if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
            error = "--data-dir " + o.dataDir + ": not a folder";
            return nullptr;
        }
        std::filesystem::create_directories(o.dataDir, ec);
        if (!std::filesystem::is_directory(o.dataDir, ec)) {
            error = "--data-dir " + o.dataDir + ": the folder cannot be created (" +
                    (ec ? ec.message() : std::string("unknown")) + ")";
            return nullptr;
        }
        ef::DataPath::set(o.dataDir);
    }
    ef::HttpClient::applySettings();
    ef::PreferencesStore::open(ef::DataPath::get());
    // Left unset, the option forces nothing; set, it forces an answer either way.
    if (o.online) {
        ef::Network::forceReachability(*o.online ? ef::Reachability::ReachableViaLocalArea
                                                 : ef::Reachability::NotReachable);
    }
    ef::Random::seed(o.seed);

    // make_unique cannot reach the private constructor.
    std::unique_ptr<GameRuntime> rt(new GameRuntime());
    rt->qaLives_ = o.lives;
    rt->firstScene_ = o.scene;
    return rt;
}

void GameRuntime::start() {
    // A second call would otherwise replace the running engine and load the first scene again.
    if (engine_) return;
    engine_ = std::make_unique<ef::Engine>();
    engine_->system<ef::HttpPollSystem>();
    engine_->system<ef::PointerColliderSystem>();
    registerBuildList(engine_->scenes());
    engine_->scenes().loadNow(firstScene_.value_or(SceneIndex::Menu));
}

void GameRuntime::frame(float realDt) {
    engine_->frame(realDt);
    // Comes after the engine's frame, so a count set during it is replaced before the next one.
    if (qaLives_ >= 0) applyQaLives();
}

void GameRuntime::applyQaLives() {
    if (qaLives_ < 0) return;
    GameUI* ui = GameUI::instance;
    // Any count other than 1000000000 is left alone and looked at again on the next call.
    // livesGivenTo_ keeps the same GameUI from being given lives twice, even if its count returns
    // to that value.
    if (!ui || livesGivenTo_.get() == ui || ui->totalLifes != 1000000000) return;
    ui->totalLifes = qaLives_;
    livesGivenTo_ = ui;
}

void GameRuntime::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    engine_.reset();  // components hear onDestroy while the store is still open
    ef::PreferencesStore::shared().save();
    ef::PreferencesStore::shared().close();
}

GameRuntime::~GameRuntime() { shutdown(); }
