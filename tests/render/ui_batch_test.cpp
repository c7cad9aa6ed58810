// SPDX-License-Identifier: MIT
// The interface's batching: texts laid out from atlas glyphs look as SDL2_ttf
// draws them, the atlas keeps its pictures as it grows and when it is full,
// and a screen of elements costs a bounded number of draws, in draw order.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/ui.h"
#include "render/text_renderer.h"
#include "render/ui_atlas.h"
#include "render_fixture.h"

namespace curbside::testing {
namespace {

// Tests that text and pictures kept in one atlas come out right and cheap to draw. The text test
// draws each string twice, once straight through SDL2_ttf and once by laying the atlas glyphs over
// each other, and compares the two as grids of alpha values. The packing test fills a small atlas
// with solid pictures and reads their texels back by region. The last test builds a screen of
// panels and labels through the render fixture, counts its draw calls and checks pixels where
// elements overlap.
struct Coverage {
    int width = 0, height = 0;
    std::vector<int> alpha;
    int& At(int x, int y) { return alpha[static_cast<size_t>(y * width + x)]; }
    int At(int x, int y) const { return alpha[static_cast<size_t>(y * width + x)]; }
};

// What SDL2_ttf draws for the text, as coverage.
Coverage SdlPicture(const std::filesystem::path& font, const std::string& text, int size,
                    TextAlignment alignment, int wrap) {
    // Stays at 0x0 when the font cannot be opened, so the caller's size comparison fails instead
    // of comparing pixels.
    Coverage c;
    TTF_Font* f = TTF_OpenFont(font.string().c_str(), size);
    if (!f) return c;
    // Relies on the alignments being numbered in rows of three, left, centre, right, so the
    // remainder is the column whichever row it is.
    const int column = static_cast<int>(alignment) % 3;
    TTF_SetFontWrappedAlign(f, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                             : TTF_WRAPPED_ALIGN_RIGHT);
    // A wrap width of 0 makes SDL2_ttf break at newlines only, which is what the cases with wrap 0
    // expect.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrap));
    if (s) {
        // Converted so that each pixel is four bytes with alpha last on a little-endian machine;
        // the copy below reads byte 3. Rows are stepped by the pitch, which may be wider than
        // width * 4.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        c.width = rgba->w;
        c.height = rgba->h;
        c.alpha.resize(static_cast<size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                c.At(x, y) = static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(f);
    return c;
}

// The layout's glyphs put together from the atlas, each over the ones before.
Coverage Composed(const TextLayout& layout, const UiAtlas& atlas) {
    Coverage c{layout.width, layout.height, {}};
    c.alpha.assign(static_cast<size_t>(c.width * c.height), 0);
    for (const PlacedGlyph& g : layout.glyphs)
        for (int y = 0; y < g.region.height; ++y)
            for (int x = 0; x < g.region.width; ++x) {
                const int cx = g.x + x, cy = g.y + y;
                // A glyph's picture may reach past the layout's edges; those pixels are dropped,
                // since the coverage has no room for them.
                if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) continue;
                const int a =
                    atlas.Pixels()[static_cast<size_t>(
                                       ((g.region.y + y) * atlas.Side() + g.region.x + x) * 4) +
                                   3];
                int& d = c.At(cx, cy);
                // The "over" rule for coverage: two halves of 128 give 128 + 128 - 64 = 192, and a
                // full 255 stays 255 whatever is laid on it. Adding alone would pass 255 where
                // neighbouring glyphs overlap.
                d = d + a - d * a / 255;
            }
    return c;
}

TEST(TextLayout, GlyphsFromTheAtlasDrawTheTextAsSdlTtfDoes) {
    auto regular = TextRenderer::FindFont(false), bold = TextRenderer::FindFont(true);
    if (!regular || !bold) GTEST_SKIP() << "no DejaVu fonts on this machine";
    TextRenderer text;
    UiAtlas atlas;
    TextLayout layout;
    struct Case {
        const char* text;
        int size;
        bool bold;
        TextAlignment alignment;
        int wrap;
        // The number of lines the text should break into; the comparison divides the picture's
        // height by it to find each line's rows.
        int lines;
    };
    const Case cases[] = {
        {"150 $", 30, true, TextAlignment::MiddleRight, 300, 1},
        {"EXIT", 17, false, TextAlignment::MiddleCenter, 137, 1},
        {"jump, fly! AVATAR", 24, false, TextAlignment::MiddleLeft, 0, 1},
        // Wrapped at spaces, each line aligned in the wrap width.
        {"Park in the green bay straight ahead", 22, true, TextAlignment::MiddleCenter, 180, 4},
        {"Park in the green bay straight ahead", 22, false, TextAlignment::UpperRight, 150, 3},
        // Line breaks, an empty line, spaces left at a line's end.
        {"LEVEL\n\nCOMPLETE", 40, true, TextAlignment::MiddleCenter, 0, 3},
        {"EXIT\nPLAY", 20, false, TextAlignment::MiddleCenter, 200, 2},
        {"aaa bbb   ccc", 20, false, TextAlignment::MiddleLeft, 45, 4},
        // A word longer than the width is cut inside.
        {"Supercalifragilistic", 30, false, TextAlignment::MiddleCenter, 120, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same atlas and layout serve all the cases, so later texts are laid out beside glyphs
        // that are already packed.
        ASSERT_TRUE(text.Layout(c.text, c.size, c.bold, c.alignment, c.wrap, atlas, layout));
        const Coverage want =
            SdlPicture(c.bold ? *bold : *regular, c.text, c.size, c.alignment, c.wrap);
        const Coverage got = Composed(layout, atlas);
        // Both sizes must stop the test on a mismatch: the loops below index the two pictures with
        // the same rows, and At checks no bounds.
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        // Line by line the same glyphs, where SDL2_ttf puts them: centring may
        // round the other way, by a pixel.
        const int lineHeight = want.height / c.lines;
        // Each line gets its own shift, because lines of different widths may round differently
        // when centred. For each shift the worst pixel difference is taken, then the best of the
        // three: a line one pixel off scores high at shift 0 but near 0 at the right shift, while
        // a wrong glyph scores high at all three.
        for (int line = 0; line < c.lines; ++line) {
            int best = 255;
            for (int shift = -1; shift <= 1; ++shift) {
                int worst = 0;
                for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
                    for (int x = 0; x < want.width; ++x) {
                        const int sx = x + shift;
                        // Columns shifted in from outside count as empty, so ink pushed over the
                        // edge still shows up as a difference.
                        const int mine = sx >= 0 && sx < got.width ? got.At(sx, y) : 0;
                        worst = std::max(worst, std::abs(mine - want.At(x, y)));
                    }
                best = std::min(best, worst);
            }
            EXPECT_LE(best, 8) << "line " << line;  // where two glyphs overlap, a little
        }
    }
    EXPECT_FALSE(text.Layout("", 20, false, TextAlignment::MiddleCenter, 0, atlas, layout));
}

// All four channels hold the same value, which lets TexelOf judge a texel by its first byte.
std::vector<uint8_t> Solid(int w, int h, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(w * h * 4), value);
}

uint8_t TexelOf(const UiAtlas& atlas, const AtlasRegion& r, int x, int y) {
    return atlas.Pixels()[static_cast<size_t>(((r.y + y) * atlas.Side() + r.x + x) * 4)];
}

TEST(UiAtlasPacking, PicturesKeepTheirTexelsAsTheAtlasGrowsAndWhenItIsFull) {
    // Starts 64 texels wide and may grow to 128. The thirty pictures cover 5404 texels, more than
    // the 4096 of the first size and well under the 16384 of the largest, so exactly one doubling
    // is needed.
    UiAtlas atlas(64, 128);
    std::vector<std::pair<AtlasRegion, uint8_t>> placed;
    // Each picture has its own value from 1 to 30, so a texel overwritten by another picture gives
    // itself away.
    for (uint8_t i = 1; i <= 30; ++i) {
        const int w = 10 + i % 7, h = 12 + i % 5;
        auto r = atlas.Add(w, h, Solid(w, h, i).data());
        ASSERT_TRUE(r);
        // Regions handed out before the growth are kept and read after it: they must stay valid
        // without asking the atlas again.
        placed.emplace_back(*r, i);
    }
    EXPECT_EQ(atlas.Side(), 128) << "it grew to make room";
    EXPECT_EQ(atlas.Generation(), 0) << "without dropping anything";
    for (const auto& [r, value] : placed) {
        EXPECT_EQ(TexelOf(atlas, r, 0, 0), value);
        EXPECT_EQ(TexelOf(atlas, r, r.width - 1, r.height - 1), value);
    }
    // No two pictures share a texel, and none covers the white patch.
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const AtlasRegion &p = placed[a].first, &q = placed[b].first;
            // Rectangles overlap when their spans cross on both axes. The strict comparisons let
            // neighbours touch: x 0 with width 10 and x 10 share no column.
            EXPECT_FALSE(p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height &&
                         q.y < p.y + p.height);
        }
    EXPECT_EQ(
        atlas.Pixels()[static_cast<size_t>((atlas.White().y * atlas.Side() + atlas.White().x) * 4)],
        255);

    // Full at its largest: emptied, and the new picture still goes in.
    const auto big = Solid(100, 100, 77);
    auto last = atlas.Add(100, 100, big.data());
    ASSERT_TRUE(last);
    // The generation counts the emptyings; once it moves, regions handed out earlier no longer
    // point at their pictures.
    EXPECT_EQ(atlas.Generation(), 1);
    EXPECT_EQ(TexelOf(atlas, *last, 50, 50), 77);
    // The buffer holds 40000 bytes and this size needs 8000, so the refusal is about the width and
    // not about missing data.
    EXPECT_FALSE(atlas.Add(200, 10, big.data())) << "wider than the largest atlas";
    EXPECT_FALSE(atlas.Add(0, 10, big.data()));
}

class UiBatchRenderTest : public RenderTest {
protected:
    SceneObject& Element(const char* name, Vector2 at, Vector2 size) {
        SceneObject& o = world().CreateObject(name, &Find("/Canvas"));
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o;
    }
};

TEST_F(UiBatchRenderTest, AScreenOfElementsIsOneDrawAndACameraPictureSplitsItInOrder) {
    Load("Ui");
    // Forty more panels and labels, rounded, filled, tinted.
    for (int i = 0; i < 20; ++i) {
        // Centres run from -900 to 810 in steps of 90; with panels 80 wide, neighbours keep a gap
        // of 10 units.
        const Vector2 at{-900.0f + static_cast<float>(i) * 90, 450};
        auto& image = Element("Panel", at, {80, 80}).AddComponent<Image>();
        image.color = {0.2f, 0.4f, 0.8f, 0.85f};
        image.cornerRadius = 20;
        image.filled = i % 2 == 0;
        image.fillAmount = 0.7f;
        // Added right after its panel, so images and texts alternate in draw order. A renderer
        // that switched state between the two kinds would need many draws here.
        Element("Label", at, {80, 80}).AddComponent<Text>().text = std::to_string(i);
    }
    Frame();
    const int onlyUi = renderer().LastFrame().drawCalls;
    EXPECT_EQ(onlyUi, 1) << "the whole interface samples the atlas";

    // A camera's picture between two images: three runs, the later image on top.
    SceneObject& picture = world().CreateObject("PictureCamera");
    auto& cam = picture.AddComponent<Camera>();
    cam.targetTexture = "picture";
    cam.targetTextureSize = {64, 64};
    cam.backgroundColor = {1, 1, 0, 1};
    // Counted again before the picture is shown: the camera's own pass may add draws, and the
    // comparison below must see only what the split costs.
    Frame();
    const int withCamera = renderer().LastFrame().drawCalls;
    Element("Picture", {0, -400}, {300, 150}).AddComponent<RawImage>().texture = "picture";
    Element("Cover", {150, -400}, {300, 150}).AddComponent<Image>().color = {1, 0, 1, 1};
    Picture p = Frame();
    // One run becomes three: the elements before the picture, the picture from its own texture,
    // and the cover after it.
    EXPECT_EQ(renderer().LastFrame().drawCalls, withCamera + 2);
    // At a third of a pixel per unit the picture spans columns 270 to 370 and the cover 320 to
    // 420, so column 300 shows the picture alone and column 340 lies where they overlap.
    EXPECT_TRUE(p.At(300, 45).Near({255, 255, 0})) << "the camera's picture: " << p.At(300, 45);
    EXPECT_TRUE(p.At(340, 45).Near({255, 0, 255})) << "the later image covers it";
}

}  // namespace
}  // namespace curbside::testing
