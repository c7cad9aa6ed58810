// SPDX-License-Identifier: MIT
// The game's screens at the phone sizes it is laid out for: on every screen no
// two controls, texts or framed boxes overlap or touch, everything lies inside
// the screen, and no banner covers a control. Texts count by the box their
// letters are drawn in, measured with the game's own fonts; what a full-screen
// panel covers does not count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui_layout.h"
#include "frontend/main_menu_script.h"
#include "game_scene_fixture.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "render/text_renderer.h"
#include "render/ui_atlas.h"

namespace curbside::testing {
namespace {

struct Element {
    std::string what;
    Rect rect;
    const SceneObject* object = nullptr;  // none for a banner
};

struct Size {
    int width, height;
};
const Size kSizes[] = {{1280, 720}, {2400, 1080}, {1920, 1080}, {2340, 1080}, {1600, 720}};
constexpr float kGap = 4;  // pixels that must stay between two elements

bool Apart(const Rect& a, const Rect& b) {
    return a.x + a.width + kGap <= b.x || b.x + b.width + kGap <= a.x ||
           a.y + a.height + kGap <= b.y || b.y + b.height + kGap <= a.y;
}

bool IsAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* o = b; o; o = o->Parent())
        if (o == a) return true;
    return false;
}

class ScreenLayoutTest : public GameSceneTest {
protected:
    // The box the text's letters take on screen, as the renderer lays them out.
    std::optional<Rect> DrawnText(const Text& text) {
        Canvas* canvas = ui::CanvasOf(text.Owner());
        if (!canvas || text.text.empty()) return std::nullopt;
        const float ppu = canvas->ScaleFactor();
        const Rect r = ui::ScreenBounds(text.Owner());
        TextLayout layout;
        if (!fonts.Layout(text.text, static_cast<int>(std::lround(text.fontSize * ppu)), text.bold,
                          text.alignment, static_cast<int>(std::floor(r.width)), atlas, layout))
            return std::nullopt;
        const auto w = static_cast<float>(layout.width), h = static_cast<float>(layout.height);
        const int column = static_cast<int>(text.alignment) % 3,
                  row = static_cast<int>(text.alignment) / 3;
        const float x = column == 0   ? r.x
                        : column == 1 ? r.x + (r.width - w) / 2
                                      : r.x + r.width - w;
        const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
        // The letters' own box: the union of the glyphs, each as tall as a line,
        // less the line's room above and below the letters.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (const PlacedGlyph& g : layout.glyphs) {
            left = std::min(left, x + static_cast<float>(g.x));
            right = std::max(right, x + static_cast<float>(g.x + g.region.width));
            top = std::max(top, y + h - static_cast<float>(g.y));
            bottom = std::min(bottom, y + h - static_cast<float>(g.y + g.region.height));
        }
        if (left > right) return std::nullopt;
        const float room = static_cast<float>(std::lround(text.fontSize * ppu)) * 0.2f;
        return Rect{left, bottom + room, right - left, std::max(0.0f, top - bottom - 2 * room)};
    }

    static bool FullScreen(const SceneObject& o) {
        const Image* image = o.GetComponent<Image>();
        if (!image || !image->Enabled() || !image->raycastTarget) return false;
        const Rect r = ui::ScreenBounds(o);
        return r.x <= 0.5f && r.y <= 0.5f && r.width >= static_cast<float>(Screen::Width()) - 1 &&
               r.height >= static_cast<float>(Screen::Height()) - 1;
    }

    // A framed box: an image with texts inside that is no button (a figure's panel,
    // a dialog's box).
    static bool FramedBox(const SceneObject& o) {
        const Image* image = o.GetComponent<Image>();
        return image && image->Enabled() && !o.GetComponent<Button>() &&
               o.GetComponentInChildren<Text>() && !FullScreen(o);
    }

    // Everything on screen in draw order; a full-screen panel hides what came before.
    void Collect(SceneObject& o, std::vector<Element>& out) {
        if (!o.ActiveInHierarchy()) return;
        if (ui::CanvasOf(o)) {
            if (FullScreen(o)) out.clear();
            if (const Button* b = o.GetComponent<Button>(); b && b->Enabled())
                out.push_back({"button " + o.Path(), ui::ScreenBounds(o), &o});
            else if (FramedBox(o))
                out.push_back({"box " + o.Path(), ui::ScreenBounds(o), &o});
            if (const Text* text = o.GetComponent<Text>(); text && text->Enabled())
                if (auto drawn = DrawnText(*text)) {
                    out.push_back({"text " + o.Path() + " \"" + text->text + "\"", *drawn, &o});
                    TextInsideItsPanel(o, *drawn);
                }
        }
        for (auto& child : o.Children()) Collect(*child, out);
    }

    // A text on a panel or a button stays on it.
    void TextInsideItsPanel(const SceneObject& o, const Rect& drawn) {
        for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
            const Image* image = p->GetComponent<Image>();
            if (!image || !image->Enabled()) continue;
            if (FullScreen(*p)) return;
            const Rect r = ui::ScreenBounds(*p);
            // A label beside its icon (a marker's distance) is not on it.
            const float cx = drawn.x + drawn.width / 2, cy = drawn.y + drawn.height / 2;
            if (cx < r.x || cx > r.x + r.width || cy < r.y || cy > r.y + r.height) return;
            EXPECT_TRUE(drawn.x >= r.x && drawn.y >= r.y &&
                        drawn.x + drawn.width <= r.x + r.width &&
                        drawn.y + drawn.height <= r.y + r.height)
                << screen_ << ": the text " << o.Path() << " runs off " << p->Path();
            return;
        }
    }

    // Checks the screen as it stands; `bigBanner`: a result screen's, in the
    // bottom-left corner. The top banner is always there.
    void Check(const std::string& screen, bool bigBanner = false) {
        t.Frames(1);
        screen_ = screen + " at " + std::to_string(Screen::Width()) + "x" +
                  std::to_string(Screen::Height());
        std::vector<Element> elements;
        for (SceneObject* root : t.world.Roots()) Collect(*root, elements);
        const float w = static_cast<float>(Screen::Width()),
                    h = static_cast<float>(Screen::Height());
        const float bannerHeight = std::clamp(w / 20, 32.0f, 90.0f);
        std::vector<Element> banners = {{"the top banner", {0, h - bannerHeight, w, bannerHeight}}};
        if (bigBanner) banners.push_back({"the big banner", {0, 0, 300, 250}});
        const std::string at = screen + " at " + std::to_string(Screen::Width()) + "x" +
                               std::to_string(Screen::Height()) + ": ";
        for (size_t i = 0; i < elements.size(); ++i) {
            const Element& a = elements[i];
            const Rect& r = a.rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h)
                << at << a.what << " leaves the screen: " << r.x << "," << r.y << " " << r.width
                << "x" << r.height;
            for (const Element& banner : banners)
                EXPECT_TRUE(Apart(r, banner.rect)) << at << banner.what << " covers " << a.what;
            for (size_t j = i + 1; j < elements.size(); ++j) {
                const Element& b = elements[j];
                if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
                EXPECT_TRUE(Apart(r, b.rect))
                    << at << a.what << " and " << b.what << " overlap or touch";
            }
        }
    }

    void ForEachSize(const std::function<void()>& screens) {
        for (const Size& s : kSizes) {
            Screen::SetSize(s.width, s.height);
            screens();
        }
    }

    TextRenderer fonts;
    UiAtlas atlas{1024, 4096};
    std::string screen_;
};

TEST_F(ScreenLayoutTest, TheMenusScreens) {
    ASSERT_TRUE(fonts.HasFont());
    ASSERT_TRUE(t.world.LoadSceneNow("MainMenu")) << Log();
    t.Frames(2);
    MainMenuScript& menu = *MainMenuScript::instance;
    ForEachSize([&] {
        menu.MainMenu();
        Check("the main panel");
        menu.OpenModes();
        Check("the modes");
        menu.ParkingMode();
        Check("the parking levels");
        menu.Garage();
        Check("the garage");
        menu.OpenSetting(true);
        Check("the settings");
        menu.OpenSetting(false);
    });
}

TEST_F(ScreenLayoutTest, ThePlayScreens) {
    ASSERT_TRUE(fonts.HasFont());
    Play(GameMode::Parking);
    ASSERT_TRUE(RunUntil([&] { return !Active("/Canvas/Hud/ParkingCover"); }, 5)) << Log();
    UI_Manager& hud = *GameManager::instance->uI_Manager;
    ForEachSize([&] {
        Check("the parking level");
        GameManager::instance->Pause();
        Check("the pause panel");
        GameManager::instance->Resume();
        hud.missionCompleteScreen->SetActive(true);
        Check("the level complete screen", true);
        hud.missionCompleteScreen->SetActive(false);
        hud.missionFailScreen->SetActive(true);
        Check("the mission failed screen", true);
        hud.missionFailScreen->SetActive(false);
    });
}

}  // namespace
}  // namespace curbside::testing
