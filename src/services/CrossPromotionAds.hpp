#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/storage/ImageData.hpp"
#include "services/CrossPromoCatalogue.hpp"
#include "services/CrossPromoNotice.hpp"

namespace ef {
class AssetBundle;
class SceneObject;
class WebRequest;
}  // namespace ef

// The cross-promotion catalogue: downloads the list of the maker's games and their icon bundle,
// caches both under the data path, and builds the panel's game buttons. The first one of a run
// stays for the whole run; its isPaused flag gates the rewarded video.
class CrossPromotionAds : public ef::ComponentOf<CrossPromotionAds> {
  public:
    static constexpr const char* kCataloguePath =
        "/games/android/crosspromotion/newcrosspromotion/gamespromotion.JSON";
    static constexpr const char* kBundlePath =
        "/games/android/crosspromotion/newcrosspromotion/crosspromotionbundle.assetpack";
    static constexpr const char* kButtonTag = "prototype";

    bool isPaused = false;
    static CrossPromotionAds* instance;
    std::string androidJSONUrl;
    std::string bundleURL;
    std::string bundlePath;
    std::string jsonPath;
    ef::Ref<ef::SceneObject> PrototypeButton;
    ef::Ref<ef::SceneObject> PrototypeContent;
    ef::Ref<ef::SceneObject> PrototypeLoading;
    std::shared_ptr<ef::AssetBundle> bundle;
    int JsonVersion = 0;
    ef::Ref<ef::SceneObject> PanelGameObjectRef;

    CrossPromotionAds();

    void awake() override;
    void onDestroy() override;
    void onApplicationPause(bool pauseStatus) override;
    void onApplicationFocus(bool hasFocus) override;

    void Show(const ef::Ref<ef::SceneObject>& RefObj, const ef::Ref<ef::SceneObject>& RefButton,
              const ef::Ref<ef::SceneObject>& RefContent, const ef::Ref<ef::SceneObject>& RefLoading);
    ef::Routine GetJSONFile();
    ef::Routine GetAssetBundle(int version);
    void ShowCrossPromoGames();

  private:
    enum class Fallback { none, showCache };
    // Downloads `url` (at most `maxBytes`) into *out; on failure logs, falls back as told, and
    // leaves *out null.
    ef::Routine Download(std::string url, std::size_t maxBytes, Fallback fallback,
                         std::shared_ptr<ef::WebRequest>* out);
    // Adds buttons for the games still to show until one frame's share of icons is decoded or
    // of buttons made; true once none are left.
    bool AddGameButtons();
    ef::Routine AddGameButtonsLater(int generation);
    void AddGameButton(const CrossPromoCatalogue::Entry& entry, ef::ImageData icon);
    void ShowGamesIfFilesExistAtPath();
    ef::Routine SaveAssetBundle(int version);
    void DestroyAll();
    void OnClick(const std::string& pckgName);
    // Words on the loading indicator (its showing and hiding stay as they were): waiting, offline,
    // or the games could not be had this time.
    void tellPlayer(CrossPromoNotice::Reason reason);
    bool panelOpen() const;
    bool haveBundle() const;

    std::vector<CrossPromoCatalogue::Entry> pendingGames_;  // games whose buttons are still to come
    std::size_t nextGame_ = 0;
    int fillGeneration_ = 0;       // a newer fill of the panel ends an older one's later frames
    std::size_t panelPixels_ = 0;  // icon pixels the panel's buttons hold
};
