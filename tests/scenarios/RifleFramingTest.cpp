#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match/PrefKeys.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/meshes/RifleMesh.hpp"
#include "support/SceneFixture.hpp"

namespace {

class RifleFraming : public SceneFixture {
  protected:
    RifleFraming() {
        ef::PreferencesStore::resetShared();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        registerBuildList(engine.scenes());
    }
    ~RifleFraming() override {
        ef::PreferencesStore::resetShared();
        ef::Screen::setSize(1280, 720);
    }
};

// The first-person rifle at every screen shape players have: its muzzle below and right of the
// crosshair, and nothing of its scope or bolt under the fire button in the corner (on a 4:3
// screen the button came over the scope).
TEST_F(RifleFraming, TheScopeAndBoltKeepClearOfTheFireButtonAtEveryAspect) {
    engine.scenes().loadNow(1);
    stepSeconds(3);  // the rifle rises into view
    ef::SceneObject* camObject = scene().findAny("GunCamera");
    ef::SceneObject* body = scene().findAny("RifleBody");
    ef::SceneObject* fire = scene().findAny("fireButton");
    ASSERT_TRUE(camObject && body && fire);
    const ef::Camera& cam = *camObject->getComponent<ef::Camera>();
    struct Resolution {
        int w, h;
    };
    for (const Resolution res :
         {Resolution{1280, 720}, {800, 600}, {1024, 768}, {2560, 1080}, {3840, 2160}}) {
        const std::string at = std::to_string(res.w) + "x" + std::to_string(res.h);
        ef::Screen::setSize(res.w, res.h);
        stepFrames(1);
        const ef::Rect button = fire->getComponent<ef::RectTransform>()->screenRect();
        const ef::Vector3 muzzle =
            cam.worldToScreenPoint(body->transform().transformPoint(RifleMesh::muzzle()));
        EXPECT_TRUE(cam.viewportContains(muzzle)) << at;
        EXPECT_GT(muzzle.x, res.w * 0.5f) << at << ": the muzzle is right of the crosshair";
        EXPECT_LT(muzzle.y, res.h * 0.5f) << at << ": and below it";
        int parts = 0;
        for (const ef::SceneObject* o : {body, body->findChild("Bolt")}) {
            ASSERT_NE(o, nullptr);
            const bool bolt = o != body;
            for (const ef::Vector3& v : o->getComponent<ef::MeshRenderer>()->mesh->positions) {
                if (!bolt && v.y < 0.05f) continue;  // the stock and barrel: only the scope above them
                ++parts;
                const ef::Vector3 p = cam.worldToScreenPoint(o->transform().transformPoint(v));
                EXPECT_FALSE(p.x > button.x && p.x < button.x + button.width && p.y > button.y &&
                             p.y < button.y + button.height)
                    << at << ": the " << (bolt ? "bolt" : "scope") << " at " << p.x << ", " << p.y
                    << " lies under the fire button";
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(parts, 0);
    }
}

// The spent case the bolt throws out is a cartridge beside the rifle, well under the scope's
// width as drawn, not a brass tin flying past the eye.
TEST_F(RifleFraming, TheSpentCaseIsSmallBesideTheScope) {
    engine.scenes().loadNow(1);
    stepSeconds(3);
    ef::Button* fire = ef::ui::findButton(scene(), "fireButton");
    ASSERT_TRUE(fire && fire->click());
    const ef::SceneObject* spent = nullptr;
    for (int i = 0; i < 300 && !spent; ++i) {
        stepFrames(1);
        for (const auto& o : scene().objects())
            if (o->isLive() && o->name.rfind("BulletCase", 0) == 0) spent = o.get();
    }
    ASSERT_NE(spent, nullptr) << "the bolt throws out a case";
    const ef::Camera* world = ef::Camera::main();
    const ef::SceneObject* gunCam = scene().findAny("GunCamera");
    const ef::SceneObject* body = scene().findAny("RifleBody");
    ASSERT_TRUE(world && gunCam && body);
    // Across the screen, in pixels, of a sphere of `radius` at `centre` seen by `cam`.
    auto across = [](const ef::Camera& cam, ef::Vector3 centre, float radius) {
        const ef::Vector3 a = cam.worldToScreenPoint(centre);
        const ef::Vector3 b = cam.worldToScreenPoint(centre + cam.transform().right() * radius);
        return 2 * std::abs(b.x - a.x);
    };
    const ef::Mesh& caseMesh = *spent->getComponent<ef::MeshRenderer>()->mesh;
    const float caseRadius =
        0.5f * (caseMesh.boundsMax().x - caseMesh.boundsMin().x) * spent->transform().lossyScale().x;
    const float caseWidth = across(*world, spent->transform().position(), caseRadius);
    const float scopeWidth =
        across(*gunCam->getComponent<ef::Camera>(), body->transform().transformPoint({0, 0.09f, 0.1f}),
               0.0155f * body->transform().lossyScale().x);
    EXPECT_GT(caseWidth, 2.0f) << "the case shows";
    EXPECT_LT(caseWidth, 0.6f * scopeWidth) << "case " << caseWidth << " px across, the scope " << scopeWidth;
}

}  // namespace
