// A scene's cameras as the cameras' own list gives them: exactly what a look through every object
// of the scene finds, in the same order, whatever came, went, moved or was switched off.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

class CameraSceneListTest : public SceneFixture {};

TEST_F(CameraSceneListTest, GivesWhatALookThroughEveryObjectFindsInTheSameOrder) {
    Scene& s = emptyScene();
    Scene& other = engine.scenes().survivors();
    SceneObject& first = s.createObject("First");
    SceneObject& second = s.createObject("Second");
    SceneObject& parent = s.createObject("Parent");
    SceneObject& child = s.createObject("Child", &parent);
    SceneObject& pattern = s.createTemplate("Pattern");
    pattern.addComponent<Camera>();
    Camera* onFirst = nullptr;
    Camera* secondOnFirst = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        std::size_t inScene;  // how many the look finds in the scene afterwards
    };
    const std::vector<Step> steps = {
        {"only a template's camera", [] {}, 0},
        {"a camera on the second object", [&] { second.addComponent<Camera>(); }, 1},
        {"then one on the first: the object's place counts, not the camera's age",
         [&] { onFirst = &first.addComponent<Camera>(); }, 2},
        {"another on the first, after another kind of component",
         [&] {
             first.addComponent<AudioListener>();
             secondOnFirst = &first.addComponent<Camera>();
         },
         3},
        {"the first one disabled", [&] { onFirst->setEnabled(false); }, 3},
        {"a camera on a child, its parent inactive",
         [&] {
             child.addComponent<Camera>();
             parent.setActive(false);
         },
         3},
        {"the parent active again", [&] { parent.setActive(true); }, 4},
        {"the child itself inactive", [&] { child.setActive(false); }, 3},
        {"a clone of the template", [&] { instantiate(pattern); }, 4},
        {"a clone of a live object", [&] { instantiate(second); }, 5},
        {"the second object on its way out", [&] { destroy(second); }, 4},
        {"the end of the frame", [&] { stepFrames(1); }, 4},
        {"a camera in another scene", [&] { other.createObject("Elsewhere").addComponent<Camera>(); }, 4},
        {"the first object moved to the other scene", [&] { s.moveSubtreeTo(first, other); }, 2},
        {"a camera component removed", [&] { first.removeComponent(*secondOnFirst); }, 2},
        {"a camera made while the scene is being built",
         [&] {
             s.beginBuild();
             s.createObject("Built").addComponent<Camera>();
         },
         2},
        {"the build ends", [&] { s.endBuild(); }, 3},
    };
    for (const Step& step : steps) {
        step.change();
        const std::vector<Camera*> looked = s.findObjectsOfType<Camera>();
        EXPECT_EQ(looked.size(), step.inScene) << step.what;
        EXPECT_EQ(Camera::inScene(s), looked) << step.what;
        EXPECT_EQ(Camera::inScene(other), other.findObjectsOfType<Camera>()) << step.what;
    }
    // The moved object's disabled camera comes after the one made there before it.
    ASSERT_EQ(Camera::inScene(other).size(), 2u);
    EXPECT_EQ(Camera::inScene(other)[1], onFirst);
}

// A camera made on its own, never put on an object, is in no scene.
TEST_F(CameraSceneListTest, ACameraOnNoObjectIsInNoScene) {
    Scene& s = emptyScene();
    s.createObject("Eye").addComponent<Camera>();
    const Camera loose;
    const std::vector<Camera*> found = Camera::inScene(s);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->object().name, "Eye");
}

}  // namespace
