#include <string>

#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"

namespace dragon_content {

namespace {

ef::Vector3 heading(float yawDegrees) { return ef::Math::euler(0, yawDegrees, 0) * ef::Math::forward(); }

// A way point is a bare scene object: dragons fly to its position.
ef::SceneObject& wayPoint(ef::Scene& scene, const std::string& name, const ef::Vector3& p) {
    ef::SceneObject& o = scene.createObject(name);
    o.transform().setPosition(p);
    return o;
}

// A flight path that curves gently into its path end, so a dragon arrives heading at the house.
// Built backwards from the end: each earlier leg turns 35 degrees further and climbs a little.
Path flightPath(ef::Scene& scene, int seat, ef::SceneObject& end, float finalYaw, float turn) {
    static constexpr float kLegs[] = {45, 60, 70, 80};
    static constexpr float kClimb[] = {8, 12, 12, 10};
    std::vector<ef::Vector3> points;
    ef::Vector3 p = end.transform().position();
    float yaw = finalYaw;
    for (int i = 0; i < 4; ++i) {
        p = p - heading(yaw) * kLegs[i] + ef::Vector3(0, kClimb[i], 0);
        yaw -= turn * 35;
        points.push_back(p);
    }
    Path path;
    const std::string prefix = "Path" + std::to_string(seat) + "_WP";
    for (int i = 3; i >= 0; --i)
        path.emplace_back(
            wayPoint(scene, prefix + std::to_string(3 - i), points[static_cast<std::size_t>(i)]));
    path.emplace_back(end);
    return path;
}

Path fixedPath(ef::Scene& scene, const std::string& prefix, std::initializer_list<ef::Vector3> points) {
    Path path;
    int i = 0;
    for (const ef::Vector3& p : points) path.emplace_back(wayPoint(scene, prefix + std::to_string(i++), p));
    return path;
}

}  // namespace

FlightPaths buildFlightPaths(ef::Scene& scene, const Village& village) {
    FlightPaths paths;
    static constexpr float kTurn[] = {1, -1, 1, -1, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        if (!village.pathEnds[i]) continue;
        paths.flight[i] = flightPath(scene, static_cast<int>(i + 1), *village.pathEnds[i],
                                     village.approachYaw[i], kTurn[i]);
    }
    // Flying dragons are born beyond the village, out to the sides.
    paths.birthPositions = {{-350, 90, 500}, {350, 100, 520}, {0, 130, 750}, {-420, 80, 300}, {420, 90, 320}};

    // Attack paths end in front of the player, beyond the bullet's 60-unit launch ray so that a
    // hovering attack dragon can still be shot and scored.
    paths.attack[0] = fixedPath(scene, "AttackPath1_WP", {{-45, 28, 150}, {-20, 16, 105}, {-8, 10, 75}});
    paths.attack[1] =
        fixedPath(scene, "AttackPath2_WP", {{-120, 150, 260}, {-40, 60, 160}, {10, 20, 110}, {8, 12, 78}});
    paths.attack[2] =
        fixedPath(scene, "AttackPath3_WP", {{-200, 140, 60}, {-110, 70, 95}, {-35, 30, 105}, {0, 16, 85}});

    // The attack movie: the first-attack dragon comes down in front of the attack camera. It is
    // born already in the camera's frame and lands within a few seconds, so the movie gives the
    // player the controls back soon after the help text has been read.
    paths.attackMovieBirth = {-70, 40, 180};
    paths.landingSpot = {-25, 1.5f, 120};
    paths.landing = fixedPath(scene, "LandingPath_WP", {{-52, 24, 156}, {-35, 10, 135}, paths.landingSpot});
    return paths;
}

}  // namespace dragon_content
