#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Palette.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/game/NearDressing.hpp"
#include "scenes/meshes/NearMeadow.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "support/SceneFixture.hpp"

namespace {

ef::Color texel(const ef::ImageData& img, int i, int j) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(j) * static_cast<std::size_t>(img.width) +
                                       static_cast<std::size_t>(i)) *
                                      4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}
float distance(ef::Color a, ef::Color b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }
ef::Vector2 groundAt(const ef::ImageData& img, int i, int j) {
    return {Terrain::kNearX0 + (static_cast<float>(i) + 0.5f) * (Terrain::kNearX1 - Terrain::kNearX0) /
                                   static_cast<float>(img.width),
            Terrain::kNearZ0 + (static_cast<float>(j) + 0.5f) * (Terrain::kNearZ1 - Terrain::kNearZ0) /
                                   static_cast<float>(img.height)};
}

// Up close the meadow is a meadow: mostly grass, with clover, dry grass and bare earth in
// patches, and texel to texel the blades differ (a smooth map magnified reads as a smear).
TEST(NearMeadow, ItsMapHoldsGrassCloverDryGrassAndEarthWithBladeGrain) {
    const ef::ImageData& img = NearMeadow::map()->image;
    ASSERT_EQ(img.width, NearMeadow::kTexelsX);
    ASSERT_EQ(img.height, NearMeadow::kTexelsZ);
    const std::array<std::pair<const char*, ef::Color>, 5> kinds = {{{"grass", ef::Palette::kGrass},
                                                                     {"grass", ef::Palette::kGrassDark},
                                                                     {"clover", {0.20f, 0.42f, 0.25f, 1}},
                                                                     {"dry grass", ef::Palette::kDryGrass},
                                                                     {"earth", ef::Palette::kEarth}}};
    std::map<std::string, int> count;
    int inner = 0;
    double step = 0;
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i + 1 < img.width; ++i) {
            const ef::Vector2 at = groundAt(img, i, j);
            if (NearMeadow::variationWeight(at.x, at.y) < 1) continue;
            const ef::Color c = texel(img, i, j), next = texel(img, i + 1, j);
            const auto nearest = std::min_element(
                kinds.begin(), kinds.end(),
                [&](const auto& a, const auto& b) { return distance(c, a.second) < distance(c, b.second); });
            ++count[nearest->first];
            step += std::abs((c.r + c.g + c.b) - (next.r + next.g + next.b)) / 3;
            ++inner;
        }
    ASSERT_GT(inner, img.width * img.height / 2);
    const auto share = [&](const char* kind) { return static_cast<double>(count[kind]) / inner; };
    EXPECT_GT(share("grass"), 0.5) << "mostly grass";
    for (const char* kind : {"clover", "dry grass", "earth"}) {
        EXPECT_GT(share(kind), 0.01) << kind << " shows in patches";
        EXPECT_LT(share(kind), 0.3) << kind << " does not take the meadow over";
    }
    EXPECT_GT(step / inner, 0.02) << "neighbouring texels differ: blades, not a smooth wash";
}

// Toward its border the meadow gives way to the painted map's own colours, so the coarse
// tiles round it meet it without a seam.
TEST(NearMeadow, ItsBorderMatchesThePaintedMap) {
    const ef::ImageData& img = NearMeadow::map()->image;
    double off = 0;
    int border = 0;
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            const ef::Vector2 at = groundAt(img, i, j);
            if (NearMeadow::variationWeight(at.x, at.y) > 0) continue;
            off += distance(texel(img, i, j), Terrain::mapColour(at.x, at.y));
            ++border;
        }
    ASSERT_GT(border, img.width);
    EXPECT_LT(off / border, 0.03);
}

// The player turns all the way round: the meadow's fine ground lies on every side of the
// player's spot, as far as the grass reads as grass, not only ahead toward the village.
TEST(NearMeadow, ItLiesAllRoundThePlayersSpot) {
    constexpr float kReach = 50;  // metres; beyond this the painted map's texels are too small to tell
    for (int a = 0; a < 360; a += 10) {
        const float rad = static_cast<float>(a) * 3.14159265f / 180;
        for (float r = 0; r <= kReach; r += 5) {
            const float x = std::sin(rad) * r, z = std::cos(rad) * r;
            EXPECT_EQ(NearMeadow::variationWeight(x, z), 1)
                << "at " << a << " degrees from the view toward the village, " << r << " m out";
            if (NearMeadow::variationWeight(x, z) != 1) break;
        }
    }
}

// The match's ground is laid once everywhere: the tiles leave a hole exactly where the near
// meadow lies, on the same height, and nowhere else.
TEST(NearMeadow, ItAndTheTilesRoundItCoverTheGroundOnce) {
    struct Tri {
        ef::Vector3 a, b, c;
    };
    std::vector<Tri> tris;
    auto take = [&](const ef::Mesh& m) {
        for (std::size_t k = 0; k + 2 < m.indices.size(); k += 3)
            tris.push_back(
                {m.positions[m.indices[k]], m.positions[m.indices[k + 1]], m.positions[m.indices[k + 2]]});
    };
    for (const auto& tile : Terrain::meshesBesideNearMeadow()) take(*tile);
    take(*NearMeadow::mesh());
    auto cross = [](ef::Vector3 p, ef::Vector3 q, ef::Vector3 r) {
        return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
    };
    // Points inside, across the border and round it (off the grid lines).
    for (float x = Terrain::kNearX0 - 45.3f; x < Terrain::kNearX1 + 45; x += 6.1f)
        for (float z = Terrain::kNearZ0 - 30.7f; z < Terrain::kNearZ1 + 40; z += 5.3f) {
            int covers = 0;
            float y = 0;
            const ef::Vector3 p{x, 0, z};
            for (const Tri& t : tris) {
                const float d1 = cross(t.a, t.b, p), d2 = cross(t.b, t.c, p), d3 = cross(t.c, t.a, p);
                if (!((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))) continue;
                ++covers;
                const float area = d1 + d2 + d3;
                y = (t.c.y * d1 + t.a.y * d2 + t.b.y * d3) / area;
            }
            ASSERT_EQ(covers, 1) << "at " << x << ", " << z;
            EXPECT_NEAR(y, Terrain::height(x, z), 0.3f) << "at " << x << ", " << z;
        }
}

// The whole ground (the menu's stage) is one set while any scene holds it, is let go with the
// last of them instead of staying beside the match's set, and comes back the same.
TEST(NearMeadow, TheWholeGroundLivesOnlyWhileShown) {
    std::vector<std::shared_ptr<const ef::Mesh>> held = Terrain::meshes();
    ASSERT_EQ(held.size(), static_cast<std::size_t>(Terrain::kTiles * Terrain::kTiles));
    EXPECT_EQ(Terrain::meshes(), held) << "shared while held";
    const std::weak_ptr<const ef::Mesh> first = held.front();
    const std::vector<ef::Vector3> positions = held.front()->positions;
    held.clear();
    EXPECT_TRUE(first.expired()) << "let go with the last scene";
    held = Terrain::meshes();
    EXPECT_EQ(held.front()->positions, positions) << "built again the same";
}

class NearDressingInTheVillage : public SceneFixture {
  protected:
    void SetUp() override {
        addScene("village", [](ef::Scene& s) { dragon_content::buildVillage(s); });
        stepFrames(1);
    }
};

// The tufts, flowers and stones stand on the meadow round the player, lower than a knee,
// and nothing strikes them: a ray from the eye down onto each of them meets the ground.
TEST_F(NearDressingInTheVillage, StandsLowOnTheMeadowAndStopsNoRay) {
    ef::SceneObject* dressing = scene().findAny("NearDressing");
    ASSERT_TRUE(dressing);
    const ef::Mesh& mesh = *dressing->getComponent<ef::MeshRenderer>()->mesh;
    ASSERT_GT(mesh.positions.size(), 100u);
    const ef::Vector3 eye{0, 2, 0};
    for (std::size_t i = 0; i < mesh.positions.size(); i += 7) {
        const ef::Vector3 p = mesh.positions[i];
        const float r = std::hypot(p.x, p.z);
        EXPECT_GT(r, NearDressing::kInner - 0.4f);
        EXPECT_LT(r, NearDressing::kOuter + 0.4f);
        EXPECT_LT(p.y - Terrain::height(p.x, p.z), NearDressing::kTallest);
        ef::RaycastHit hit;
        ASSERT_TRUE(ef::Physics::raycast(eye, glm::normalize(p - eye), hit, 100));
        EXPECT_LT(hit.point.y, 0.05f) << "the ray meets the ground, at " << p.x << ", " << p.z;
    }
}

}  // namespace
