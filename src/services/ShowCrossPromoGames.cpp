#include "services/ShowCrossPromoGames.hpp"

#include "platform/scene/SceneObject.hpp"
#include "services/CrossPromotionAds.hpp"

void ShowCrossPromoGames::onEnable() {
    if (CrossPromotionAds::instance == nullptr) return;
    CrossPromotionAds::instance->Show(ef::Ref<ef::SceneObject>(object()), PrototypeButton, PrototypeContent,
                                      PrototypeLoading);
}
