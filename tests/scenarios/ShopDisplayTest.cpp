#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/SceneDrawList.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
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

// The rifle stands in the middle of the shop's view, clear of the arrows beside it, on the
// screens players have (it stood right of centre, its muzzle under the next arrow at 4:3).
TEST_F(ShopDisplay, TheRifleStandsCentredBetweenTheArrows) {
    struct Screen {
        int w, h;
    };
    for (const Screen s : {Screen{800, 600}, Screen{1280, 720}, Screen{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ef::Screen::setSize(s.w, s.h);
        engine.scenes().loadNow(0);
        stepSeconds(2.5f);
        ef::Button* shop = ef::ui::findButton(engine.scenes().active(), "shopButton");
        ASSERT_TRUE(shop && shop->click());
        stepFrames(2);
        ef::SceneObject* camObject = engine.scenes().active().findAny("SecondCamera");
        ef::SceneObject* next = engine.scenes().active().findAny("nextButton");
        ASSERT_TRUE(camObject && next);
        const auto* cam = camObject->getComponent<ef::Camera>();
        const float aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
        const float tanHalf = std::tan(cam->fieldOfView * 0.5f * ef::Math::kDeg2Rad);
        SceneDrawList list;
        list.collect(engine);
        SceneDrawList::View view;
        list.buildFor(*cam, aspect, view);
        // Across the screen, -1 at one edge to 1 at the other.
        float lo = 2, hi = -2;
        for (const auto* groups : {&view.opaque, &view.transparent})
            for (const SceneDrawList::Group& g : *groups)
                for (const ef::Matrix4& m : g.models)
                    for (const ef::Vector3& v : g.mesh->positions) {
                        const ef::Vector3 local =
                            camObject->transform().inverseTransformPoint(ef::Vector3(m * ef::Vector4(v, 1)));
                        // The display's points at its height; the village far above is no part of it.
                        if (local.z < cam->nearClip || local.z > 20 || std::abs(local.y) > local.z * tanHalf)
                            continue;
                        const float x = local.x / (local.z * tanHalf * aspect);
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
        ASSERT_LT(lo, hi) << "the rifle is on show";
        EXPECT_NEAR((lo + hi) / 2, 0, 0.03f) << "from " << lo << " to " << hi;
        // The arrows stand as far in from either edge: the rifle keeps inside the next arrow's inner edge.
        const ef::Rect arrow = next->getComponent<ef::RectTransform>()->screenRect();
        const float inner = 2 * arrow.x / static_cast<float>(s.w) - 1;
        EXPECT_LT(std::max(-lo, hi), inner) << "the rifle reaches under an arrow";
    }
}

}  // namespace
