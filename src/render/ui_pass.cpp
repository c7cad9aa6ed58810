// SPDX-License-Identifier: MIT
#include "render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/ui_layout.h"
#include "engine/ui_system.h"
#include "engine/world.h"

namespace curbside {
namespace {

// Turns the world's graphics and then the ads into quads of one UiBatch, which Draw submits at the
// end. AddGraphic works out an element's shape and picks a path by component type; texts and
// sprites put their pixels in the batch's atlas on the way. The atlas's generation number ties
// these steps together: regions handed out under an older number no longer hold, so Draw rebuilds
// its quads and SpriteRegion drops its cache. The camera textures met while building are noted in
// shown_, which ShownSize reads until the next Draw.
float ColumnLength(const Matrix4x4& m, size_t c) {
    return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1]);
}

}  // namespace

// textures and text are kept as references, so both must outlive the pass.
UiPass::UiPass(TextureLibrary& textures, TextRenderer& text, RenderTextureLookup lookup,
               std::string& error)
    : textures_(textures), text_(text), lookup_(std::move(lookup)), batch_(error) {}

void UiPass::Draw(const World& world, int screenWidth, int screenHeight,
                  const std::vector<AdPicture>& ads, FrameStats& stats) {
    if (!Ready()) return;
    // The hit test's own order, so what is on top is what takes the press.
    const std::vector<Graphic*>& graphics = drawOrder_.Of(world);
    // Cleared once, outside the loop: NoteShown keeps maxima, so a second attempt noting the same
    // sizes changes nothing.
    shown_.clear();
    // A frame whose new glyphs filled the atlas (which empties it) is built again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Taken before any quad is added and compared after the last one. A difference means quads
        // added early in this attempt may sample regions that were since emptied. The loop ends
        // after the second attempt, so a frame cannot rebuild forever.
        const int generation = batch_.Atlas().Generation();
        batch_.Clear();
        for (Graphic* graphic : graphics) AddGraphic(*graphic);
        AddAdPictures(ads, screenWidth, screenHeight, batch_,
                      [this](std::string_view words, AdRect box, int size, bool bold, float r,
                             float g, float b) {
                          AddAdWords(
                              words,
                              {static_cast<float>(box.x), static_cast<float>(box.y),
                               static_cast<float>(box.width), static_cast<float>(box.height)},
                              size, bold, {r, g, b, 1});
                      });
        if (generation == batch_.Atlas().Generation()) break;
    }
    batch_.Draw(screenWidth, screenHeight, stats);
}

bool UiPass::ShownSize(GLuint texture, float& width, float& height) const {
    for (const Shown& s : shown_) {
        if (s.texture != texture) continue;
        width = s.width;
        height = s.height;
        return true;
    }
    return false;
}

std::optional<AtlasRegion> UiPass::SpriteRegion(const std::string& sprite) {
    // Cached regions hold for one atlas generation only. If the Add below starts a new one,
    // spritesGeneration_ lags behind and the next call empties the map.
    if (spritesGeneration_ != batch_.Atlas().Generation()) {
        sprites_.clear();
        spritesGeneration_ = batch_.Atlas().Generation();
    }
    if (auto it = sprites_.find(sprite); it != sprites_.end()) return it->second;
    std::optional<AtlasRegion> region;
    int w = 0, h = 0;
    if (textures_.LoadPixels(sprite, w, h, spritePixels_))
        region = batch_.Atlas().Add(w, h, spritePixels_.data());
    else
        region = batch_.Atlas().White();  // as the texture library draws a missing one
    // A nullopt is cached too, so a sprite too big for the atlas does not have its pixels loaded
    // again in each frame.
    sprites_[sprite] = region;
    return region;
}

void UiPass::AddGraphic(Graphic& g) {
    UiShape s;
    s.rect = ui::LocalRectOf(g.Owner());
    s.transform = ui::LocalToScreen(g.Owner());
    // The length of the transform's first column is the horizontal scale even under rotation: a
    // scale of 2 turned by 90 degrees has the column (0, 2), still 2. The lower bound keeps
    // AddText's divisions finite.
    s.pixelsPerUnit = std::max(ColumnLength(s.transform, 0), 1e-4f);
    const Color color = g.DisplayColor();
    // Leaving here, before any sprite or text is looked up, means an invisible element takes no
    // room in the atlas.
    if (s.rect.width <= 0 || s.rect.height <= 0 || color.a <= 0) return;
    UiAtlas& atlas = batch_.Atlas();

    if (auto* image = detail::ComponentCast<Image>(&g)) {
        s.radius = image->cornerRadius;
        if (image->filled) {
            // Shifted by one because 0 means not filled: the enum's value 0 is passed on as 1.
            s.fillMethod = 1 + static_cast<int>(image->fillMethod);
            s.fillOrigin = image->fillOrigin;
            s.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
            if (s.fillAmount <= 0) return;  // nothing of it shows
        }
        if (image->sprite.empty()) {
            batch_.AddAtlas(s, s.rect, color, atlas.White());
        } else if (auto region = SpriteRegion(image->sprite)) {
            batch_.AddAtlas(s, s.rect, color, *region);
        } else {
            // Too big for the atlas: a draw of its own.
            batch_.Add(s, s.rect, color, textures_.Get(image->sprite).Id(), {0, 1, 1, 0});
        }
    } else if (auto* raw = detail::ComponentCast<RawImage>(&g)) {
        // An unnamed texture gives a flat tinted rectangle. A name for which lookup_ returns 0
        // adds no quad and notes no size.
        if (raw->texture.empty()) {
            batch_.AddAtlas(s, s.rect, color, atlas.White());
        } else if (GLuint texture = lookup_(raw->texture)) {
            // Drawn by a camera: the first row is the bottom.
            batch_.Add(s, s.rect, color, texture, {0, 0, 1, 1});
            // Height uses the second column because the two scales can differ: 100 by 50 units at
            // scales 2 and 3 are 200 by 150 pixels.
            NoteShown(texture, s.rect.width * s.pixelsPerUnit,
                      s.rect.height * ColumnLength(s.transform, 1));
        }
    } else if (auto* text = detail::ComponentCast<Text>(&g)) {
        AddText(*text, s, color);
    } else {
        batch_.AddAtlas(s, s.rect, color, atlas.White());
    }
}

void UiPass::NoteShown(GLuint texture, float width, float height) {
    for (Shown& s : shown_) {
        if (s.texture != texture) continue;
        // Width and height grow separately, so showings of 200x50 and 100x100 are reported as
        // 200x100.
        s.width = std::max(s.width, width);
        s.height = std::max(s.height, height);
        return;
    }
    shown_.push_back({texture, width, height});
}

void UiPass::AddAdWords(std::string_view words, const Rect& box, int pixelSize, bool bold,
                        Color color) {
    if (!text_.Layout(words, pixelSize, bold, TextAlignment::MiddleCenter, 0, batch_.Atlas(),
                      layout_))
        return;
    UiShape s;  // screen pixels: one unit a pixel
    s.rect = box;
    const float w = static_cast<float>(layout_.width), h = static_cast<float>(layout_.height);
    // Rounded so that glyphs start on whole pixels: a 41 pixel wide line in a box at x 10, 100
    // wide, starts at 39.5, which becomes 40.
    const float x = std::round(box.x + (box.width - w) / 2),
                top = std::round(box.y + (box.height + h) / 2);
    for (const PlacedGlyph& glyph : layout_.glyphs) {
        const auto gw = static_cast<float>(glyph.region.width),
                   gh = static_cast<float>(glyph.region.height);
        batch_.AddAtlas(
            s, {x + static_cast<float>(glyph.x), top - static_cast<float>(glyph.y) - gh, gw, gh},
            color, glyph.region);
    }
}

void UiPass::AddText(const Text& text, const UiShape& s, Color color) {
    const float ppu = s.pixelsPerUnit;
    // Text is laid out in screen pixels and divided back into units afterwards. With fontSize 20
    // and 1.5 pixels a unit the glyphs are made at 30 pixels, and a rect 101 units wide wraps at
    // 151.
    const int pixelSize = static_cast<int>(std::lround(text.fontSize * ppu));
    const int wrap = static_cast<int>(std::floor(s.rect.width * ppu));
    if (!text_.Layout(text.text, pixelSize, text.bold, text.alignment, wrap, batch_.Atlas(),
                      layout_))
        return;
    const float w = static_cast<float>(layout_.width) / ppu,
                h = static_cast<float>(layout_.height) / ppu;
    // The alignment counts row by row, three to a row: 5 gives column 2 and row 1, the right edge
    // at middle height.
    const int column = static_cast<int>(text.alignment) % 3,
              row = static_cast<int>(text.alignment) / 3;
    float x = column == 0   ? s.rect.x
              : column == 1 ? s.rect.x + (s.rect.width - w) / 2
                            : s.rect.x + s.rect.width - w;
    float y = row == 0   ? s.rect.y + s.rect.height - h
              : row == 1 ? s.rect.y + (s.rect.height - h) / 2
                         : s.rect.y;
    // Whole pixels keep the glyphs sharp when the text is not turned.
    const float* m = s.transform.m;
    if (std::fabs(m[1]) < 1e-6f && std::fabs(m[4]) < 1e-6f) {
        // Maps the corner to the screen, rounds it there and maps it back. With m[0] 2, m[12] 0.5
        // and x 10, the corner at 20.5 moves to 21, so x becomes 10.25.
        x = (std::round(m[0] * x + m[12]) - m[12]) / m[0];
        y = (std::round(m[5] * y + m[13]) - m[13]) / m[5];
    }
    const float top = y + h;
    for (const PlacedGlyph& glyph : layout_.glyphs) {
        const float gw = static_cast<float>(glyph.region.width) / ppu,
                    gh = static_cast<float>(glyph.region.height) / ppu;
        // A glyph's y counts down from the top of the layout while the rect's y goes up, so the
        // quad's bottom is the top less the offset less the glyph's height.
        const float gx = x + static_cast<float>(glyph.x) / ppu,
                    gy = top - static_cast<float>(glyph.y) / ppu - gh;
        batch_.AddAtlas(s, {gx, gy, gw, gh}, color, glyph.region);
    }
}

}  // namespace curbside
