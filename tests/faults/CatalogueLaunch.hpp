#pragma once
// One launch of the game's catalogue, as the menu has it: the catalogue singleton and its panel,
// open, stepped frame by frame until its downloads are over.
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/Engine.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpPollSystem.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "services/CrossPromotionAds.hpp"

namespace faults {

struct LaunchResult {
    int buttons = 0;       // game buttons on the panel at the end
    long long frames = 0;  // frames the launch ran
    bool settled = false;  // the downloads ended before the deadline
};

// The data folder is `dataDir` (preferences in it too). Runs until no download has been in
// flight for a few frames after the first second, or `wallSeconds` pass.
inline LaunchResult launchCatalogue(const std::filesystem::path& dataDir, double wallSeconds = 20) {
    ef::DataPath::set(dataDir);
    ef::PreferencesStore::open(dataDir);
    LaunchResult r;
    {
        ef::Engine engine;
        engine.system<ef::HttpPollSystem>();
        engine.scenes().addToBuildList("Promo", [](ef::Scene& scene) {
            scene.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
            ef::SceneObject& canvas = scene.createObject("PromoCanvas");
            canvas.addComponent<ef::Canvas>();
            canvas.addComponent<ef::RectTransform>().stretch();
            buildCrossPromoPanel(scene, canvas, {0.5f, 0.5f}, {0, 0});
        });
        engine.scenes().loadNow(0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        int idle = 0;
        while (std::chrono::steady_clock::now() < until) {
            engine.frame(1.0f / 60.0f);
            ++r.frames;
            idle = ef::HttpClient::activeCount() == 0 ? idle + 1 : 0;
            if (r.frames > 60 && idle >= 5) {
                r.settled = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (ef::SceneObject* o : engine.scenes().active().findAllWithTag(CrossPromotionAds::kButtonTag))
            if (o->isLive() && !o->destroyRequested()) ++r.buttons;
    }
    ef::PreferencesStore::shared().close();
    return r;
}

}  // namespace faults
