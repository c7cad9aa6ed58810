// SPDX-License-Identifier: MIT
// Every panel of the menu drawn in an offscreen window at a phone-like and a
// wide size: each panel's box is on screen and drawn, not blank, and each of
// its texts sits inside the box with its letters drawn. The quality steps
// change the picture at once.
#include "../render/render_fixture.h"
#include "frontend/main_menu_script.h"
#include "game/touch_layout_editor.h"
#include "platform/app_services.h"
#include "platform/preference_store.h"
#include "platform/ui.h"

namespace curbside {
namespace {

using testing::Picture;
using testing::Rgb;

// Drives one loaded main menu through a table of views and judges the result by screen rectangles
// and by counting pixels in the rendered picture. Each view gives a function that opens a panel,
// the path of its box and the paths of the texts in it. The views run in table order on the same
// menu and nothing resets it between them, so an opener may first have to close what an earlier
// one left. A second test steps the quality level and compares whole frames with one another.
struct View {
    const char* name;
    void (*open)(MainMenuScript&, World&);
    const char* box;
    std::vector<const char*> texts;
};

void Show(World& w, const char* path) { w.FindByPath(path)->SetActive(true); }

const std::vector<View>& Views() {
    // The openers capture nothing, which lets them convert to the plain function pointer in View;
    // what they need comes in as the menu and the world.
    static const std::vector<View> views = {
        {"main",
         [](MainMenuScript& m, World&) { m.MainMenu(); },
         "/Canvas/MainPanel/Play",
         {"/Canvas/MainPanel/Play/Label"}},
        {"stats",
         [](MainMenuScript& m, World&) { m.MainMenu(); },
         "/Canvas/Stats/CashPanel",
         {"/Canvas/Stats/CashPanel/Cash"}},
        {"settings",
         [](MainMenuScript& m, World&) { m.OpenSetting(true); },
         "/Canvas/Settings/Box",
         {"/Canvas/Settings/Box/Title", "/Canvas/Settings/Box/QualityLabel",
          "/Canvas/Settings/Box/SoundLabel", "/Canvas/Settings/Box/Close/Label"}},
        {"modes",
         [](MainMenuScript& m, World&) { m.OpenModes(); },
         "/Canvas/ModeSelection/Parking",
         {"/Canvas/ModeSelection/Parking/Label"}},
        {"levels",
         [](MainMenuScript& m, World&) { m.ParkingMode(); },
         "/Canvas/LevelSelection/Level0",
         {"/Canvas/LevelSelection/Level0/Number"}},
        {"garage",
         [](MainMenuScript& m, World&) { m.Garage(); },
         "/Canvas/Garage/Info",
         {"/Canvas/Garage/Info/CarName", "/Canvas/Garage/Info/Price",
          "/Canvas/Garage/Info/SuspensionRow/Label"}},
        {"not_enough_cash",
         [](MainMenuScript& m, World& w) {
             m.Garage();
             // Switched on directly by its path, so the view does not depend on the player's cash
             // or a car's price.
             Show(w, "/Canvas/Garage/NotEnoughCash");
         },
         "/Canvas/Garage/NotEnoughCash/Box",
         {"/Canvas/Garage/NotEnoughCash/Box/Message"}},
        {"exit",
         [](MainMenuScript& m, World&) {
             m.MainMenu();
             m.OpenExit(true);
         },
         "/Canvas/Exit/Box",
         {"/Canvas/Exit/Box/Message", "/Canvas/Exit/Box/Yes/Label"}},
        {"free_cash",
         [](MainMenuScript& m, World&) {
             // The view before this one leaves the exit dialog open, so it is closed before the
             // next dialog is shown.
             m.OpenExit(false);
             m.GetFreeCahs_Dialoge(true);
         },
         "/Canvas/FreeCash/Box",
         {"/Canvas/FreeCash/Box/Message"}},
        {"no_video",
         [](MainMenuScript& m, World&) { m.WatchVideo(); },
         "/Canvas/NoVideo/Box",
         {"/Canvas/NoVideo/Box/Message"}},
        {"layout_editor",
         [](MainMenuScript& m, World& w) {
             // Over the dialogs the views before left open.
             for (const char* d : {"/Canvas/NoVideo", "/Canvas/FreeCash", "/Canvas/Exit"})
                 w.FindByPath(d)->SetActive(false);
             m.OpenSetting(true);
             w.FindByPath("/Canvas/LayoutEditor")->GetComponent<TouchLayoutEditor>()->Open();
         },
         "/Canvas/LayoutEditor/Bar",
         {"/Canvas/LayoutEditor/Bar/Caption", "/Canvas/LayoutEditor/Bar/TabButtons/Label",
          "/Canvas/LayoutEditor/Bar/Done/Label"}},
    };
    return views;
}

Rect RectOf(World& w, const std::string& path) {
    SceneObject* o = w.FindByPath(path);
    // The exception puts the missing path into the test's failure; going on would dereference a
    // null pointer.
    if (!o) throw std::runtime_error("no object " + path);
    return o->GetComponent<RectTransform>()->ScreenRect();
}

bool Inside(Rect inner, Rect outer) {
    // One pixel of slack on each side absorbs rounding: in an outer box from 0 to 100, an inner
    // one from -1 to 101 passes and one starting at -2 does not.
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
           inner.x + inner.width <= outer.x + outer.width + 1 &&
           inner.y + inner.height <= outer.y + outer.height + 1;
}

// How many pixels of a rect are bright: drawn letters (white or yellow) on the menu's dark boxes.
int Letters(const Picture& p, Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            // Clamping keeps a rect that sticks out of the picture from reading past its edge; the
            // edge pixel is read again instead.
            Rgb c = p.At(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1));
            // Blue is not tested, so white and yellow both count: (255, 220, 0) passes, while a
            // grey of 150 fails on red.
            if (c.r > 200 && c.g > 170) ++n;
        }
    return n;
}

// Pixels that differ between two pictures of one size.
int Differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!a.At(x, y).Near(b.At(x, y), 2)) ++n;
    return n;
}

class MenuScreensTest : public testing::RenderTest,
                        public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        Open(GetParam().first, GetParam().second);
        PreferenceStore::Install(&store);  // in the world Open made
        // A skip raised inside Open returns from Open only, not from SetUp, so it has to be looked
        // for here before the scene is loaded.
        if (IsSkipped()) return;
        world().sceneFolders.push_back(std::filesystem::path(CURBSIDE_ASSET_DIR) / "scenes");
        Load("MainMenu");
        world_->Frames(2);
        // Read only after the scene is loaded and has run, since the menu comes from it. If it is
        // null the ASSERT fails the set-up, and gtest then does not run the test body.
        menu = MainMenuScript::instance.TryGet();
        ASSERT_NE(menu, nullptr);
    }
    MemoryPreferenceBackend store;
    MainMenuScript* menu = nullptr;
};

TEST_P(MenuScreensTest, EachPanelIsDrawnOnScreenWithItsTextsInsideItsBox) {
    Rect screen{0, 0, static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)};
    for (const View& v : Views()) {
        v.open(*menu, world());
        world_->Frames(2);
        Picture p = Frame();
        ASSERT_EQ(p.width, GetParam().first);
        Rect box = RectOf(world(), v.box);
        EXPECT_TRUE(world().FindByPath(v.box)->ActiveInHierarchy()) << v.name;
        EXPECT_TRUE(Inside(box, screen)) << v.name;
        // Not blank: the box's own colour covers most of it, and it is not the colour round it.
        Rgb fill = p.At(static_cast<int>(box.x + 6), static_cast<int>(box.y + box.height / 2));
        int area = static_cast<int>(box.width * box.height);
        // Counts the pixels within 12 of the fill colour by subtracting the different ones. For a
        // box of 300 by 100 the area is 30000, so more than 10000 pixels must match; texts and
        // buttons may take up the rest.
        int same = area - p.CountDifferent(static_cast<int>(box.x), static_cast<int>(box.y),
                                           static_cast<int>(box.x + box.width),
                                           static_cast<int>(box.y + box.height), fill, 12);
        EXPECT_GT(same, area / 3) << v.name;
        Rgb outside = p.At(static_cast<int>(std::max(box.x - 8, 0.0f)),
                           static_cast<int>(box.y + box.height / 2));
        EXPECT_FALSE(outside.Near(fill, 4))
            << v.name << ": the box does not stand out from " << outside;
        for (const char* text : v.texts) {
            Rect r = RectOf(world(), text);
            EXPECT_TRUE(Inside(r, box)) << v.name << ": " << text << " at " << r.x << "," << r.y
                                        << " " << r.width << "x" << r.height << " in " << box.x
                                        << "," << box.y << " " << box.width << "x" << box.height;
            EXPECT_GT(Letters(p, r), 20) << v.name << ": " << text << " draws no letters";
        }
    }
}

TEST_P(MenuScreensTest, EachQualityStepChangesThePictureAtOnce) {
    // As the window does: the renderer hears every level that is set.
    Application::SetQualityHook([this](int level) { renderer().SetQualityLevel(level); });
    // Writes only the stored level, which is where the menu's steps start from; the renderer hears
    // nothing of it.
    PreferenceStore::SetInt("QualityLevel", 3);
    menu->NextSetting();  // at 3 already: nothing
    EXPECT_EQ(renderer().QualityLevel(), Application::QualityLevel());
    // Sets the level itself to match the stored 3, so that the first picture is taken at 3 and the
    // two steps down give 2 and 1.
    Application::SetQualityLevel(3);
    std::vector<Picture> pictures{Frame()};
    for (int level : {2, 1}) {
        menu->PrevSetting();
        EXPECT_EQ(renderer().QualityLevel(), level);
        pictures.push_back(Frame());
    }
    // Compares all three pairs, not just neighbours; the picture at index a was drawn at level 3 -
    // a. At 1280x720 more than 921600 / 400 = 2304 pixels must differ.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(Differing(pictures[a], pictures[b]),
                      pictures[a].width * pictures[a].height / 400)
                << "levels " << 3 - a << " and " << 3 - b;
    // The hook holds this fixture's pointer, so it must go before the fixture does. The checks
    // above are EXPECTs, which do not return, so a failed one still gets here.
    Application::SetQualityHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MenuScreensTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}),
                         [](const auto& size) {
                             return std::to_string(size.param.first) + "x" +
                                    std::to_string(size.param.second);
                         });

}  // namespace
}  // namespace curbside
