#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/game/GroundShadow.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"
#include "support/SceneFixture.hpp"

namespace {

class VillageGroundTest : public SceneFixture {
  protected:
    dragon_content::Village village;
    void SetUp() override {
        addScene("village", [this](ef::Scene& s) { village = dragon_content::buildVillage(s); });
        stepFrames(1);
    }
};

// What walks or falls on the ground meets it where it is drawn: a ray straight down anywhere
// in and round the village strikes the colliders at the terrain's height.
TEST_F(VillageGroundTest, ColliderGroundFollowsTheDrawnGround) {
    float highest = 0;
    for (float x = -300; x <= 300; x += 37)
        for (float z = 0; z <= 650; z += 41) {
            const float h = Terrain::height(x, z);
            highest = std::max(highest, h);
            ef::RaycastHit hit;
            // Between the houses: a roof would be struck first.
            bool underHouse = false;
            for (const ef::SceneObject* house : village.houses)
                underHouse = underHouse || std::hypot(house->transform().position().x - x,
                                                      house->transform().position().z - z) < 16;
            if (underHouse) continue;
            ASSERT_TRUE(
                ef::Physics::raycast({x, 200, z}, {0, -1, 0}, hit, 400, ef::kDefaultRaycastLayers, false))
                << x << ", " << z;
            EXPECT_NEAR(hit.point.y, h, 0.5f) << x << ", " << z;
        }
    EXPECT_GT(highest, 5) << "the village stands on a rise";
}

// No house floats on a slope: its stone footing reaches the ground under every corner.
TEST_F(VillageGroundTest, HousesStandOnTheGroundUnderEveryCorner) {
    ASSERT_FALSE(village.houses.empty());
    for (const ef::SceneObject* house : village.houses) {
        const ef::Vector3 p = house->transform().position();
        const float yaw = house->transform().eulerAngles().y * ef::Math::kDeg2Rad;
        const ef::Vector3 size = house->getComponent<ef::BoxCollider>()->size;
        const float halfX = (size.x - 1) * 0.5f, halfZ = (size.z - 1) * 0.5f;  // the walls
        float high = -1e9f, low = 1e9f;
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) {
                const float lx = u * halfX, lz = v * halfZ;
                const float x = p.x + lx * std::cos(yaw) + lz * std::sin(yaw);
                const float z = p.z - lx * std::sin(yaw) + lz * std::cos(yaw);
                high = std::max(high, Terrain::height(x, z));
                low = std::min(low, Terrain::height(x, z));
            }
        EXPECT_LE(p.y, low + 0.05f) << house->name << " floats";
        EXPECT_LT(high - p.y, 3.0f) << house->name << " sinks deeper than its footing";
    }
}

}  // namespace

namespace {

// A flying thing's shadow lies on the ground straight under it, flat and round however the
// flyer turns, and shrinks as it climbs.
class GroundShadowTest : public SceneFixture {};

TEST_F(GroundShadowTest, LiesOnTheGroundUnderItsFlyer) {
    emptyScene();
    ef::SceneObject& flyer = scene().createObject("flyer");
    flyer.transform().setPosition({60, 40, 400});
    flyer.transform().setEulerAngles({20, 70, 35});
    flyer.transform().localScale = ef::Vector3(1.4f);
    ef::SceneObject& disc = GroundShadow::addTo(scene(), flyer, 6);
    float lowRadius = 0;
    for (const float height : {5.0f, 120.0f}) {
        flyer.transform().setPosition({60, Terrain::height(60, 400) + height, 400});
        stepFrames(2);
        const ef::Vector3 p = disc.transform().position();
        EXPECT_NEAR(p.x, 60, 1e-3f);
        EXPECT_NEAR(p.z, 400, 1e-3f);
        EXPECT_NEAR(p.y, Terrain::height(60, 400), 0.3f);
        const ef::Vector3 up = disc.transform().rotation() * ef::Vector3(0, 1, 0);
        EXPECT_NEAR(up.y, 1, 1e-3f) << "flat";
        const ef::Vector3 s = disc.transform().lossyScale();
        EXPECT_NEAR(s.x, s.z, 1e-3f) << "round";
        if (height < 10) lowRadius = s.x;
    }
    EXPECT_LT(disc.transform().lossyScale().x, lowRadius) << "smaller when high";
}

}  // namespace
