/*
 * Loads the real game scene, lets it run until a dragon is flying, and then measures what the
 * player's camera and the colliders make of it. The fixture brings the scene up, turns the
 * player's view and projects dragon vertices to pixels; the free function outside measures how far
 * a point lies from a collider. The tests share no state beyond one run, because the stored
 * preferences are reset before and after each. Simulated time passes only through the step calls,
 * so a change to a transform, angle or material is followed by a step wherever scripts have to
 * react to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/PrefKeys.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"
#include "support/SceneFixture.hpp"

namespace {

constexpr float kWidth = 1280, kHeight = 720;

// What a player sees of the game scene's dragons: how big they are on the screen from the
// player's spot, and whether their hit boxes sit on the visible body.
class DragonSight : public SceneFixture {
  protected:
    // The preferences are written before the scene loads, so that scripts starting with it can
    // already read them. One frame must then pass before the singletons are checked. A failed
    // ASSERT in here makes the test framework skip the test body, which is why the tests
    // dereference dragon() and the instances without checking them again.
    void SetUp() override {
        ef::PreferencesStore::resetShared();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Prefs::setInt(PrefKeys::ATM, 1);
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(1);
        stepFrames(1);
        ASSERT_NE(DragonSpawn::instance, nullptr);
        ASSERT_NE(Gun::instance, nullptr);
        look = scene().findObjectOfType<FPSController>();
        ASSERT_NE(look, nullptr);
        look->Noise = false;
        ASSERT_TRUE(stepUntil([&] { return dragon() != nullptr; }, 20));
    }
    ~DragonSight() override { ef::PreferencesStore::resetShared(); }

    // The first live dragon in the spawner's list. Entries can be empty, so each is tested before
    // use; the result is null while none has spawned, which is what SetUp polls for.
    DragonMoving* dragon() {
        for (auto& r : DragonSpawn::instance->totalDragons)
            if (r)
                if (auto* m = r->getComponent<DragonMoving>()) return m;
        return nullptr;
    }
    ef::Camera& eyes() { return *Gun::instance->NormalCamera; }

    // Turns the player until the camera looks at p. Yaw comes from the horizontal offset and pitch
    // from the height over the horizontal distance: an offset of (10, 0, 10) gives a yaw of 45 and
    // a pitch of 0 degrees. The camera position is read afresh each round, so a shift of the eye
    // caused by the turn itself is corrected in the next one. Each angle is written to both of its
    // fields so that the two agree.
    void aimAt(const ef::Vector3& p) {
        for (int round = 0; round < 4; ++round) {
            const ef::Vector3 d = p - eyes().transform().position();
            look->rotationX = look->rotationXtemp = std::atan2(d.x, d.z) * ef::Math::kRad2Deg;
            look->rotationY = look->rotationYtemp =
                std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * ef::Math::kRad2Deg;
            stepFrames(20);
        }
    }

    // The larger side of the screen rectangle around every drawn vertex of the dragon, in
    // pixels of a 1280x720 view with the camera's field of view set to `fov`.
    float pixelsAcross(const ef::SceneObject& d, float fov) {
        ef::Camera& cam = eyes();
        const float kept = cam.fieldOfView;
        // The field of view is changed only while the projection matrix is built and put back at
        // once, so the scene's own camera setting survives the measurement.
        cam.fieldOfView = fov;
        const ef::Matrix4 vp = cam.projectionMatrix(kWidth / kHeight) * cam.worldToCameraMatrix();
        cam.fieldOfView = kept;
        // The bounds start inside out, so the first vertex sets all four. If nothing is drawn they
        // stay that way and the function returns 0.
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        // Visits the dragon and its children, taking itself as a parameter because a lambda cannot
        // name itself. An inactive object ends its whole branch.
        auto walk = [&](const ef::SceneObject& o, auto& self) -> void {
            if (!o.activeInHierarchy()) return;
            if (auto* r = o.getComponent<ef::MeshRenderer>(); r && r->mesh) {
                const ef::Matrix4 m = o.transform().localToWorld();
                for (const ef::Vector3& p : r->mesh->positions) {
                    const ef::Vector4 c = vp * m * ef::Vector4(p, 1);
                    // A vertex with w of zero or less is not in front of the camera, and dividing
                    // by w would mirror it onto the screen.
                    if (c.w <= 0) continue;
                    // Maps the -1 to 1 range after the division to pixels: an x of 0.5 becomes
                    // 0.75 * 1280 = 960. Nothing is clipped to the view, so parts beyond the edge
                    // still count.
                    const float x = (c.x / c.w * 0.5f + 0.5f) * kWidth,
                                y = (c.y / c.w * 0.5f + 0.5f) * kHeight;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
            for (const ef::SceneObject* ch : o.children()) self(*ch, self);
        };
        walk(d, walk);
        return x1 < x0 ? 0 : std::max(x1 - x0, y1 - y0);
    }

    FPSController* look = nullptr;
};

TEST_F(DragonSight, AtTheFarthestPointOfEveryFlightPathADragonIsADozenPixelsAcrossAndMoreInTheScope) {
    DragonSpawn& spawn = *DragonSpawn::instance;
    DragonMoving& d = *dragon();
    // Dropping the target and setting both stop flags is meant to hold the dragon where the loop
    // puts it, through the 80 frames of aiming and the second of sampling for each seat.
    d.currentTarget = nullptr;
    d.stopMoving = d.stopRotating = true;
    const ef::Vector3 eye = eyes().transform().position();
    const DragonSpawn::Path* paths[] = {&spawn.path1, &spawn.path2, &spawn.path3, &spawn.path4, &spawn.path5};
    for (int seat = 1; seat <= 5; ++seat) {
        const DragonSpawn::Path& path = *paths[seat - 1];
        ASSERT_GE(path.size(), 2u) << "seat " << seat;
        // A dragon flies from its birth place to the path's first way point, then along it.
        struct Leg {
            ef::Vector3 from, to;
        };
        std::vector<Leg> legs;
        for (const ef::Vector3& birth : spawn.dragoncreatePosition)
            legs.push_back({birth, path.front()->transform().position()});
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            legs.push_back({path[i]->transform().position(), path[i + 1]->transform().position()});
        // Legs are compared by their starting point. The whole leg is kept because its end gives
        // the heading, so the dragon is seen at the angle it has when setting off from there.
        const Leg far = *std::max_element(legs.begin(), legs.end(), [&](const Leg& a, const Leg& b) {
            return glm::length(a.from - eye) < glm::length(b.from - eye);
        });
        d.transform().setPosition(far.from);
        d.transform().setRotation(ef::Math::lookRotation(far.to - far.from));
        aimAt(far.from);
        // The smallest over a wing beat: wings up, level and down.
        float naked = std::numeric_limits<float>::max(), scoped = naked;
        // Six samples a sixth of a second apart cover one second, and the smallest size in each
        // view is the one judged.
        for (int i = 0; i < 6; ++i) {
            stepSeconds(1.0f / 6);
            naked = std::min(naked, pixelsAcross(d.object(), eyes().fieldOfView));
            scoped = std::min(scoped, pixelsAcross(d.object(), Gun::instance->ZoomFOVLists.front()));
        }
        const float distance = glm::length(far.from - eye);
        EXPECT_GE(naked, 12) << "seat " << seat << " at " << distance << " units";
        EXPECT_GE(scoped, 3 * 12) << "seat " << seat << " at " << distance << " units";
        RecordProperty("seat" + std::to_string(seat) + "Pixels", std::to_string(naked));
        std::printf("seat %d: %.0f units away, %.1f px across, %.1f px through the scope\n", seat, distance,
                    naked, scoped);
    }
}

// Distance from a world point to a collider of `o` (0 inside it).
float outside(const ef::SceneObject& o, const ef::Vector3& world) {
    const ef::Vector3 scale = o.transform().lossyScale();
    const ef::Vector3 local = o.transform().inverseTransformPoint(world);
    const float s = std::max({scale.x, scale.y, scale.z});
    if (auto* c = o.getComponent<ef::CapsuleCollider>()) {
        const ef::Vector3 p = local - c->center;
        // Half the length of the capsule's inner segment. With height 4 and radius 1 it is 1, so a
        // point 3 up the axis is clamped to 1 and lies 2 - 1 = 1 outside. A capsule shorter than
        // its diameter becomes a sphere.
        const float half = std::max(0.0f, c->height * 0.5f - c->radius);
        ef::Vector3 q = p;
        q[c->direction] = std::clamp(p[c->direction], -half, half);
        return std::max(0.0f, glm::length(p - q) - c->radius) * s;
    }
    if (auto* c = o.getComponent<ef::SphereCollider>())
        return std::max(0.0f, glm::length(local - c->center) - c->radius) * s;
    if (auto* c = o.getComponent<ef::BoxCollider>()) {
        const ef::Vector3 p = glm::abs(local - c->center) - c->size * 0.5f;
        // Axes on which the point is within the box are negative and count as zero. For a box of
        // size 2, the offset (3, 0.5, 0) leaves (2, 0, 0), a distance of 2.
        return glm::length(glm::max(p, ef::Vector3(0))) * s;
    }
    return std::numeric_limits<float>::max();
}

TEST_F(DragonSight, TheHitBoxesSitOnTheVisibleBodyAndHead) {
    for (ef::SceneObject* t :
         {DragonSpawn::instance->smallDragon.get(), DragonSpawn::instance->attackDragon.get()}) {
        ASSERT_NE(t, nullptr);
        ef::SceneObject& d = ef::instantiate(*t);
        d.transform().setPosition({0, 300, 300});
        stepFrames(1);
        const ef::SceneObject* boxes[] = {d.findChild("Body"), d.findChild("Head"), d.findChild("Legs")};
        for (const ef::SceneObject* b : boxes) ASSERT_NE(b, nullptr);
        const float scale = d.transform().lossyScale().x;
        // Every vertex of the torso, neck, legs and head is on or near a hit box: only horns,
        // spines and claws stand out of them, by at most a unit (times the dragon's size).
        for (const char* name : {"Body", "Head"}) {
            const ef::SceneObject& part = *d.findChild(name);
            const ef::Matrix4 m = part.transform().localToWorld();
            float worst = 0;
            for (const ef::Vector3& p : part.getComponent<ef::MeshRenderer>()->mesh->positions) {
                const ef::Vector3 w(m * ef::Vector4(p, 1));
                float nearest = std::numeric_limits<float>::max();
                // A vertex may be covered by any of the three boxes, not just that of its own
                // part, since neighbouring parts overlap at the joints.
                for (const ef::SceneObject* b : boxes) nearest = std::min(nearest, outside(*b, w));
                worst = std::max(worst, nearest);
            }
            // Distances are in world units, so the limit grows with the dragon: at scale 2 it is
            // 2.1.
            EXPECT_LE(worst, 1.05f * scale) << t->name << " " << name;
        }
        ef::destroy(d);
        stepFrames(1);
    }
}

// The spawner skins only the body; the rest of the dragon must wear the same skin, or a red
// dragon flies with green wings. And the skins must tell apart at a glance: colour and pattern.
TEST_F(DragonSight, EverySkinDressesTheWholeDragonAndTheSkinsDifferInColourAndPattern) {
    DragonSpawn& spawn = *DragonSpawn::instance;
    ASSERT_GE(spawn.dragonMaterials.size(), 4u);
    ef::MeshRenderer* body = spawn.smallDragon->findChild("Body")->getComponent<ef::MeshRenderer>();
    const auto kept = body->material;
    std::vector<const ef::Material*> wings;
    for (const auto& skin : spawn.dragonMaterials) {
        // The skin is put on the template before cloning, and the frame after it gives the clone's
        // scripts time to dress the other parts. The template belongs to the spawner, so its own
        // material is put back after the loop; the checks inside are EXPECTs, which do not leave
        // the test early.
        body->material = skin;
        ef::SceneObject& d = ef::instantiate(*spawn.smallDragon);
        stepFrames(1);
        for (const char* part : {"Head", "Tail", "Tail/TailTip"})
            EXPECT_EQ(d.findChild(part)->getComponent<ef::MeshRenderer>()->material, skin)
                << skin->name << " " << part;
        const auto& wing = d.findChild("WingL")->getComponent<ef::MeshRenderer>()->material;
        for (const char* part : {"WingR", "WingL/WingTipL", "WingR/WingTipR"})
            EXPECT_EQ(d.findChild(part)->getComponent<ef::MeshRenderer>()->material, wing)
                << skin->name << " " << part;
        // Wing materials are compared by address, so two skins pointing at the same wing material
        // fail even if all else differs.
        EXPECT_EQ(std::count(wings.begin(), wings.end(), wing.get()), 0) << skin->name << " shares its wings";
        wings.push_back(wing.get());
        ef::destroy(d);
    }
    body->material = kept;

    // Mean colour of each skin's painted part and how much it varies (its pattern).
    struct Look {
        float r = 0, g = 0, b = 0, spread = 0;
    };
    std::vector<Look> looks;
    for (const auto& skin : spawn.dragonMaterials) {
        ASSERT_NE(skin->texture, nullptr) << skin->name;
        const ef::ImageData& img = skin->texture->image;
        Look l;
        std::vector<float> lum;
        // Leaves out the top and bottom eighth of the rows: an image 256 high is read from row 32
        // to 223. Pixels are four bytes each, and the fourth is ignored.
        for (int y = img.height / 8; y < img.height * 7 / 8; ++y)
            for (int x = 0; x < img.width; ++x) {
                const auto* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
                l.r += p[0] / 255.0f, l.g += p[1] / 255.0f, l.b += p[2] / 255.0f;
                lum.push_back((p[0] + p[1] + p[2]) / (3 * 255.0f));
            }
        const float n = static_cast<float>(lum.size());
        l.r /= n, l.g /= n, l.b /= n;
        float mean = 0;
        for (float v : lum) mean += v / n;
        // Spread is the standard deviation of brightness. Half the pixels at 0.4 and half at 0.6
        // give 0.1, which passes the limit of 0.08, while a flat colour gives 0.
        for (float v : lum) l.spread += (v - mean) * (v - mean) / n;
        l.spread = std::sqrt(l.spread);
        looks.push_back(l);
    }
    for (std::size_t i = 0; i < looks.size(); ++i) {
        EXPECT_GT(looks[i].spread, 0.08f) << spawn.dragonMaterials[i]->name << " has no pattern";
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            // Straight-line distance between mean colours. A difference of 0.1 in two channels
            // gives about 0.14 and passes; the same difference in one channel alone does not.
            const float d =
                std::hypot(looks[i].r - looks[j].r, looks[i].g - looks[j].g, looks[i].b - looks[j].b);
            EXPECT_GT(d, 0.12f) << spawn.dragonMaterials[i]->name << " and "
                                << spawn.dragonMaterials[j]->name;
        }
    }
}

TEST_F(DragonSight, AStruckDragonTrailsSmokeAsItFalls) {
    DragonMoving& d = *dragon();
    auto* smoke = d.object().findChild("DeathSmoke")->getComponent<ef::ParticleEmitter>();
    ASSERT_NE(smoke, nullptr);
    stepSeconds(1);
    EXPECT_EQ(smoke->particleCount(), 0) << "no smoke while it flies";
    d.dragonDeath();
    ASSERT_TRUE(stepUntil([&] { return smoke->particleCount() > 5; }, 2));
    // Left behind in the air: the oldest puffs sit above the falling dragon.
    stepSeconds(1);
    // The low start value makes the final check fail if no puff is left alive. Positions are
    // converted to world space first, so that they can be compared with the dragon's height.
    float highest = -1e9f;
    for (const ef::Particle& p : smoke->particles()) highest = std::max(highest, smoke->worldPosition(p).y);
    EXPECT_GT(highest, d.transform().position().y + 2);
}

}  // namespace
