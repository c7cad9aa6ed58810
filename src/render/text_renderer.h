// SPDX-License-Identifier: MIT
// Text of the interface through SDL2_ttf, with the DejaVu Sans fonts of the
// game's own font folder (an installed game's) or else the machine's fonts (Debian's
// fonts-dejavu-core), found when the game runs. Each glyph is rendered once,
// at each size it is used at, into the interface's atlas; a text is laid out
// from those glyphs each time it is drawn, wrapped and aligned as SDL2_ttf's
// own wrapped rendering does, so a text that changes every frame costs no
// rendering and no upload. A missing font is one log line, after which texts
// draw nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "render/ui_atlas.h"

namespace curbside {

// A glyph's picture and where its top-left corner goes, in pixels from the
// top-left corner of the text's box, y down.
struct PlacedGlyph {
    int x = 0, y = 0;
    AtlasRegion region;
};

// A laid-out text: its box, as big as SDL2_ttf's picture of it would be, and
// its glyphs. Kept by the caller and refilled, so laying out allocates nothing.
struct TextLayout {
    int width = 0, height = 0;
    std::vector<PlacedGlyph> glyphs;
};

class TextRenderer {
public:
    // `ownFonts`: the game's own font folder, looked in before the system's.
    explicit TextRenderer(const std::filesystem::path& ownFonts = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Lays the text out at `pixelSize`, lines wrapped to `wrapWidth` pixels (0:
    // only at line breaks) and aligned horizontally as `alignment` says, with
    // its glyphs in `atlas`. False for an empty text or without a font.
    bool Layout(std::string_view text, int pixelSize, bool bold, TextAlignment alignment,
                int wrapWidth, UiAtlas& atlas, TextLayout& out);
    bool HasFont() const { return !regularPath_.empty(); }

    // Where DejaVuSans.ttf (or the bold face) is, searched in $CURBSIDE_FONT_DIR,
    // `ownFonts` and the usual font folders; nullopt when absent.
    static std::optional<std::filesystem::path> FindFont(
        bool bold, const std::filesystem::path& ownFonts = {});

private:
    struct TtfFont;
    struct Glyph {
        int left = 0, top = 0;  // its picture's corner from the pen, on the line's top
        int advance = 0;
        int bearing = 0, right = 0;  // its outline's extent from the pen (bearing <= 0)
        bool drawn = false;          // false: nothing to see (a space)
        AtlasRegion region;
    };
    struct GlyphKey {
        int size;
        bool bold;
        char32_t code;
        auto operator<=>(const GlyphKey&) const = default;
    };
    TtfFont* Font(int pixelSize, bool bold);
    const Glyph* GlyphOf(TtfFont& font, int pixelSize, bool bold, char32_t code, UiAtlas& atlas);

    std::filesystem::path regularPath_, boldPath_;
    bool ttfReady_ = false;
    std::map<std::pair<int, bool>, std::unique_ptr<TtfFont>> fonts_;
    std::map<GlyphKey, Glyph> glyphs_;
    int atlasGeneration_ = 0;
    const UiAtlas* atlas_ = nullptr;                // the one glyphs_ refers to
    std::vector<char32_t> codes_;                   // the text being laid out, kept for the next
    std::vector<const Glyph*> line_;                // its glyphs
    std::vector<std::pair<size_t, size_t>> lines_;  // [first, end) of each line
    std::vector<uint8_t> pixels_;                   // the last glyph's, kept for the next
};

}  // namespace curbside
