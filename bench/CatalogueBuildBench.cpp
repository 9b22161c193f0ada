// Building the cross-promotion panel from the cache: eight games in the cached catalogue, their
// 96x96 icons in the cached bundle; each iteration opens the panel (old buttons go, a button
// per game is cloned with its icon decoded and its title set) and closes it again.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/net/Network.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "services/CrossPromotionAds.hpp"

namespace {

constexpr int kGames = 8;
constexpr int kIconSide = 96;

// Makes a PNG whose pixels depend on the seed, so the games get different images. Each byte wraps
// at 256: for i = 10 and seed = 1, 310 + 57 = 367 is stored as 111.
std::vector<std::uint8_t> icon(int seed) {
    std::vector<std::uint8_t> pixels(kIconSide * kIconSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 31 + seed * 57);
    std::vector<std::uint8_t> out;
    // The writer may hand over its output in several pieces, so the callback appends each one to
    // the vector passed as ctx.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, kIconSide, kIconSide, 4, pixels.data(), kIconSide * 4);
    return out;
}

// Writes the catalogue and the icon archive. Both JSON lists run in the same order, and entry i
// belongs with game<i>.png, so a change to one loop must be matched in the others.
void writeCache(const std::filesystem::path& data) {
    const auto resources = data / "Resources";
    std::filesystem::create_directories(resources);
    nlohmann::json j;
    j["Version"] = 4;
    for (int i = 0; i < kGames; ++i) {
        j["PackagesURL"].push_back({{"name", "com.larkmoor.game" + std::to_string(i)}});
        j["PackagesNAME"].push_back({{"name", "Game number " + std::to_string(i)}});
    }
    ef::FileAccess::writeFileAtomic(resources / "crosspromotion.json", j.dump());
    int error = 0;
    const auto bundle = resources / "crosspromotionbundle.assetpack";
    zip_t* archive = zip_open(bundle.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // Holds the PNG bytes until zip_close: libzip reads the buffers only then, and the 0 passed as
    // the last argument of zip_source_buffer leaves their ownership here.
    std::vector<std::vector<std::uint8_t>> icons;
    for (int i = 0; i < kGames; ++i) icons.push_back(icon(i));
    for (int i = 0; i < kGames; ++i) {
        zip_source_t* source = zip_source_buffer(archive, icons[static_cast<std::size_t>(i)].data(),
                                                 icons[static_cast<std::size_t>(i)].size(), 0);
        zip_file_add(archive, ("game" + std::to_string(i) + ".png").c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
}

// Fills a temporary cache, times opening and closing the panel, counts the buttons of one more
// opening, then undoes the global settings.
void CatalogueBuild(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ef-bench-XXXXXX").string();
    // mkdtemp replaces the six X's within pattern itself, so it needs a writable string, and each
    // run gets a directory of its own.
    const std::filesystem::path data = ::mkdtemp(pattern.data());
    writeCache(data);
    ef::DataPath::set(data);
    ef::PreferencesStore::resetShared();
    ef::Network::forceReachability(ef::Reachability::NotReachable);  // built from the cache
    std::size_t buttons = 0;
    {
        // The engine lives in this inner block so that it is destroyed before the data path is
        // reset and the directory deleted.
        ef::Engine engine;
        engine.scenes().addToBuildList("Promo", [](ef::Scene& scene) {
            scene.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
            ef::SceneObject& canvas = scene.createObject("PromoCanvas");
            canvas.addComponent<ef::Canvas>();
            canvas.addComponent<ef::RectTransform>().stretch();
            // Starts closed, so the first setActive(true) in the timed loop is a real opening like
            // the later ones.
            buildCrossPromoPanel(scene, canvas, {0.5f, 0.5f}, {0, 0}).setActive(false);
        });
        engine.scenes().loadNow(0);
        ef::SceneObject* panel = engine.scenes().active().findAny("CrossPromoPanel");
        // One frame before the loop keeps the scene's first-frame work out of the timing.
        engine.frame(1.0f / 60);
        for (auto _ : state) {
            panel->setActive(true);   // builds the buttons
            engine.frame(1.0f / 60);  // last build's buttons are removed at the end of the frame
            panel->setActive(false);
        }
        // Opened again with no frame after it, so the previous build's buttons may still be
        // waiting for removal. The count below therefore skips objects with a destroy request and
        // takes in only the newest set.
        panel->setActive(true);
        for (ef::SceneObject* o : engine.scenes().active().findAllWithTag(CrossPromotionAds::kButtonTag))
            buttons += o->isLive() && !o->destroyRequested() ? 1 : 0;
    }
    state.counters["buttons"] = static_cast<double>(buttons);
    // Reachability, data path and preferences are shared by the whole process, so they are put
    // back for the benchmarks that follow.
    ef::Network::forceReachability(std::nullopt);
    ef::DataPath::set({});
    ef::PreferencesStore::resetShared();
    ef::Log::setEnabled(true);
    // With an error code, remove_all reports a failure instead of throwing, so a directory that
    // can't be deleted does not stop the run.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(CatalogueBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
