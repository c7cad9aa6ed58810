// SPDX-License-Identifier: MIT
// The interface as drawn: fill amounts, text, rounded corners, tints, order.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "render_fixture.h"

namespace curbside::testing {
namespace {

const Rgb kPureBlack{0, 0, 0}, kPureWhite{255, 255, 255};

// At 640x360 the 1920x1080 canvas has a third of a pixel per unit; the bar is
// 300x50 pixels around (320, 280).
constexpr int kBarLeft = 170, kBarRight = 470, kBarBottom = 255, kBarTop = 305;

class UiRenderTest : public RenderTest {
protected:
    Image& Bar() { return *Find("/Canvas/Bar").GetComponent<Image>(); }
    // The first and last columns of the bar's middle row that are lit.
    std::pair<int, int> LitSpan(const Picture& p) {
        int first = -1, last = -1;
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, 280).r > 128) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(UiRenderTest, FillAmountCoversItsShareOfTheRect) {
    Load("Ui");
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        int firstLit, lastLit;  // columns on the bar's middle row; -1 when none
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, kBarLeft, 319},
        {FillMethod::Horizontal, 1, 0.5f, 320, kBarRight - 1},
        {FillMethod::Horizontal, 0, 1.0f, kBarLeft, kBarRight - 1},
        {FillMethod::Horizontal, 0, 0.25f, kBarLeft, 244},
        {FillMethod::Horizontal, 0, 0.0f, -1, -1},
    };
    for (const Case& c : cases) {
        Bar().fillMethod = c.method;
        Bar().fillOrigin = c.origin;
        Bar().SetFillAmount(c.amount);
        Picture p = Frame();
        auto [first, last] = LitSpan(p);
        EXPECT_NEAR(first, c.firstLit, 1) << "origin " << c.origin << " amount " << c.amount;
        EXPECT_NEAR(last, c.lastLit, 1) << "origin " << c.origin << " amount " << c.amount;
    }
    // Vertical from the bottom: the lower half of the bar's rows.
    Bar().fillMethod = FillMethod::Vertical;
    Bar().fillOrigin = 0;
    Bar().SetFillAmount(0.5f);
    Picture p = Frame();
    EXPECT_TRUE(p.At(320, kBarBottom + 5).Near(kPureWhite)) << p.At(320, kBarBottom + 5);
    EXPECT_TRUE(p.At(320, kBarTop - 5).Near(kPureBlack)) << p.At(320, kBarTop - 5);
}

TEST_F(UiRenderTest, TextMarksItsRectAndNothingOutside) {
    Load("Ui");
    Find("/Canvas/Bar").SetActive(false);
    Find("/Canvas/Round").SetActive(false);
    Find("/Canvas/Knob").SetActive(false);
    Picture p = Frame();
    // The label's rect: 300x50 pixels around (320, 163).
    int inside = p.CountDifferent(170, 138, 470, 189, kPureBlack, 10);
    int total = p.CountDifferent(0, 0, p.width, p.height, kPureBlack, 10);
    EXPECT_GT(inside, 200) << "the glyphs leave pixels inside the rect";
    EXPECT_EQ(total, inside) << "and none outside it";
    // The glyphs take the text's colour.
    bool yellow = false;
    for (int x = 170; x < 470 && !yellow; ++x)
        for (int y = 138; y < 189 && !yellow; ++y) yellow = p.At(x, y).Near({255, 255, 0}, 2);
    EXPECT_TRUE(yellow);

    // A text too long for its rect is cut at the rect.
    Find("/Canvas/Label").GetComponent<Text>()->text =
        "a long line that wraps again and again and again and again";
    Find("/Canvas/Label").GetComponent<Text>()->fontSize = 120;
    p = Frame();
    EXPECT_EQ(p.CountDifferent(0, 0, p.width, p.height, kPureBlack, 10),
              p.CountDifferent(170, 138, 470, 189, kPureBlack, 10));
}

// A text that keeps changing reuses the images of texts no longer shown: each
// new one must show itself, not what the reused image held.
TEST_F(UiRenderTest, ChangingTextReusesDroppedImagesWithTheirNewSize) {
    Load("Ui");
    Find("/Canvas/Bar").SetActive(false);
    Find("/Canvas/Round").SetActive(false);
    Find("/Canvas/Knob").SetActive(false);
    Text& label = *Find("/Canvas/Label").GetComponent<Text>();
    auto marked = [&] {
        Picture p = Frame();
        return p.CountDifferent(0, 0, p.width, p.height, kPureBlack, 10);
    };
    label.text = "WWWWWWWWWW";
    const int wide = marked();
    label.text = "i";
    const int narrow = marked();
    ASSERT_GT(wide, 4 * narrow);
    // Long enough for both images to be dropped, and every frame a new text.
    for (int frame = 0; frame < 300; ++frame) {
        label.text = std::to_string(frame);
        Frame();
    }
    label.text = "i";
    EXPECT_EQ(marked(), narrow) << "a reused image shows the new text only";
    label.text = "WWWWWWWWWW";
    EXPECT_EQ(marked(), wide);
}

TEST_F(UiRenderTest, RoundedCornersTintsAndDrawOrder) {
    Load("Ui");
    Picture p = Frame();
    // The rounded square: 100x100 pixels around (87, 80) with 30-pixel corners.
    EXPECT_TRUE(p.At(87, 80).Near({0, 255, 255})) << p.At(87, 80);
    EXPECT_TRUE(p.At(38, 31).Near(kPureBlack)) << "the corner is cut: " << p.At(38, 31);
    EXPECT_TRUE(p.At(87, 32).Near({0, 255, 255})) << "the edge's middle is not: " << p.At(87, 32);
    // A non-interactable button shows its disabled tint on its image.
    EXPECT_TRUE(p.At(553, 80).Near({128, 128, 128}, 2)) << p.At(553, 80);
    Find("/Canvas/Knob").GetComponent<Button>()->interactable = true;
    p = Frame();
    EXPECT_TRUE(p.At(553, 80).Near(kPureWhite)) << p.At(553, 80);

    // A later sibling draws on top.
    SceneObject& cover = world().CreateObject("Cover", &Find("/Canvas"));
    auto& rt = cover.AddComponent<RectTransform>();
    rt.SetSizeDelta({300, 300});
    rt.SetAnchoredPosition({-700, -300});
    cover.AddComponent<Image>().color = {1, 0, 1, 1};
    world_->Frames(1);
    p = Frame();
    EXPECT_TRUE(p.At(87, 80).Near({255, 0, 255})) << p.At(87, 80);
}

TEST_F(UiRenderTest, TurnedImageTurnsOnScreen) {
    Load("Ui");
    SceneObject& bar = Find("/Canvas/Bar");
    Bar().filled = false;
    bar.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    Picture p = Frame();
    // 300x50 turned upright around (320, 280): tall and thin.
    EXPECT_TRUE(p.At(320, 280 + 70).Near(kPureWhite)) << p.At(320, 350);
    EXPECT_TRUE(p.At(320 + 70, 280).Near(kPureBlack)) << p.At(390, 280);
}

TEST(TextFont, MissingFontIsOneClearLineAndTextsDrawNothing) {
    std::map<std::string, std::optional<std::string>> saved;
    auto set = [&](const char* name, const char* value) {
        saved.emplace(
            name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    auto empty = std::filesystem::path(CURBSIDE_BINARY_DIR) / "no_fonts_here";
    std::filesystem::create_directories(empty);
    set("XDG_DATA_DIRS", empty.c_str());
    set("XDG_DATA_HOME", empty.c_str());
    set("HOME", empty.c_str());
    set("CURBSIDE_FONT_DIR", nullptr);
    {
        LogCapture log;
        TextRenderer text;
        EXPECT_FALSE(text.HasFont());
        UiAtlas atlas;
        TextLayout layout;
        EXPECT_FALSE(text.Layout("Cash", 20, false, TextAlignment::MiddleCenter, 0, atlas, layout));
        EXPECT_TRUE(layout.glyphs.empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("DejaVuSans.ttf"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("fonts-dejavu-core"), std::string::npos);
    }
    // The game's own font folder (an installed game's) serves without the system's.
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
    if (std::filesystem::exists(system / "DejaVuSans.ttf")) {
        auto own = std::filesystem::path(CURBSIDE_BINARY_DIR) / "own_fonts";
        std::filesystem::create_directories(own);
        std::filesystem::copy_file(system / "DejaVuSans.ttf", own / "DejaVuSans.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        LogCapture log;
        TextRenderer text(own);
        EXPECT_TRUE(text.HasFont());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(TextRenderer::FindFont(true, own), std::nullopt);  // no bold face there
    }
    set("CURBSIDE_FONT_DIR", "/usr/share/fonts/truetype/dejavu");
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        EXPECT_TRUE(TextRenderer::FindFont(false));
        EXPECT_TRUE(TextRenderer::FindFont(true));
    }
    for (auto& [name, value] : saved)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

}  // namespace
}  // namespace curbside::testing
