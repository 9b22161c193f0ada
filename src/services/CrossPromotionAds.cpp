#include "services/CrossPromotionAds.hpp"

#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/net/HttpPollSystem.hpp"
#include "platform/net/Network.hpp"
#include "platform/net/UrlOpener.hpp"
#include "platform/net/WebRequest.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/AssetBundle.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "services/CrossPromoCatalogue.hpp"
#include "services/CrossPromoNotice.hpp"

using ef::FileAccess;
using ef::Log;

CrossPromotionAds* CrossPromotionAds::instance = nullptr;

namespace {

std::string serverBase() {
    std::string base = ef::Settings::current().catalogueBaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string resourcesFolder() { return ef::DataPath::get().string() + "/Resources/"; }

bool failed(const ef::WebRequest& r) { return r.isNetworkError() || r.isHttpError(); }

// Saves a download into the cache folder, written aside and then moved over the old copy so a
// crash never leaves half a file; `what` names it in the log.
bool saveToCache(const std::string& path, const std::vector<std::uint8_t>& bytes, const char* what) {
    const std::string failure = std::string("IOException while ") + what + " Write: ";
    if (!FileAccess::createDirectories(resourcesFolder())) {
        Log::write(failure + "cannot create " + resourcesFolder());
        return false;
    }
    if (!FileAccess::writeFileAtomic(path, bytes)) {
        Log::write(failure + "cannot write " + path);
        return false;
    }
    return true;
}

// Waits until the request completes. The awaiter is a named local, never a temporary of the
// co_await expression: GCC 12 destroys such temporaries twice (it freed the request early).
ef::WaitAwaiter completionOf(const ef::WebRequest& request) {
    return ef::waitUntil([r = &request] { return r->isDone(); });
}

// What one frame may take on of a panel fill: decoded icon pixels (the icon that passes the
// share is the frame's last) and buttons made.
constexpr std::size_t kIconPixelsPerFrame = 1u << 20;
constexpr int kButtonsPerFrame = 16;
// Decoded icon pixels one panel may hold in all (64 MiB of RGBA): a catalogue listing many games
// with large icons, or one icon many times, shows what fits.
constexpr std::size_t kIconPixelsInAll = 16u << 20;

}  // namespace

CrossPromotionAds::CrossPromotionAds()
    : androidJSONUrl(serverBase() + kCataloguePath), bundleURL(serverBase() + kBundlePath) {}

void CrossPromotionAds::awake() {
    jsonPath = resourcesFolder() + "crosspromotion.json";
    bundlePath = resourcesFolder() + "crosspromotionbundle.assetpack";
    if (instance == nullptr) {
        instance = this;
        ef::SceneManager::dontDestroyOnLoad(object());
        // A download cut short by a killed process leaves its unfinished copy behind.
        FileAccess::removeStaleTemporaries(jsonPath);
        FileAccess::removeStaleTemporaries(bundlePath);
    }
    // The downloads are polled by the engine once a frame.
    if (ef::Engine* e = ef::Engine::currentOrNull()) e->system<ef::HttpPollSystem>();
    Log::setEnabled(false);
}

void CrossPromotionAds::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CrossPromotionAds::onApplicationPause(bool pauseStatus) { isPaused = pauseStatus; }

void CrossPromotionAds::onApplicationFocus(bool hasFocus) { isPaused = !hasFocus; }

bool CrossPromotionAds::panelOpen() const {
    return PanelGameObjectRef && PanelGameObjectRef->activeInHierarchy();
}

bool CrossPromotionAds::haveBundle() const { return bundle != nullptr || FileAccess::exists(bundlePath); }

void CrossPromotionAds::Show(const ef::Ref<ef::SceneObject>& RefObj,
                             const ef::Ref<ef::SceneObject>& RefButton,
                             const ef::Ref<ef::SceneObject>& RefContent,
                             const ef::Ref<ef::SceneObject>& RefLoading) {
    PanelGameObjectRef = RefObj;
    PrototypeButton = RefButton;
    PrototypeContent = RefContent;
    PrototypeLoading = RefLoading;
    if (!ef::Network::isOnline()) {
        tellPlayer(CrossPromoNotice::Reason::offline);
        ShowGamesIfFilesExistAtPath();
        return;
    }
    if (!FileAccess::exists(jsonPath)) {
        tellPlayer(CrossPromoNotice::Reason::loading);
        startRoutine(GetJSONFile());
        return;
    }
    if (haveBundle()) {
        ShowCrossPromoGames();
        return;
    }
    std::string error;
    const std::optional<std::string> text = FileAccess::readText(jsonPath, CrossPromoCatalogue::kMaxBytes);
    const std::optional<CrossPromoCatalogue> cached =
        text ? CrossPromoCatalogue::parse(*text, error) : std::nullopt;
    if (!cached) {
        // A damaged cache is worth nothing: fetch the catalogue again (it is only replaced by a good one).
        Log::write("Cached catalogue unreadable, fetching it again: " +
                   (text ? error : std::string("cannot read")));
        tellPlayer(CrossPromoNotice::Reason::loading);
        startRoutine(GetJSONFile());
        return;
    }
    JsonVersion = cached->version;
    tellPlayer(CrossPromoNotice::Reason::loading);
    startRoutine(GetAssetBundle(JsonVersion));
}

void CrossPromotionAds::ShowGamesIfFilesExistAtPath() {
    if (!panelOpen()) return;
    if (!FileAccess::exists(jsonPath)) {
        if (PrototypeLoading) PrototypeLoading->setActive(true);
        return;
    }
    if (haveBundle()) ShowCrossPromoGames();
}

ef::Routine CrossPromotionAds::Download(std::string url, std::size_t maxBytes, Fallback fallback,
                                        std::shared_ptr<ef::WebRequest>* out) {
    std::shared_ptr<ef::WebRequest> request = ef::WebRequest::get(std::move(url), maxBytes);
    ef::WaitAwaiter done = completionOf(*request);
    co_await done;
    if (failed(*request)) {
        Log::write(request->error());
        if (fallback == Fallback::showCache) {
            tellPlayer(CrossPromoNotice::Reason::failed);
            ShowGamesIfFilesExistAtPath();
        }
        co_return;
    }
    *out = std::move(request);
}

ef::Routine CrossPromotionAds::GetJSONFile() {
    std::shared_ptr<ef::WebRequest> request;
    ef::Routine download =
        Download(androidJSONUrl, CrossPromoCatalogue::kMaxBytes, Fallback::showCache, &request);
    co_await download;
    if (!request) co_return;
    std::string error;
    const std::optional<CrossPromoCatalogue> catalogue = CrossPromoCatalogue::parse(request->text(), error);
    if (!catalogue) {
        // Refused before any file is touched: whatever is cached stays as it was.
        Log::write("Catalogue refused: " + error);
        tellPlayer(CrossPromoNotice::Reason::failed);
        co_return;
    }
    JsonVersion = catalogue->version;
    if (!saveToCache(jsonPath, request->bytes(), "Json")) {
        tellPlayer(CrossPromoNotice::Reason::failed);
        co_return;
    }
    if (JsonVersion > ef::Prefs::getInt(PrefKeys::JsonVersionOnDevice)) {
        if (!FileAccess::remove(bundlePath)) {
            Log::write("IOException while Json Write: cannot remove " + bundlePath);
            tellPlayer(CrossPromoNotice::Reason::failed);
            co_return;
        }
        startRoutine(GetAssetBundle(JsonVersion));
    } else if (haveBundle()) {
        ShowCrossPromoGames();
    } else {
        // No icons on hand for this version: a later opening fetches them for the cached catalogue.
        tellPlayer(CrossPromoNotice::Reason::failed);
    }
}

ef::Routine CrossPromotionAds::GetAssetBundle(int version) {
    std::shared_ptr<ef::WebRequest> request;
    ef::Routine download =
        Download(bundleURL, ef::AssetBundle::kMaxBundleBytes, Fallback::showCache, &request);
    co_await download;
    if (!request) co_return;
    if (bundle) co_return;  // the bundle on hand serves for the rest of the run
    std::shared_ptr<ef::AssetBundle> opened = ef::AssetBundle::fromMemory(request->bytes());
    if (!opened) {
        // Neither used nor saved, so the version on the device stays and a later opening retries.
        Log::write("Catalogue bundle unreadable; not kept");
        tellPlayer(CrossPromoNotice::Reason::failed);
        ShowGamesIfFilesExistAtPath();
        co_return;
    }
    bundle = std::move(opened);
    if (panelOpen()) ShowCrossPromoGames();
    startRoutine(SaveAssetBundle(version));
}

ef::Routine CrossPromotionAds::SaveAssetBundle(int version) {
    std::shared_ptr<ef::WebRequest> request;
    ef::Routine download = Download(bundleURL, ef::AssetBundle::kMaxBundleBytes, Fallback::none, &request);
    co_await download;
    if (!request) co_return;
    if (!ef::AssetBundle::fromMemory(request->bytes())) {
        Log::write("Catalogue bundle unreadable; not saved");
        co_return;
    }
    // The version moves only once the whole bundle is on disk; until then a later opening retries.
    if (!saveToCache(bundlePath, request->bytes(), "AssetBundle")) co_return;
    ef::Prefs::setInt(PrefKeys::JsonVersionOnDevice, version);
}

void CrossPromotionAds::tellPlayer(CrossPromoNotice::Reason reason) {
    if (!PrototypeLoading) return;
    if (auto* notice = PrototypeLoading->getComponent<CrossPromoNotice>()) notice->say(reason);
}

void CrossPromotionAds::DestroyAll() {
    for (ef::SceneObject* o : ef::SceneManager::activeScene().findAllWithTag(kButtonTag)) ef::destroy(*o);
}

void CrossPromotionAds::ShowCrossPromoGames() {
    if (!panelOpen()) return;
    if (PrototypeLoading) PrototypeLoading->setActive(false);
    DestroyAll();
    if (!FileAccess::exists(jsonPath)) {
        Log::write("Show Game Error AsssetBundle Not Exist: ");
        return;
    }
    if (!bundle && FileAccess::exists(bundlePath)) {
        bundle = ef::AssetBundle::fromFile(bundlePath);
        if (!bundle) {
            // A damaged cache would block every later download; drop it so the next opening fetches it.
            Log::write("Cached catalogue bundle unreadable; removed");
            FileAccess::remove(bundlePath);
        }
    }
    const std::optional<std::string> text = FileAccess::readText(jsonPath, CrossPromoCatalogue::kMaxBytes);
    if (!text) return;
    std::string error;
    std::optional<CrossPromoCatalogue> catalogue = CrossPromoCatalogue::parse(*text, error);
    if (!catalogue) {
        Log::write("Cached catalogue unreadable: " + error);
        return;
    }
    Log::write("games count:  " + std::to_string(catalogue->packageCount));
    if (!PrototypeButton || !PrototypeContent) {
        Log::write("Cross-promotion panel has no button template or container");
        return;
    }
    ++fillGeneration_;
    pendingGames_ = std::move(catalogue->entries);
    nextGame_ = 0;
    panelPixels_ = 0;
    if (!AddGameButtons()) startRoutine(AddGameButtonsLater(fillGeneration_));
}

bool CrossPromotionAds::AddGameButtons() {
    std::size_t pixels = 0;
    int made = 0;
    while (nextGame_ < pendingGames_.size()) {
        if (pixels >= kIconPixelsPerFrame || made >= kButtonsPerFrame) return false;
        const CrossPromoCatalogue::Entry& entry = pendingGames_[nextGame_++];
        if (!bundle || !bundle->contains(entry.iconKey)) continue;
        std::optional<ef::ImageData> icon = bundle->loadSprite(entry.iconKey);
        if (!icon) continue;  // an icon that cannot be decoded costs only its own button
        const std::size_t size =
            static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height);
        if (panelPixels_ + size > kIconPixelsInAll) {
            Log::write("Cross-promotion panel: games past " + std::to_string(kIconPixelsInAll) +
                       " icon pixels in all are left out");
            break;
        }
        pixels += size;
        panelPixels_ += size;
        AddGameButton(entry, std::move(*icon));
        ++made;
    }
    pendingGames_.clear();
    nextGame_ = 0;
    return true;
}

ef::Routine CrossPromotionAds::AddGameButtonsLater(int generation) {
    // Icons past one frame's share are decoded over the next frames, so no frame waits long.
    for (;;) {
        ef::WaitAwaiter next = ef::nextFrame();
        co_await next;
        if (generation != fillGeneration_ || !panelOpen() || !PrototypeButton || !PrototypeContent) co_return;
        if (AddGameButtons()) co_return;
    }
}

void CrossPromotionAds::AddGameButton(const CrossPromoCatalogue::Entry& entry, ef::ImageData icon) {
    ef::SceneObject& copy = ef::instantiate(*PrototypeButton, PrototypeContent.get());
    copy.tag = kButtonTag;
    const auto& parts = copy.children();
    if (!parts.empty())
        if (auto* image = parts[0]->getComponent<ef::Image>())
            image->sprite = ef::Sprite::make(entry.iconKey, std::move(icon));
    if (parts.size() > 1)
        if (auto* title = parts[1]->getComponent<ef::Text>()) title->text = entry.title;
    copy.transform().localScale = ef::Vector3(1);
    if (auto* button = copy.getComponent<ef::Button>()) {
        button->onClick.addListener([self = ef::Ref<CrossPromotionAds>(this), package = entry.package] {
            if (self) self->OnClick(package);
        });
    }
}

void CrossPromotionAds::OnClick(const std::string& pckgName) {
    if (!CrossPromoCatalogue::isSafePackageName(pckgName)) {
        Log::write("Store link refused: the package identifier is not a plain identifier");
        return;
    }
    ef::UrlOpener::open("market://details?id=" + pckgName);
}
