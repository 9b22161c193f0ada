#include "services/ShowCrossPromoGames.hpp"

#include "platform/scene/SceneObject.hpp"
#include "services/CrossPromotionAds.hpp"

void ShowCrossPromoGames::open() {
    missedOpening_ = CrossPromotionAds::instance == nullptr;
    if (missedOpening_) return;
    CrossPromotionAds::instance->Show(ef::Ref<ef::SceneObject>(object()), PrototypeButton, PrototypeContent,
                                      PrototypeLoading);
}

void ShowCrossPromoGames::start() {
    if (missedOpening_ && CrossPromotionAds::instance != nullptr) open();
}
