#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/FontAtlas.hpp"
#include "app/UiBatcher.hpp"
#include "dragons/AttackCamera.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/input/Input.hpp"
#include "platform/net/Network.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDraw.hpp"
#include "platform/ui/UiInputSystem.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "services/CrossPromoNotice.hpp"
#include "services/RewardVideoAds.hpp"
#include "services/ServicesTestSupport.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "support/SceneFixture.hpp"

// Every panel of every scene, laid out at the screens players have: each label's text, measured
// with the font the player draws with, stays inside its rect at a readable size; each control
// stays on the screen; what shows side by side in one panel (boxes, controls, the ink of
// labels) does not overlap; the match's controls keep a finger's size; the zoom knob in the 3D
// view stays in view.

namespace {

struct Resolution {
    int w, h;
};
constexpr Resolution kResolutions[] = {{1280, 720}, {800, 600}, {2560, 1080}, {3840, 2160}};
constexpr float kFingerPixels = 44;    // the smallest side a match control may have
constexpr float kReadablePixels = 12;  // the smallest text size a label may be laid out at

const FontAtlas& font() {
    static FontAtlas f = [] {
        FontAtlas a;
        a.load();
        return a;
    }();
    return f;
}

std::string where(const ef::SceneObject& o) {
    std::string path = o.name;
    for (const ef::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

std::string str(const ef::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

bool overlap(const ef::Rect& a, const ef::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1 && h > 1;
}

ef::Rect merged(const ef::Rect& a, const ef::Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0,
            std::max(a.y + a.height, b.y + b.height) - y0};
}

bool onScreen(const ef::Rect& r, const Resolution& s) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= static_cast<float>(s.w) + 0.5f &&
           r.y + r.height <= static_cast<float>(s.h) + 0.5f;
}

// A rect scaled to nothing on purpose (a blink's off phase, a closed curtain) is not laid out.
bool collapsed(const ef::SceneObject& o) {
    for (const ef::SceneObject* p = &o; p; p = p->parent()) {
        const ef::Vector3 s = p->transform().localScale;
        if (s.x < 0.01f || s.y < 0.01f) return true;
    }
    return false;
}

class UiLayout : public SceneFixture {
  protected:
    UiLayout() {
        ef::PreferencesStore::resetShared();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        registerBuildList(engine.scenes());
    }
    ~UiLayout() override {
        ef::PreferencesStore::resetShared();
        ef::Screen::setSize(1280, 720);
    }

    // Texts that labels take while playing, beside the one they start with.
    std::map<std::string, std::vector<std::string>> playedTexts() const {
        std::map<std::string, std::vector<std::string>> t;
        t["HelpTypingText"] = {std::string(MenuTexts::kStory)};
        t["LoadingLine"] = {std::string(MenuTexts::kLoadingLine)};
        t["scoreText"] = {"1234567"};
        t["CurrentscoreText"] = {"1234567"};
        t["BestScoreText"] = {"1234567"};
        t["scorePopup"] = {"+250"};
        t["videoCountdown"] = {"Reward in 30 s"};
        t["ToastText"] = {std::string(RewardVideoAds::kOfflineToast),
                          std::string(MenuTexts::kMoreGamesToast)};
        if (DragonSpawn* spawn = DragonSpawn::instance) t["HelpText"] = {spawn->helpText};
        if (GameUI* ui = GameUI::instance) {
            auto& shoot = t["shootText"];
            shoot = {"No Bullets"};
            shoot.insert(shoot.end(), ui->shootSuccessText.begin(), ui->shootSuccessText.end());
            shoot.insert(shoot.end(), ui->shootFailText.begin(), ui->shootFailText.end());
        }
        return t;
    }

    // Lays out every UI element of the loaded scene, shown or not, at every resolution.
    void checkEveryPanel(const char* sceneName) {
        const auto played = playedTexts();
        for (const Resolution& res : kResolutions) {
            ef::Screen::setSize(res.w, res.h);
            stepFrames(1);  // controls that follow the screen (the knob) settle
            const std::string at =
                std::string(sceneName) + " at " + std::to_string(res.w) + "x" + std::to_string(res.h);
            int labels = 0;
            // What each object shows, by its parent: the rect of a box or control, the ink of a label.
            std::map<const ef::SceneObject*, std::vector<std::pair<const ef::SceneObject*, ef::Rect>>> shown;
            for (ef::Scene* s : {&engine.scenes().active(), &engine.scenes().survivors()}) {
                for (const auto& o : s->objects()) {
                    auto* rt = o->getComponent<ef::RectTransform>();
                    if (!rt || !o->isLive() || !rt->canvas() || collapsed(*o)) continue;
                    const ef::Rect r = rt->screenRect();
                    if (o->getComponent<ef::Canvas>()) continue;
                    // Shown beside its siblings: a box or control (not a cover over the whole parent).
                    const bool cover =
                        rt->anchorMin == ef::Vector2(0, 0) && rt->anchorMax == ef::Vector2(1, 1);
                    ef::Rect extent{};
                    if (auto* img = o->getComponent<ef::Image>(); img && img->color.a > 0 && !cover)
                        extent = r;
                    if (auto* b = o->getComponent<ef::Button>()) {
                        EXPECT_TRUE(onScreen(r, res))
                            << at << ": " << where(*o) << " leaves the screen " << str(r);
                        if (rt->canvas()->object().name == "HudCanvas") {
                            EXPECT_GE(std::min(r.width, r.height), kFingerPixels) << at << ": " << where(*o);
                        }
                        (void)b;
                    }
                    auto* t = o->getComponent<ef::Text>();
                    const auto record = [&] {
                        if (o->activeSelf() && extent.width > 0 && o->parent())
                            shown[o->parent()].emplace_back(o.get(), extent);
                    };
                    if (!t) {
                        record();
                        continue;
                    }
                    std::vector<std::string> texts{t->text};
                    if (auto it = played.find(o->name); it != played.end())
                        texts.insert(texts.end(), it->second.begin(), it->second.end());
                    if (auto* notice = o->getComponent<CrossPromoNotice>())
                        for (auto reason :
                             {CrossPromoNotice::Reason::loading, CrossPromoNotice::Reason::offline,
                              CrossPromoNotice::Reason::failed})
                            texts.push_back(notice->textFor(reason));
                    const float scale = rt->canvas()->scaleFactor();
                    for (const std::string& text : texts) {
                        if (text.empty()) continue;
                        ++labels;
                        const FontAtlas::Layout l =
                            font().fitted(text, r, t->fontSize * scale, t->alignment, t->wrap, t->bold);
                        EXPECT_TRUE(FontAtlas::inside(l, r))
                            << at << ": \"" << text << "\" in " << where(*o) << " spills: ink " << str(l.ink)
                            << " rect " << str(r);
                        EXPECT_GE(l.size, kReadablePixels)
                            << at << ": \"" << text << "\" in " << where(*o) << " is laid out too small";
                        if (!o->getComponent<ef::Image>()) extent = merged(extent, l.ink);
                        EXPECT_TRUE(onScreen(r, res))
                            << at << ": " << where(*o) << " leaves the screen " << str(r);
                    }
                    record();
                }
            }
            EXPECT_GT(labels, 3) << at;
            for (const auto& [parent, children] : shown)
                for (std::size_t i = 0; i < children.size(); ++i)
                    for (std::size_t j = i + 1; j < children.size(); ++j)
                        EXPECT_FALSE(overlap(children[i].second, children[j].second))
                            << at << ": " << where(*children[i].first) << " " << str(children[i].second)
                            << " overlaps " << children[j].first->name << " " << str(children[j].second);
            // The view's own overlays drawn this frame (crosshair, touch plate) stay on the screen.
            for (const auto& c : ef::UiDraw::commands())
                EXPECT_TRUE(onScreen(ef::UiDraw::toScreen(c.rect, res.h), res)) << at << ": a draw-list rect";
            checkKnob(at, res);
            checkClearOfTheHud(at, res);
        }
    }

    // A thing drawn over the view on its own: a rect of colour, or a picture's opaque pixels.
    struct Overlay {
        std::string name;
        ef::Rect rect;
        const ef::Sprite* picture = nullptr;
    };

    static bool covers(const Overlay& o, const ef::Rect& r) {
        const ef::Rect inner{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
        if (!o.picture) return overlap(o.rect, r);
        const ef::ImageData& im = o.picture->image;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                if (im.rgba[i + 3] < 16) continue;
                const ef::Vector2 p{
                    o.rect.x + o.rect.width * (static_cast<float>(x) + 0.5f) / static_cast<float>(im.width),
                    o.rect.y +
                        o.rect.height * (1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(im.height))};
                if (inner.contains(p)) return true;
            }
        return false;
    }

    // What draws over the match's view by itself (the scope's corner brackets, the toast, the
    // attack banner) keeps clear of the HUD's boxes, controls and texts and of the zoom knob,
    // whether shown now or not.
    void checkClearOfTheHud(const std::string& at, const Resolution& res) {
        std::vector<std::pair<std::string, ef::Rect>> hud;
        std::vector<Overlay> over;
        for (ef::Scene* s : {&engine.scenes().active(), &engine.scenes().survivors()}) {
            for (const auto& o : s->objects()) {
                auto* rt = o->getComponent<ef::RectTransform>();
                if (!rt || !o->isLive() || !rt->canvas() || collapsed(*o)) continue;
                const ef::SceneObject& canvas = rt->canvas()->object();
                auto* img = o->getComponent<ef::Image>();
                const bool text = o->getComponent<ef::Text>() != nullptr;
                if (canvas.name == "HudCanvas" && o->parent() == &canvas &&
                    ((img && img->color.a > 0) || text)) {
                    hud.emplace_back(where(*o), rt->screenRect());
                } else if (canvas.name == "ShootingCanvas" && img && img->look != ef::ImageLook::Scope &&
                           img->color.a > 0) {
                    over.push_back({where(*o), rt->screenRect(), img->sprite.get()});
                } else if (o->name == "ToastPanel" || o->name == "HelpTextBlinking") {
                    over.push_back({where(*o), rt->screenRect()});
                }
            }
        }
        ef::SceneObject* plate = scene().findAny("zoomBackground");
        if (ef::Camera* camera = ef::Camera::main(); plate && camera) {
            const ef::Vector3 c = plate->transform().position();
            const ef::Vector3 centre = camera->worldToScreenPoint(c);
            const ef::Vector3 rim = camera->worldToScreenPoint(c + camera->transform().right() * 0.15f *
                                                                       plate->transform().lossyScale().x);
            const float r = std::abs(rim.x - centre.x);
            hud.emplace_back("zoom knob", ef::Rect{centre.x - r, centre.y - r, 2 * r, 2 * r});
        }
        for (const Overlay& o : over)
            for (const auto& [name, rect] : hud)
                EXPECT_FALSE(covers(o, rect)) << at << ": " << o.name << " " << str(o.rect) << " lies over "
                                              << name << " " << str(rect);
        (void)res;
    }

    void checkKnob(const std::string& at, const Resolution& res) {
        ef::SceneObject* knob = scene().findAny("ZoomKnob");
        ef::Camera* camera = ef::Camera::main();
        if (!knob || !camera) return;
        // The dial's centre and the ends of its face across and up the view.
        const ef::Vector3 c = knob->transform().position();
        const float radius = 0.11f * knob->transform().lossyScale().x;
        for (const ef::Vector3 offset :
             {ef::Vector3(0), camera->transform().right() * radius, camera->transform().right() * -radius,
              camera->transform().up() * radius, camera->transform().up() * -radius}) {
            const ef::Vector3 p = camera->worldToScreenPoint(c + offset);
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(res.w) &&
                        p.y <= static_cast<float>(res.h))
                << at << ": the zoom knob reaches off the screen at " << p.x << ", " << p.y;
        }
    }
};

TEST_F(UiLayout, EveryPanelOfEverySceneFitsEveryScreen) {
    ASSERT_TRUE(font().loaded()) << "the DejaVu font is needed to measure text";
    const std::pair<int, const char*> scenes[] = {{0, "menu"}, {1, "game"}, {2, "second game"}};
    for (const auto& [index, name] : scenes) {
        SCOPED_TRACE(name);
        engine.scenes().loadNow(index);
        stepFrames(2);
        checkEveryPanel(name);
    }
}

// The maker's games fill the menu's strip and the game-over strip (here from the cache, offline):
// few or many, every title reads and fits its button and every button stays inside its strip.
TEST_F(UiLayout, CataloguedGamesFitTheStripsAtEveryScreen) {
    ASSERT_TRUE(font().loaded()) << "the DejaVu font is needed to measure text";
    TempDir data;
    ef::DataPath::set(data.path);
    ef::Network::forceReachability(ef::Reachability::NotReachable);
    const char* names[] = {"Longbow Archer", "Dragon Hunt",  "Iron Tanks", "Sniper Ridge", "Wyvern Rising",
                           "Harbour Watch",  "Frost Giants", "Night Raid", "Tower Keep"};
    for (int games : {1, 3, 4, 9}) {
        SCOPED_TRACE(std::to_string(games) + " games");
        nlohmann::json catalogue{{"Version", 1},
                                 {"PackagesURL", nlohmann::json::array()},
                                 {"PackagesNAME", nlohmann::json::array()}};
        std::vector<std::pair<std::string, services_test::Bytes>> icons;
        for (int i = 0; i < games; ++i) {
            const std::string key = "game" + std::to_string(i);
            catalogue["PackagesURL"].push_back({{"name", "com.larkmoor." + key}});
            catalogue["PackagesNAME"].push_back({{"name", names[i]}});
            icons.emplace_back(key + ".png", services_test::png(8, 8, 0x336699ff));
        }
        ef::FileAccess::createDirectories(data.path / "Resources");
        ASSERT_TRUE(ef::FileAccess::writeFileAtomic(data.path / "Resources" / "crosspromotion.json",
                                                    catalogue.dump()));
        ASSERT_TRUE(ef::FileAccess::writeFileAtomic(
            data.path / "Resources" / "crosspromotionbundle.assetpack", services_test::zipOf(icons)));
        // A fresh run: the catalogue singleton (and the bundle it keeps) start anew.
        engine.scenes().reset();
        for (const auto& [index, name] : {std::pair{0, "menu"}, std::pair{1, "game over"}}) {
            engine.scenes().loadNow(index);
            if (index == 1) scene().findAny("gameOverPanel")->setActive(true);
            stepFrames(2);
            ef::SceneObject* row = scene().findAny("CrossPromoContent");
            ASSERT_TRUE(row);
            ASSERT_EQ(static_cast<int>(row->children().size()), games) << name;
            checkEveryPanel(name);
            for (const Resolution& res : kResolutions) {
                ef::Screen::setSize(res.w, res.h);
                stepFrames(1);
                const ef::Rect strip = row->getComponent<ef::RectTransform>()->screenRect();
                // The titles are drawn at one size, the one the longest needs, and each still fits.
                UiBatcher drawn;
                drawn.build(engine, font(), res.w, res.h);
                float titleSize = -1;
                for (ef::SceneObject* button : row->children()) {
                    const ef::Rect r = button->getComponent<ef::RectTransform>()->screenRect();
                    EXPECT_TRUE(r.x >= strip.x - 0.5f && r.x + r.width <= strip.x + strip.width + 0.5f)
                        << name << " at " << res.w << "x" << res.h << ": " << str(r) << " leaves the strip "
                        << str(strip);
                    ef::SceneObject* title = button->findChild("Title");
                    ASSERT_TRUE(title);
                    const auto* rt = title->getComponent<ef::RectTransform>();
                    const ef::Rect box = rt->screenRect();
                    if (box.width < 0.5f || box.height < 0.5f) continue;  // folded: a row of icons only
                    const FontAtlas::Layout l = drawn.labelLayout(*title->getComponent<ef::Text>(), box,
                                                                  rt->canvas()->scaleFactor(), font());
                    const std::string at = std::string(name) + " at " + std::to_string(res.w) + "x" +
                                           std::to_string(res.h) + ": " +
                                           title->getComponent<ef::Text>()->text;
                    EXPECT_TRUE(FontAtlas::inside(l, box))
                        << at << " spills: ink " << str(l.ink) << " box " << str(box) << " size " << l.size;
                    if (titleSize < 0) titleSize = l.size;
                    EXPECT_FLOAT_EQ(l.size, titleSize) << at;
                }
            }
        }
    }
    engine.scenes().reset();
    ef::Network::forceReachability(std::nullopt);
    ef::DataPath::set({});
}

// The loading spinner turns just past the bar's end, level with it, at every screen shape: in
// a corner of its own it reads as detached from the bar on a wide screen.
TEST_F(UiLayout, LoadingSpinnerSitsAtTheBarsEndAtEveryScreen) {
    engine.scenes().loadNow(0);
    stepFrames(2);
    ef::SceneObject* spinner = scene().findAny("Spinner");
    ef::SceneObject* bar = scene().findAny("LoadingBarBack");
    ASSERT_TRUE(spinner && bar);
    for (const Resolution& res : kResolutions) {
        ef::Screen::setSize(res.w, res.h);
        stepFrames(1);
        const std::string at = std::to_string(res.w) + "x" + std::to_string(res.h);
        const ef::Rect s = spinner->getComponent<ef::RectTransform>()->screenRect();
        const ef::Rect b = bar->getComponent<ef::RectTransform>()->screenRect();
        const float gap = s.x - (b.x + b.width);
        EXPECT_GE(gap, 0.0f) << at << ": spinner " << str(s) << " bar " << str(b);
        EXPECT_LE(gap, s.width) << at << ": spinner " << str(s) << " bar " << str(b);
        EXPECT_NEAR(s.center().y, b.center().y, 1) << at;
        EXPECT_TRUE(onScreen(s, res)) << at << ": spinner " << str(s);
    }
}

// A typed text keeps one size from its first letter to its last at every screen, and each
// letter lands where it stays: laid out letter by letter it neither shrinks as a line fills nor
// jumps back when it wraps, and no half-typed word hops to the next line.
TEST_F(UiLayout, TypedTextsKeepOneSizeWhileTheyType) {
    ASSERT_TRUE(font().loaded()) << "the DejaVu font is needed to measure text";
    struct Typed {
        int scene;
        const char* name;
    };
    // The menu's story and loading line, and the match's help over the attack movie.
    const Typed typed[] = {{0, "HelpTypingText"}, {0, "LoadingLine"}, {1, "HelpText"}};
    for (const int index : {0, 1}) {
        engine.scenes().loadNow(index);
        stepFrames(2);
        const auto played = playedTexts();
        for (const Resolution& res : kResolutions) {
            ef::Screen::setSize(res.w, res.h);
            stepFrames(1);
            for (const Typed& ty : typed) {
                if (ty.scene != index) continue;
                SCOPED_TRACE(std::string(ty.name) + " at " + std::to_string(res.w) + "x" +
                             std::to_string(res.h));
                ef::SceneObject* o = scene().findAny(ty.name);
                ASSERT_TRUE(o);
                const auto it = played.find(ty.name);
                ASSERT_TRUE(it != played.end() && !it->second.empty());
                const std::string& text = it->second.front();
                const auto* t = o->getComponent<ef::Text>();
                const ef::Rect r = o->getComponent<ef::RectTransform>()->screenRect();
                const float size =
                    t->fontSize * o->getComponent<ef::RectTransform>()->canvas()->scaleFactor();
                const FontAtlas::Layout whole = font().fitted(text, r, size, t->alignment, t->wrap, t->bold);
                for (std::size_t i = 1; i < text.size(); ++i) {
                    const FontAtlas::Layout now =
                        font().fitted(text.substr(0, i), r, size, t->alignment, t->wrap, t->bold);
                    if (std::abs(now.size - whole.size) > 0.01f) {
                        ADD_FAILURE()
                            << "after " << i << " letters (\"" << text.substr(0, i) << "\") the text is "
                            << now.size << " px, " << whole.size << " px once typed";
                        break;
                    }
                    // Only a text typed from its top left can keep its letters in place.
                    if (t->alignment != ef::TextAnchor::UpperLeft) continue;
                    ASSERT_LE(now.quads.size(), whole.quads.size());
                    const auto moved = [&] {
                        for (std::size_t q = 0; q < now.quads.size(); ++q)
                            if (std::abs(now.quads[q].rect.x - whole.quads[q].rect.x) > 0.5f ||
                                std::abs(now.quads[q].rect.y - whole.quads[q].rect.y) > 0.5f)
                                return true;
                        return false;
                    };
                    if (moved()) {
                        ADD_FAILURE() << "after " << i << " letters (\"" << text.substr(0, i)
                                      << "\") a letter stands elsewhere than once typed";
                        break;
                    }
                }
            }
        }
    }
}

TEST_F(UiLayout, TheZoomKnobHidesUnderEveryModalPanel) {
    engine.scenes().loadNow(1);
    stepFrames(2);
    ef::SceneObject* knob = scene().findAny("ZoomKnob");
    ef::SceneObject* plate = scene().findAny("zoomBackground");
    ASSERT_TRUE(knob && plate && GameManager::instance);
    auto drawn = [&] {
        return knob->getComponent<ef::MeshRenderer>()->enabled() &&
               plate->getComponent<ef::MeshRenderer>()->enabled();
    };
    EXPECT_TRUE(drawn());
    GameManager& gm = *GameManager::instance;
    for (ef::Ref<ef::SceneObject>* panel :
         {&gm.pausePanel, &gm.RevivePanel, &gm.RewardedLifePanel, &gm.gameOverPanel}) {
        ASSERT_TRUE(*panel);
        SCOPED_TRACE((*panel)->name);
        (*panel)->setActive(true);
        stepFrames(1);
        EXPECT_TRUE(ef::UiInputSystem::modalShown(engine));
        EXPECT_FALSE(drawn());
        (*panel)->setActive(false);
        stepFrames(1);
        EXPECT_FALSE(ef::UiInputSystem::modalShown(engine));
        EXPECT_TRUE(drawn());
    }
}

// The attack movie shows its dragon with the warning over it and nothing of the player's: no
// buttons to press, no score card, no scope, no knob; the typed help before it still plays over
// the match with its controls, and the hand-back brings them all back.
TEST_F(UiLayout, TheAttackMovieShowsItsWarningAndNoneOfThePlayersControls) {
    ef::Prefs::setInt(PrefKeys::ATM, 0);
    engine.scenes().loadNow(1);
    stepFrames(2);
    ASSERT_TRUE(DragonSpawn::instance && GameManager::instance);
    GameManager& gm = *GameManager::instance;
    ASSERT_TRUE(gm.attackCamera);
    ef::SceneObject* plate = scene().findAny("zoomBackground");
    ASSERT_TRUE(plate);
    // What is drawn now, by name.
    auto drawn = [&] {
        std::set<std::string> names;
        for (const auto& e : ef::UiInputSystem::visibleElements(engine)) names.insert(e.object->name);
        if (plate->getComponent<ef::MeshRenderer>()->enabled()) names.insert(plate->name);
        return names;
    };
    const std::vector<std::string> controls = {"fireButton", "zoomButton", "pauseButton", "scoreBoard",
                                               "zoomBackground"};
    auto expectControls = [&](bool shown, const char* when) {
        const auto now = drawn();
        for (const std::string& c : controls) EXPECT_EQ(now.count(c), shown ? 1u : 0u) << when << ": " << c;
    };
    // Scoped when the wave comes: the lens must not cover the movie either.
    FPSInputControllerMobile::instance->zoomButtonClicked();
    DragonSpawn::instance->spawnAttackDragon();
    stepSeconds(1);
    ASSERT_FALSE(gm.attackCamera->activeSelf());
    expectControls(true, "while the help types");
    const ef::Vector2 kFireCentre{995, 125};  // pixels from the bottom left, at 1280x720
    const ef::Button* fire = ef::UiInputSystem::hitTest(engine, kFireCentre);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->object().name, "fireButton");
    ASSERT_TRUE(stepUntil([&] { return gm.attackCamera->activeSelf(); }, 30));
    stepFrames(1);
    expectControls(false, "in the movie");
    const auto movie = drawn();
    EXPECT_EQ(movie.count("WarningText"), 1u) << "the warning stands over the movie";
    EXPECT_EQ(movie.count("ScopeLens"), 0u);
    EXPECT_EQ(ef::UiInputSystem::hitTest(engine, kFireCentre), nullptr)
        << "a tap where the fire button was presses nothing";
    gm.attackCamera->getComponent<AttackCamera>()->hideAttackCamera();
    ASSERT_TRUE(stepUntil([&] { return !gm.dragonMovie; }, 3));
    stepFrames(1);
    expectControls(true, "after the hand-back");
}

TEST(UiTextFit, ShrinksFirstThenWrapsAndNeverSpills) {
    ASSERT_TRUE(font().loaded());
    struct Case {
        const char* what;
        const char* text;
        ef::Rect rect;
        float size;
        bool wrap;
        bool shrunk;   // laid out below the asked size
        bool wrapped;  // on more than one line
    };
    const Case cases[] = {
        {"fits as asked", "ZOOM", {0, 0, 200, 60}, 30, true, false, false},
        {"a little too wide shrinks on one line", "DRAGON ATTACK!", {0, 0, 250, 60}, 30, true, true, false},
        {"far too wide wraps at the asked size",
         "Smoke rose over the valley and the dragons came down",
         {0, 0, 300, 200},
         24,
         true,
         false,
         true},
        {"no wrap allowed shrinks as far as it must",
         "Smoke rose over the valley and the dragons came down",
         {0, 0, 300, 200},
         24,
         false,
         true,
         false},
        {"wrapped and too tall shrinks too",
         "Smoke rose over the valley and the dragons came down",
         {0, 0, 300, 60},
         24,
         true,
         true,
         true},
        {"one long word in a narrow box", "Emberfall", {0, 0, 40, 40}, 30, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto l = font().fitted(c.text, c.rect, c.size, ef::TextAnchor::MiddleCenter, c.wrap, true);
        EXPECT_TRUE(FontAtlas::inside(l, c.rect)) << str(l.ink);
        EXPECT_EQ(l.size < c.size, c.shrunk) << l.size;
        // What had to shrink spills when laid out on one line as asked: the measure sees it.
        if (c.shrunk) {
            EXPECT_FALSE(FontAtlas::inside(
                font().layout(c.text, c.rect, c.size, ef::TextAnchor::MiddleCenter, false, true), c.rect));
        }
        const float oneLine =
            font().layout("X", c.rect, l.size, ef::TextAnchor::MiddleCenter, false, true).height;
        EXPECT_EQ(l.height > oneLine * 1.5f, c.wrapped) << l.height;
    }
}

}  // namespace
