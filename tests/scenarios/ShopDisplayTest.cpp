#include <gtest/gtest.h>

#include <cmath>

#include "app/SceneDrawList.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BuildList.hpp"
#include "support/SceneFixture.hpp"

namespace {

class ShopDisplay : public SceneFixture {
  protected:
    ShopDisplay() {
        ef::PreferencesStore::resetShared();
        registerBuildList(engine.scenes());
    }
    ~ShopDisplay() override { ef::PreferencesStore::resetShared(); }
};

// The rifle display stands far below the village. The shop's camera shows the display and
// nothing else: the fogged far hills seen from down there drew thin lines above the title.
TEST_F(ShopDisplay, TheShopsCameraShowsOnlyTheRifleDisplay) {
    ef::Screen::setSize(1280, 720);
    engine.scenes().loadNow(0);
    stepSeconds(2.5f);
    ef::Button* shop = ef::ui::findButton(engine.scenes().active(), "shopButton");
    ASSERT_TRUE(shop && shop->click());
    stepFrames(2);
    ef::SceneObject* camObject = engine.scenes().active().findAny("SecondCamera");
    ASSERT_TRUE(camObject && camObject->activeInHierarchy());
    const auto* cam = camObject->getComponent<ef::Camera>();
    ASSERT_NE(cam, nullptr);

    // Every point of what it draws that lies in its view, between its near and far planes, at
    // the aspects players have: all of it belongs to the display, a few metres away.
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * ef::Math::kDeg2Rad);
    SceneDrawList list;
    list.collect(engine);
    SceneDrawList::View view;
    for (const float aspect : {4.0f / 3, 16.0f / 9, 64.0f / 27}) {
        list.buildFor(*cam, aspect, view);
        std::size_t near = 0, far = 0;
        for (const auto* groups : {&view.opaque, &view.transparent})
            for (const SceneDrawList::Group& g : *groups)
                for (const ef::Matrix4& m : g.models)
                    for (const ef::Vector3& v : g.mesh->positions) {
                        const ef::Vector3 local =
                            camObject->transform().inverseTransformPoint(ef::Vector3(m * ef::Vector4(v, 1)));
                        if (local.z < cam->nearClip || local.z > cam->farClip ||
                            std::abs(local.y) > local.z * tanHalf ||
                            std::abs(local.x) > local.z * tanHalf * aspect)
                            continue;
                        ++(local.z < 20 ? near : far);
                    }
        EXPECT_GT(near, 0u) << "the rifle is on show at aspect " << aspect;
        EXPECT_EQ(far, 0u) << "points of the village in the shop's view at aspect " << aspect;
    }
}

}  // namespace
