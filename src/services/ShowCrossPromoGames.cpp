#include "services/ShowCrossPromoGames.hpp"

#include "platform/scene/SceneObject.hpp"
#include "services/CrossPromoNotice.hpp"
#include "services/CrossPromotionAds.hpp"

void ShowCrossPromoGames::open() {
    missedOpening_ = CrossPromotionAds::instance == nullptr;
    if (missedOpening_) return;
    CrossPromotionAds::instance->Show(ef::Ref<ef::SceneObject>(object()), PrototypeButton, PrototypeContent,
                                      PrototypeLoading);
}

void ShowCrossPromoGames::start() {
    if (!missedOpening_) return;
    if (CrossPromotionAds::instance != nullptr) {
        open();
        return;
    }
    // No catalogue in this run at all (a game scene started on its own): nothing is on its way.
    if (PrototypeLoading)
        if (auto* notice = PrototypeLoading->getComponent<CrossPromoNotice>())
            notice->say(CrossPromoNotice::Reason::failed);
}
