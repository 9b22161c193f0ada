#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/InputMapper.hpp"
#include "app/PlayerApp.hpp"
#include "app/Window.hpp"
#include "match/GameManager.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiIcon.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/meshes/RifleMesh.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

// These need a display (Xvfb in CI); without one they are skipped.
namespace {

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

struct PauseLog : ComponentOf<PauseLog> {
    std::vector<std::string>* log = nullptr;
    void onApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void onApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
};

class RenderWindowTest : public SceneFixture {
  protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display";
    }
};

namespace {
// Pixels of a screenshot taken by a few frames of `engine` (top row first, RGB).
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::vector<int> at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};
// `frame`: which frame's picture (the first is 1).
Shot takeShot(Engine& engine, bool gles, const std::string& name, int frame = 3, int width = 640,
              int height = 360) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove(path);
    Log::clearRecent();
    PlayerApp app;
    PlayerOptions o;
    o.engine = &engine;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.maxFrames = 3;
    o.gles = gles;
    o.onFrame = [&, n = 0](double) mutable {
        if (++n == frame) app.screenshot(path);
    };
    Shot shot;
    if (app.run(o) != 0) return shot;
    for (const std::string& line : Log::recent())
        EXPECT_EQ(line.find("does not build"), std::string::npos) << line;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &shot.w, &shot.h, &n, 3);
    if (!px) return shot;
    shot.rgb.assign(px, px + static_cast<std::size_t>(shot.w) * static_cast<std::size_t>(shot.h) * 3);
    stbi_image_free(px);
    return shot;
}
}  // namespace

// Desktop GL 3.3 core and the OpenGL ES 3.0 context phones have: every shader builds in both
// and the same picture comes out (the read-back too, which ES allows only as RGBA).
TEST_F(RenderWindowTest, ScreenshotIsUprightAndTheWorldIsNotMirrored) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        Log::clearRecent();
        addScene("shot", [](Scene& s) {
            SceneObject& cam = s.createObject("cam");
            cam.tag = "MainCamera";
            cam.addComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
            // A red block to the right of the view (+X is right), nothing on the left.
            SceneObject& block = s.createObject("block");
            block.transform().localPosition = {4, 0, 10};
            auto red = Material::make("red", {1, 0, 0, 1});
            red->unlit = true;
            block.addComponent<MeshRenderer>(Mesh::box(Vector3(3)), red);
            // Up and right, clear of the pixels checked: a textured, swaying box under a point
            // light, so every shader variant the game uses is built.
            SceneObject& ground = s.createObject("textured");
            ground.transform().localPosition = {4, 3.5f, 10};
            auto look = Material::make("map", {1, 1, 1, 1});
            ImageData img;
            img.width = img.height = 2;
            img.rgba.assign(16, 200);
            look->texture = Sprite::make("map", img);
            look->detail = 4;
            look->sway = 0.2f;
            ground.addComponent<MeshRenderer>(Mesh::box(Vector3(1)), look);
            SceneObject& broad = s.createObject("lit at its vertices");
            broad.transform().localPosition = {2.5f, 3.5f, 10};
            auto byVertex = Material::make("ground", {1, 1, 1, 1});
            byVertex->texture = look->texture;
            byVertex->vertexLight = true;
            broad.addComponent<MeshRenderer>(Mesh::box(Vector3(1)), byVertex);
            SceneObject& lamp = s.createObject("lamp");
            lamp.transform().localPosition = {0, 0, 5};
            lamp.addComponent<Light>().type = LightType::Point;
            // A green patch in the top-left corner of the screen.
            SceneObject& canvas = s.createObject("canvas");
            canvas.addComponent<Canvas>();
            SceneObject& patch = s.createObject("patch", &canvas);
            patch.addComponent<RectTransform>().place({0, 1}, {0, 0}, {100, 60});
            patch.addComponent<Image>(Color{0, 1, 0, 1});
        });
        const Shot shot = takeShot(engine, gles, "emberfall_render_test.png");
        ASSERT_FALSE(shot.rgb.empty()) << "the player ran and wrote its screenshot";
        bool saidEs = false;
        for (const std::string& line : Log::recent())
            saidEs = saidEs || line.find("player: drawing with OpenGL ES") != std::string::npos;
        EXPECT_EQ(saidEs, gles) << "the context asked for";

        const int w = shot.w, h = shot.h;
        auto at = [&](int x, int y) { return shot.at(x, y); };
        EXPECT_EQ(at(10, 10), (std::vector<int>{0, 255, 0})) << "top-left patch";
        EXPECT_EQ(at(10, h - 10), at(w / 4, h / 2)) << "bottom-left is background";
        const int xr =
            w / 2 + static_cast<int>(0.4f * h / (2 * std::tan(30 * Math::kDeg2Rad)));  // x of the block
        EXPECT_EQ(at(xr, h / 2), (std::vector<int>{255, 0, 0})) << "block on the right";
        EXPECT_NE(at(w - xr, h / 2), (std::vector<int>{255, 0, 0})) << "nothing on the left";
    }
}

// The ground takes sun and sky at its vertices: on a level patch that must come out as the
// per-pixel light does, under the sun and with a fire near (the point light stays per pixel).
TEST_F(RenderWindowTest, LightAtTheVerticesMatchesLightPerPixelOnLevelGround) {
    for (const bool gles : {false, true})
        for (const bool fire : {false, true}) {
            SCOPED_TRACE(std::string(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                         (fire ? ", a fire near" : ""));
            addScene("ground", [&](Scene& s) {
                SceneObject& cam = s.createObject("cam");
                cam.tag = "MainCamera";
                cam.transform().localPosition = {0, 6, 0};
                cam.transform().setRotation(glm::angleAxis(50 * Math::kDeg2Rad, Vector3(1, 0, 0)));
                cam.addComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
                SceneObject& sun = s.createObject("sun");
                sun.transform().setRotation(glm::angleAxis(60 * Math::kDeg2Rad, Vector3(1, 0, 0)));
                sun.addComponent<Light>().type = LightType::Directional;
                // Two level patches side by side, alike but for where the light is summed.
                for (const bool byVertex : {false, true}) {
                    SceneObject& patch = s.createObject(byVertex ? "by vertex" : "per pixel");
                    patch.transform().localPosition = {byVertex ? 2.2f : -2.2f, 0, 5};
                    auto look = Material::make("ground", {0.6f, 0.7f, 0.4f, 1});
                    look->vertexLight = byVertex;
                    patch.addComponent<MeshRenderer>(Mesh::box(Vector3(4, 0.01f, 4)), look);
                }
                if (fire) {
                    SceneObject& lamp = s.createObject("fire");
                    lamp.transform().localPosition = {0, 1, 5};
                    Light& l = lamp.addComponent<Light>();
                    l.type = LightType::Point;
                    l.range = 8;
                }
            });
            const Shot shot = takeShot(engine, gles, "emberfall_vertex_light_test.png");
            ASSERT_FALSE(shot.rgb.empty());
            // Mirror pixels of the two patches (the fire sits between them).
            for (const int dx : {60, 120})
                for (const int y : {shot.h / 2 - 15, shot.h / 2 + 15}) {
                    const std::vector<int> left = shot.at(shot.w / 2 - dx, y),
                                           right = shot.at(shot.w / 2 + dx, y);
                    EXPECT_NE(left, shot.at(2, 2)) << "the patch is drawn at " << dx << "," << y;
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(left[c], right[c], 3) << "channel " << c << " at " << dx << "," << y;
                }
        }
}

// The programs not needed at once are built in the frames after the first, then the driver's
// compiler is let go; a look first seen after that (here lit at its vertices, untextured, which
// nothing builds ahead) is built then, drawn, and the compiler let go again for the next one.
TEST_F(RenderWindowTest, LooksFirstSeenAfterTheCompilerIsLetGoStillDraw) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        addScene("late", [](Scene& s) {
            SceneObject& cam = s.createObject("cam");
            cam.tag = "MainCamera";
            cam.addComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
            SceneObject& sun = s.createObject("sun");
            sun.transform().setRotation(glm::angleAxis(30 * Math::kDeg2Rad, Vector3(1, 0, 0)));
            sun.addComponent<Light>().type = LightType::Directional;
        });
        const std::string path =
            (std::filesystem::temp_directory_path() / "emberfall_late_look.png").string();
        std::filesystem::remove(path);
        Log::clearRecent();
        PlayerApp app;
        PlayerOptions o;
        o.engine = &engine;
        o.width = 320;
        o.height = 240;
        o.vsync = false;
        // Well past the builds ahead (one a frame) and the release after them.
        constexpr int kLate = 40, kFrames = 60;
        o.maxFrames = kFrames;
        int frame = 0;
        o.onFrame = [&](double) {
            if (frame == kLate || frame == kLate + 5) {
                const bool second = frame != kLate;
                SceneObject& box = scene().createObject(second ? "late, point lit" : "late");
                box.transform().localPosition = {second ? 1.5f : -1.5f, 0, 8};
                auto look = Material::make("late", {1, 1, 1, 1});
                look->vertexLight = true;
                box.addComponent<MeshRenderer>(Mesh::box(Vector3(2)), look);
                if (second) {
                    SceneObject& lamp = scene().createObject("lamp");
                    lamp.transform().localPosition = {1.5f, 0, 5};
                    lamp.addComponent<Light>().type = LightType::Point;
                }
            }
            if (++frame == kFrames) app.screenshot(path);
        };
        ASSERT_EQ(app.run(o), 0);
        for (const std::string& line : Log::recent())
            EXPECT_EQ(line.find("does not build"), std::string::npos) << line;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        auto at = [&](int x, int y) {
            const unsigned char* p =
                px +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        const std::vector<int> background = at(3, 3);
        const int dx = static_cast<int>(1.5f / 8 * h / (2 * std::tan(30 * Math::kDeg2Rad)));
        EXPECT_NE(at(w / 2 - dx, h / 2), background) << "the first late look is drawn";
        EXPECT_NE(at(w / 2 + dx, h / 2), background) << "the second late look is drawn";
        stbi_image_free(px);
    }
}

// A texture painted by code is uploaded and its pixels let go; a renderer made later (here in
// the other kind of context) paints them again and draws the same picture.
TEST_F(RenderWindowTest, APaintedTextureLetGoOfAfterUploadIsPaintedAgainWhenNeeded) {
    int paints = 0;
    const std::shared_ptr<const Sprite> picture = Sprite::painted("stripes", [&paints] {
        ++paints;
        ImageData img;
        img.width = img.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool warm = x < 4;
                img.rgba.insert(img.rgba.end(), {static_cast<unsigned char>(warm ? 230 : 20), 40,
                                                 static_cast<unsigned char>(warm ? 20 : 230), 255});
            }
        return img;
    });
    addScene("painted", [&](Scene& s) {
        SceneObject& cam = s.createObject("cam");
        cam.tag = "MainCamera";
        cam.addComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
        SceneObject& board = s.createObject("board");
        board.transform().localPosition = {0, 0, 4};
        auto look = Material::make("painted", {1, 1, 1, 1});
        look->texture = picture;
        look->unlit = true;
        board.addComponent<MeshRenderer>(Mesh::quad(4, 4), look);
    });
    ASSERT_EQ(paints, 1);
    std::vector<std::vector<int>> first;
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        const Shot shot = takeShot(engine, gles, "emberfall_painted_texture.png");
        ASSERT_FALSE(shot.rgb.empty());
        EXPECT_TRUE(picture->image.rgba.empty()) << "the pixels are let go once uploaded";
        const std::vector<std::vector<int>> seen = {shot.at(shot.w / 2 - 40, shot.h / 2),
                                                    shot.at(shot.w / 2 + 40, shot.h / 2)};
        EXPECT_NE(seen[0], seen[1]) << "both halves of the picture show";
        EXPECT_NE(seen[0], shot.at(2, 2));
        if (first.empty()) {
            first = seen;
        } else {
            EXPECT_EQ(seen, first) << "painted again, the picture is the same";
        }
    }
    EXPECT_EQ(paints, 2) << "painted once more, for the second renderer only";
}

// Panels, icons and the scope lens are drawn by separate shader variants: each shape still
// shows, and what is drawn later still covers what came before across the variants.
TEST_F(RenderWindowTest, InterfaceShapesKeepTheirOrderAcrossShaderVariants) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        addScene("ui", [](Scene& s) {
            SceneObject& cam = s.createObject("cam");
            cam.tag = "MainCamera";
            Camera& c = cam.addComponent<Camera>();
            c.clearFlags = CameraClearFlags::SolidColor;
            c.backgroundColor = {0, 0, 1, 1};
            SceneObject& canvas = s.createObject("canvas");
            canvas.addComponent<Canvas>();
            // A green square with a red pause sign, then yellow over its right half.
            SceneObject& button = s.createObject("button", &canvas);
            button.addComponent<RectTransform>().place({0, 1}, {0, 0}, {200, 200});
            Image& face = button.addComponent<Image>(Color{0, 1, 0, 1});
            face.look = ImageLook::Flat;
            face.icon = UiIcon::Pause;
            face.iconColor = {1, 0, 0, 1};
            SceneObject& cover = s.createObject("cover", &canvas);
            cover.addComponent<RectTransform>().place({0, 1}, {100, 0}, {100, 200});
            cover.addComponent<Image>(Color{1, 1, 0, 1}).look = ImageLook::Flat;
            // The lens in the bottom-right corner.
            SceneObject& lens = s.createObject("lens", &canvas);
            lens.addComponent<RectTransform>().place({1, 0}, {0, 0}, {200, 200});
            lens.addComponent<Image>(Color{1, 1, 1, 1}).look = ImageLook::Scope;
        });
        const Shot shot = takeShot(engine, gles, "emberfall_ui_variants_test.png");
        ASSERT_FALSE(shot.rgb.empty());
        const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0};
        // The canvas is laid out for 720 rows.
        const int side = 200 * shot.h / 720, half = side / 2;
        int redLeft = 0, redRight = 0, greenLeft = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::vector<int> p = shot.at(x, y);
                if (x < half) {
                    redLeft += p == red;
                    greenLeft += p == green;
                } else {
                    redRight += p == red;
                    EXPECT_EQ(p, yellow) << "the cover at " << x << "," << y;
                    if (p != yellow) return;
                }
            }
        EXPECT_GT(redLeft, side) << "the sign's left bar, over the square";
        EXPECT_GT(greenLeft, half * half) << "the square round it";
        EXPECT_EQ(redRight, 0);
        // The lens: its red centre dot, dark glass edge beyond the rim.
        const std::vector<int> centre = shot.at(shot.w - half, shot.h - half);
        EXPECT_GT(centre[0], 180) << "the centre dot";
        EXPECT_LT(centre[1], 80);
        const std::vector<int> corner = shot.at(shot.w - 3, shot.h - 3);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 60) << "beyond the rim";
    }
}

// The first frame draws its plain shapes with the icons' variant; the next ones with their own.
// Both must give the same picture: skinned panels with their border and shadow, text, icons.
TEST_F(RenderWindowTest, FirstFrameShowsTheInterfaceAsTheFramesAfterIt) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        addScene("ui", [](Scene& s) {
            SceneObject& cam = s.createObject("cam");
            cam.tag = "MainCamera";
            Camera& c = cam.addComponent<Camera>();
            c.clearFlags = CameraClearFlags::SolidColor;
            c.backgroundColor = {0.2f, 0.3f, 0.5f, 1};
            SceneObject& canvas = s.createObject("canvas");
            canvas.addComponent<Canvas>();
            const UiIcon icons[] = {UiIcon::Pause, UiIcon::Options, UiIcon::SoundOn};
            for (int i = 0; i < 3; ++i) {
                SceneObject& button = s.createObject("button" + std::to_string(i), &canvas);
                button.addComponent<RectTransform>().place({0, 1}, {40.0f + 300.0f * float(i), -60},
                                                           {260, 110});
                Image& face = button.addComponent<Image>(Color{0.9f, 0.45f, 0.1f, 1});
                face.look = ImageLook::Panel;
                if (i != 1) face.icon = icons[i];
                SceneObject& label = s.createObject("label" + std::to_string(i), &button);
                label.addComponent<RectTransform>().place({0, 0}, {0, 0}, {260, 110});
                label.addComponent<Text>("PLAY " + std::to_string(i), 40);
            }
            SceneObject& sign = s.createObject("sign", &canvas);
            sign.addComponent<RectTransform>().place({0, 0}, {100, 60}, {120, 120});
            Image& cog = sign.addComponent<Image>(Color{0, 0, 0, 0});
            cog.look = ImageLook::Flat;
            cog.icon = icons[1];
            cog.iconColor = {1, 1, 1, 1};
        });
        const Shot first = takeShot(engine, gles, "emberfall_ui_first_frame_test.png", 1);
        const Shot later = takeShot(engine, gles, "emberfall_ui_later_frame_test.png", 3);
        ASSERT_FALSE(first.rgb.empty());
        ASSERT_EQ(first.rgb.size(), later.rgb.size());
        std::size_t differ = 0, shaped = 0;
        for (std::size_t i = 0; i < first.rgb.size(); i += 3) {
            differ += first.rgb[i] != later.rgb[i] || first.rgb[i + 1] != later.rgb[i + 1] ||
                      first.rgb[i + 2] != later.rgb[i + 2];
            shaped += first.rgb[i] > 200;  // the orange panels and the white icons
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(shaped, first.rgb.size() / 3 / 20) << "the panels and icons show";
    }
}

// A camera drawn later shows its meshes over the earlier camera's world however far they are
// (a depth-only clear), shares depth with it when it clears nothing, and one that paints the
// whole screen hides every camera before it.
TEST_F(RenderWindowTest, LaterCamerasDrawOverEarlierOnes) {
    struct Case {
        CameraClearFlags overlayClear;
        bool blueCover;  // a third camera painting the whole screen blue
        std::vector<int> centre;
    };
    const Case cases[] = {
        {CameraClearFlags::DepthOnly, false, {0, 255, 0}},  // the far green block over the near red wall
        {CameraClearFlags::Nothing, false, {255, 0, 0}},    // shared depth: the near wall wins
        {CameraClearFlags::DepthOnly, true, {0, 0, 255}},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "emberfall_cameras_test.png").string();
    for (const Case& c : cases) {
        addScene("cams", [&](Scene& s) {
            auto unlit = [](Color col) {
                auto m = Material::make("m", col);
                m->unlit = true;
                return m;
            };
            SceneObject& main = s.createObject("main");
            main.tag = "MainCamera";
            Camera& world = main.addComponent<Camera>();
            world.cullingMask = 1 << 0;
            SceneObject& wall = s.createObject("wall");
            wall.transform().localPosition = {0, 0, 5};
            wall.addComponent<MeshRenderer>(Mesh::box(Vector3(40, 40, 0.5f)), unlit({1, 0, 0, 1}));

            SceneObject& over = s.createObject("overlay");
            Camera& overlay = over.addComponent<Camera>();
            overlay.depth = 1;
            overlay.clearFlags = c.overlayClear;
            overlay.cullingMask = 1 << 8;
            SceneObject& block = s.createObject("block");
            block.layer = 8;
            block.transform().localPosition = {0, 0, 20};
            block.addComponent<MeshRenderer>(Mesh::box(Vector3(4)), unlit({0, 1, 0, 1}));
            if (c.overlayClear == CameraClearFlags::Nothing) overlay.cullingMask |= 1 << 0;

            if (c.blueCover) {
                Camera& cover = s.createObject("cover").addComponent<Camera>();
                cover.depth = 2;
                cover.clearFlags = CameraClearFlags::SolidColor;
                cover.backgroundColor = {0, 0, 1, 1};
                cover.cullingMask = 0;
            }
        });
        std::filesystem::remove(path);
        PlayerApp app;
        PlayerOptions o;
        o.engine = &engine;
        o.width = 320;
        o.height = 240;
        o.vsync = false;
        o.maxFrames = 2;
        o.onFrame = [&](double) { app.screenshot(path); };
        ASSERT_EQ(app.run(o), 0);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        const unsigned char* mid = px + (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
        const unsigned char* edge = px + (static_cast<std::size_t>(h / 2) * w + 5) * 4;
        EXPECT_EQ((std::vector<int>{mid[0], mid[1], mid[2]}), c.centre) << static_cast<int>(c.overlayClear);
        const std::vector<int> aside =
            c.blueCover ? std::vector<int>{0, 0, 255} : std::vector<int>{255, 0, 0};
        EXPECT_EQ((std::vector<int>{edge[0], edge[1], edge[2]}), aside) << "beside the block";
        stbi_image_free(px);
    }
}

// A camera drawn among the canvases goes over the canvases up to its order and under the ones
// above it, and a later camera that paints the whole screen hides it as it hides the world.
TEST_F(RenderWindowTest, ACameraAmongTheCanvasesDrawsBetweenThem) {
    struct Case {
        const char* what;
        int order;         // the camera's place among the canvases (5 and 10 are taken)
        bool yellowCover;  // a later camera painting the whole screen
        std::vector<int> centre, box, corner;
    };
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const Case cases[] = {
        {"between the canvases", 5, false, blue, green, red},
        {"over both", 10, false, green, green, red},
        {"under a covering camera", 5, true, blue, red, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addScene("among", [&](Scene& s) {
            SceneObject& main = s.createObject("main");
            main.tag = "MainCamera";
            Camera& world = main.addComponent<Camera>();
            world.clearFlags = CameraClearFlags::SolidColor;
            world.backgroundColor = {0, 0, 0, 1};
            world.cullingMask = 1 << 0;
            Camera& controls = s.createObject("controls", &main).addComponent<Camera>();
            controls.depth = 1;
            controls.clearFlags = CameraClearFlags::DepthOnly;
            controls.cullingMask = 1 << 9;
            controls.canvasOrder = c.order;
            SceneObject& box = s.createObject("box");
            box.layer = 9;
            box.transform().localPosition = {0, 0, 10};
            auto unlit = Material::make("green", {0, 1, 0, 1});
            unlit->unlit = true;
            box.addComponent<MeshRenderer>(Mesh::box(Vector3(4)), unlit);
            auto flat = [&](const char* name, int order, Color colour, bool whole) {
                SceneObject& canvas = s.createObject(name);
                canvas.addComponent<Canvas>().sortingOrder = order;
                canvas.addComponent<RectTransform>().stretch();
                SceneObject& o = s.createObject(std::string(name) + "Image", &canvas);
                if (whole) {
                    o.addComponent<RectTransform>().stretch();
                } else {
                    o.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {120, 120});
                }
                o.addComponent<Image>(colour).look = ImageLook::Flat;
            };
            flat("under", 5, {1, 0, 0, 1}, true);
            flat("over", 10, {0, 0, 1, 1}, false);
            if (c.yellowCover) {
                Camera& cover = s.createObject("cover").addComponent<Camera>();
                cover.depth = 2;
                cover.clearFlags = CameraClearFlags::SolidColor;
                cover.backgroundColor = {1, 1, 0, 1};
                cover.cullingMask = 0;
            }
        });
        const Shot shot = takeShot(engine, false, "emberfall_among_canvases.png", 2, 320, 240);
        ASSERT_FALSE(shot.rgb.empty());
        const int w = shot.w, h = shot.h;
        EXPECT_EQ(shot.at(w / 2, h / 2), c.centre) << "the middle, under the blue patch";
        EXPECT_EQ(shot.at(w / 2, h / 2 + h / 8), c.box) << "on the box, beside the patch";
        EXPECT_EQ(shot.at(5, 5), c.corner) << "the corner, on the red canvas";
    }
}

TEST_F(RenderWindowTest, SdlEventsBecomeTouchesKeysAndAppEvents) {
    emptyScene();
    std::vector<std::string> log;
    scene().createObject("log").addComponent<PauseLog>().log = &log;
    Window window;
    Window::Options wo;
    wo.width = 400;
    wo.height = 300;
    ASSERT_TRUE(window.open(wo)) << window.error();
    InputMapper mapper;
    const float top = static_cast<float>(window.height());
    const float sx = window.pointScaleX(), sy = window.pointScaleY();

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    mapper.handle(e, window, engine);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    mapper.handle(e, window, engine);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    mapper.handle(e, window, engine);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    mapper.handle(e, window, engine);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    mapper.handle(e, window, engine);
    stepFrames(1);

    ASSERT_EQ(Input::touchCount(), 2);
    const Touch& mouse =
        Input::touches()[0].fingerId == InputMapper::kMouseFinger ? Input::touches()[0] : Input::touches()[1];
    const Touch& finger = &mouse == &Input::touches()[0] ? Input::touches()[1] : Input::touches()[0];
    EXPECT_EQ(mouse.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(mouse.position.x, 30 * sx);
    EXPECT_FLOAT_EQ(mouse.position.y, top - 40 * sy);  // bottom-left origin
    EXPECT_NE(finger.fingerId, mouse.fingerId);
    EXPECT_FLOAT_EQ(finger.position.y, top * 0.75f);
    EXPECT_TRUE(Input::getKeyDown(Key::Escape)) << "the Android back key is the back key";
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur"}));

    // Moving while held drags the touch; a repeated minimise is not a second pause.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 60;
    e.motion.y = 40;
    mapper.handle(e, window, engine);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    mapper.handle(e, window, engine);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    mapper.handle(e, window, engine);
    stepFrames(1);
    const Touch* held = nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == InputMapper::kMouseFinger) held = &t;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(held->position.x, 60 * sx);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "resume"}));
}

// The desktop keys the README lists, from SDL events through the mapper into the game scene.
TEST_F(RenderWindowTest, DesktopKeysPlayTheGameScene) {
    PreferencesStore::resetShared();
    Prefs::setInt(PrefKeys::SC, 1);
    Prefs::setInt(PrefKeys::ATM, 1);
    registerBuildList(engine.scenes());
    engine.scenes().loadNow(1);
    stepFrames(2);
    Window window;
    ASSERT_TRUE(window.open({})) << window.error();
    InputMapper mapper;
    auto send = [&](SDL_Event e) {
        mapper.handle(e, window, engine);
        stepFrames(1);
    };
    auto key = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        send(e);
    };
    FPSController* look = scene().findObjectOfType<FPSController>();
    ASSERT_NE(look, nullptr);
    const float yaw = look->rotationXtemp;
    key(SDLK_d, true);
    stepSeconds(0.5f);
    key(SDLK_d, false);
    EXPECT_GT(look->rotationXtemp, yaw + 5) << "D held turns the view";

    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    send(right);
    right.type = SDL_MOUSEBUTTONUP;
    send(right);
    EXPECT_TRUE(Gun::instance->Zooming) << "the right button raises the scope";
    const int zoom = Gun::instance->IndexZoom;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    send(wheel);
    EXPECT_EQ(Gun::instance->IndexZoom, zoom + 1) << "the wheel steps the zoom";

    const int ammo = Gun::instance->AmmoIn;
    key(SDLK_SPACE, true);
    key(SDLK_SPACE, false);
    EXPECT_EQ(Gun::instance->AmmoIn, ammo - 1) << "Space fires";
    engine.scenes().reset();
    PreferencesStore::resetShared();
}

// The rifle as drawn in the match (power-gun finish, afternoon sun, its own camera) and in the
// shop (a finish, the dusk sun and a cool lamp): the scope reads as black steel beside the
// walnut, not one brown with it, and the bolt as cool grey steel, not pink.
TEST_F(RenderWindowTest, TheRifleReadsAsWalnutAndSteelInTheMatchAndTheShop) {
    struct Case {
        const char* where;
        int scene;
        const char* camera;  // the camera that draws the rifle
    };
    for (const Case& c : {Case{"match", 1, "GunCamera"}, Case{"shop", 0, "SecondCamera"}}) {
        SCOPED_TRACE(c.where);
        PreferencesStore::resetShared();
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(c.scene);
        stepSeconds(2.5f);
        if (c.scene == 0) {
            Button* shop = ui::findButton(scene(), "shopButton");
            ASSERT_TRUE(shop && shop->click());
            stepSeconds(1);
        }
        const Shot shot = takeShot(engine, false, std::string("emberfall_rifle_") + c.where + ".png");
        ASSERT_FALSE(shot.rgb.empty());
        SceneObject* camObject = scene().findAny(c.camera);
        SceneObject* body = scene().findAny("RifleBody");
        ASSERT_TRUE(camObject && body);
        SceneObject* bolt = nullptr;
        for (SceneObject* o : body->children())  // the bolt hangs on the body
            if (o->getComponent<MeshRenderer>() && o->getComponent<MeshRenderer>()->mesh == RifleMesh::bolt())
                bolt = o;
        ASSERT_NE(bolt, nullptr);
        Screen::setSize(shot.w, shot.h);
        const Camera& cam = *camObject->getComponent<Camera>();
        auto pixel = [&](const SceneObject& o, Vector3 local) {
            const Vector3 p = cam.worldToScreenPoint(o.transform().transformPoint(local));
            EXPECT_TRUE(cam.viewportContains(p)) << local.x << " " << local.y << " " << local.z;
            const std::vector<int> rgb =
                shot.at(std::clamp(static_cast<int>(p.x), 0, shot.w - 1),
                        std::clamp(shot.h - 1 - static_cast<int>(p.y), 0, shot.h - 1));
            return rgb;
        };
        auto luma = [](const std::vector<int>& v) { return 0.3f * v[0] + 0.59f * v[1] + 0.11f * v[2]; };
        auto cast = [](const std::vector<int>& v) {  // how far from grey: brightest over darkest channel
            return static_cast<float>(*std::max_element(v.begin(), v.end())) /
                   static_cast<float>(std::max(1, *std::min_element(v.begin(), v.end())));
        };
        // Inside the scope's tube, the fore-end on the side the player sees, the bolt's knob.
        const std::vector<int> scope = pixel(*body, {0, 0.09f, 0.15f});
        const std::vector<int> walnut = pixel(*body, {c.scene == 1 ? -0.02f : 0.02f, 0, 0.3f});
        const std::vector<int> knob = pixel(*bolt, {0.07f, -0.025f, -0.06f});
        // The shop shows the bolt side on, its long rod lit by the low sun.
        const std::vector<int> rod = pixel(*bolt, {0.0105f, 0, 0});
        const auto show = [](const std::vector<int>& v) {
            return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
        };
        SCOPED_TRACE("scope " + show(scope) + " walnut " + show(walnut) + " knob " + show(knob) + " rod " +
                     show(rod));
        EXPECT_LT(luma(scope), 0.55f * luma(walnut)) << "the scope stands out dark against the stock";
        EXPECT_LT(cast(scope), 1.8f) << "the scope is near black, not brown";
        EXPECT_GT(walnut[0], walnut[2] + 30) << "the stock is wood";
        EXPECT_LT(cast(knob), 1.2f) << "the bolt is grey steel";
        if (c.scene == 0) {
            EXPECT_LT(cast(rod), 1.2f) << "the bolt's rod is grey steel too";
            EXPECT_LE(rod[0], rod[2] + 8) << "the sun does not warm the bolt beside the blued receiver";
        }
        EXPECT_GT(luma(knob), luma(scope) + 40) << "the bright bolt shows against the dark receiver";
        engine.scenes().reset();
    }
    PreferencesStore::resetShared();
}

// The knob is turned while the scope is up, so it must show over the lens's dark surround:
// its gold rim, its slate face and the dial's ember pointer are on screen, scoped, at 16:9 and
// 4:3; under the pause panel the plate is gone and its pixels are the surround's beside it.
TEST_F(RenderWindowTest, TheZoomKnobShowsOverTheScopeAndHidesUnderThePausePanel) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1280, 720}, Size{800, 600}}) {
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(at);
        PreferencesStore::resetShared();
        Prefs::setInt(PrefKeys::SC, 1);
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(1);
        Screen::setSize(size.w, size.h);
        stepFrames(2);
        ASSERT_TRUE(FPSInputControllerMobile::instance && GameManager::instance);
        FPSInputControllerMobile::instance->zoomButtonClicked();
        stepSeconds(1.5f);
        ASSERT_TRUE(Gun::instance->Zooming);
        SceneObject* plate = scene().findAny("zoomBackground");
        SceneObject* knob = scene().findAny("ZoomKnob");
        ASSERT_TRUE(plate && knob);
        struct Spots {
            std::vector<int> rim, face, pointer, beside;
        };
        const Camera& eye = *Camera::main();  // the camera whose taps find the knob
        auto spots = [&](const Shot& shot) {
            Screen::setSize(shot.w, shot.h);
            auto pixel = [&](const SceneObject& o, Vector3 local) {
                const Vector3 p = eye.worldToScreenPoint(o.transform().transformPoint(local));
                EXPECT_TRUE(eye.viewportContains(p));
                return shot.at(std::clamp(static_cast<int>(p.x), 0, shot.w - 1),
                               std::clamp(shot.h - 1 - static_cast<int>(p.y), 0, shot.h - 1));
            };
            // Down and to the left of the centre, away from the marks and the pointer.
            const Vector3 down{-0.7071f, -0.7071f, 0};
            return Spots{pixel(*plate, down * 0.144f), pixel(*plate, down * 0.124f),
                         pixel(*knob, {0, 0.06f, -0.012f}), pixel(*plate, down * 0.19f)};
        };
        const auto show = [](const std::vector<int>& v) {
            return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
        };
        auto luma = [](const std::vector<int>& v) { return 0.3f * v[0] + 0.59f * v[1] + 0.11f * v[2]; };

        const Shot scoped =
            takeShot(engine, false, "emberfall_knob_scoped_" + at + ".png", 3, size.w, size.h);
        ASSERT_EQ(scoped.w, size.w);
        const Spots s = spots(scoped);
        SCOPED_TRACE("rim " + show(s.rim) + " face " + show(s.face) + " pointer " + show(s.pointer) +
                     " beside " + show(s.beside));
        EXPECT_LT(luma(s.beside), 40) << "the lens's dark surround lies round the knob";
        EXPECT_GT(s.rim[0], s.rim[2] + 40) << "the gold rim";
        EXPECT_GT(luma(s.rim), luma(s.beside) + 60);
        EXPECT_GT(luma(s.face), luma(s.beside) + 15) << "the slate face";
        EXPECT_GT(s.face[2], s.face[0]) << "slate is blue-grey";
        EXPECT_GT(s.pointer[0], s.pointer[1] + 40) << "the ember pointer";

        GameManager::instance->pausePanel->setActive(true);
        stepFrames(2);
        const Shot paused =
            takeShot(engine, false, "emberfall_knob_paused_" + at + ".png", 3, size.w, size.h);
        ASSERT_EQ(paused.w, size.w);
        const Spots p = spots(paused);
        SCOPED_TRACE("paused: rim " + show(p.rim) + " face " + show(p.face) + " beside " + show(p.beside));
        for (const std::vector<int>& v : {p.rim, p.face, p.pointer})
            EXPECT_NEAR(luma(v), luma(p.beside), 12) << "the plate is gone";
        engine.scenes().reset();
    }
    PreferencesStore::resetShared();
    Screen::setSize(1280, 720);
}

}  // namespace
