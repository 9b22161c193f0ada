#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneDrawList.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "support/SceneFixture.hpp"

namespace {

using ef::Vector3;

// The village as the player sees it from their spot, with the naked eye and through the scope.
class RenderFarView : public SceneFixture {
  protected:
    void SetUp() override {
        ef::Screen::setSize(1280, 720);
        addScene("village", [this](ef::Scene& s) {
            village = dragon_content::buildVillage(s);
            ef::SceneObject& eye = s.createObject("Main Camera");
            eye.tag = "MainCamera";
            eye.transform().setPosition({0, 2, 0});
            cam = &eye.addComponent<ef::Camera>();
        });
        stepFrames(1);
    }

    // How many of the renderers under `o` are drawn, and how many of those with their far mesh.
    static void countDrawn(const ef::SceneObject& o, const SceneDrawList::View& view, int& drawn, int& far) {
        if (const auto* r = o.getComponent<ef::MeshRenderer>(); r && r->mesh) {
            const ef::Matrix4 m = o.transform().localToWorld();
            for (const auto* groups : {&view.opaque, &view.transparent})
                for (const SceneDrawList::Group& g : *groups)
                    for (const ef::Matrix4& x : g.models)
                        if (x == m && (g.mesh == r->mesh || g.mesh == r->farMesh)) {
                            ++drawn;
                            far += g.mesh == r->farMesh ? 1 : 0;
                        }
        }
        for (const ef::SceneObject* c : o.children()) countDrawn(*c, view, drawn, far);
    }

    dragon_content::Village village;
    ef::Camera* cam = nullptr;
};

// A house burning at the far end of the village is still drawn, in its far mesh, with its
// flames; through the scope it is the full house. Nothing a dragon sets alight may drop out
// of the picture for being small.
TEST_F(RenderFarView, ABurningHouseFarAwayIsDrawnWithItsFlames) {
    ASSERT_FALSE(village.houses.empty());
    int farSeen = 0;
    for (ef::SceneObject* house : village.houses) {
        ef::ParticleEmitter* flames = nullptr;
        for (ef::SceneObject* c : house->children())
            if (c->name.rfind("HomeFire", 0) == 0) flames = c->getComponent<ef::ParticleEmitter>();
        if (!flames) continue;
        const Vector3 at = house->transform().position();
        cam->transform().lookAt(at);
        flames->emit(4);
        stepFrames(1);
        for (const float fov : {60.0f, 6.0f}) {
            cam->fieldOfView = fov;
            SceneDrawList list;
            list.collect(engine);
            SceneDrawList::View view;
            list.buildFor(*cam, cam->aspect(), view);
            int drawn = 0, far = 0;
            countDrawn(*house, view, drawn, far);
            const std::string what = house->name + " at " + std::to_string(glm::length(at)) + " m, " +
                                     std::to_string(fov) + " deg";
            EXPECT_GE(drawn, 1) << what;
            if (fov < 10) EXPECT_EQ(far, 0) << what;
            farSeen += fov > 10 ? far : 0;
            std::vector<float> particles;
            list.particlesFor(*cam, particles);
            bool flamesShown = false;
            for (std::size_t i = 0; i + 8 <= particles.size(); i += 8)
                flamesShown =
                    flamesShown ||
                    (particles[i + 7] < 0 &&
                     glm::length(Vector3(particles[i], particles[i + 1], particles[i + 2]) - at) < 30);
            EXPECT_TRUE(flamesShown) << what;
        }
    }
    EXPECT_GT(farSeen, 0) << "no burning house is far enough for its far mesh";
}

}  // namespace
