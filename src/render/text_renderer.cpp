// SPDX-License-Identifier: MIT
#include "render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/debug_log.h"

namespace curbside {
namespace {
// Turns UTF-8 text into glyph positions inside a shared atlas. Layout drives the work: it decodes
// the text, gets an open font for the size and weight, fetches each glyph's metrics and picture,
// splits the glyphs into lines and places them by alignment. Fonts and glyphs are cached by size
// and weight, but a cached glyph is good only for one atlas at one generation, so the cache is
// emptied when either changes. Font paths are settled once at construction; a missing or
// unopenable font clears the regular path, after which Layout returns false.
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;
constexpr size_t kMaxOpenFonts = 32;

// Folders in order of preference, since FindFont returns the first match. An environment variable
// that is unset or empty adds no folder.
std::vector<std::filesystem::path> FontFolders(const std::filesystem::path& ownFonts) {
    std::vector<std::filesystem::path> folders;
    auto add = [&](const char* env, const char* suffix) {
        if (const char* v = std::getenv(env); v && *v)
            folders.push_back(std::filesystem::path(v) / suffix);
    };
    add("CURBSIDE_FONT_DIR", "");
    if (!ownFonts.empty()) folders.push_back(ownFonts);
    add("XDG_DATA_HOME", "fonts");
    std::string dataDirs = std::getenv("XDG_DATA_DIRS") && *std::getenv("XDG_DATA_DIRS")
                               ? std::getenv("XDG_DATA_DIRS")
                               : "/usr/local/share:/usr/share";
    // Splits at colons and skips empty entries. "/a::/b" gives /a/fonts from 0 to 2, nothing at 3,
    // then /b/fonts from 4 to 6; start becomes 7, past the size of 6, and the loop ends.
    for (size_t start = 0; start <= dataDirs.size();) {
        size_t end = dataDirs.find(':', start);
        if (end == std::string::npos) end = dataDirs.size();
        if (end > start)
            folders.push_back(std::filesystem::path(dataDirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    add("HOME", ".fonts");
    return folders;
}

bool IsLineBreak(char32_t c) { return c == '\n' || c == '\r'; }
// Where SDL2_ttf may break a line.
bool IsDelimiter(char32_t c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

// The text's code points; a malformed byte reads as U+FFFD and a byte order mark is skipped.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // can't start a character. For E2 82 AC, extra is 2 and c goes from 0x02 to 0x82 to
        // 0x20AC, the euro sign.
        const int extra = b < 0x80         ? 0
                          : (b >> 5) == 6  ? 1
                          : (b >> 4) == 14 ? 2
                          : (b >> 3) == 30 ? 3
                                           : -1;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        // Checked before the loop reads ahead, so a sequence cut off by the end of the text is
        // never read past it.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the very next one. A text ending
        // in E2 82 therefore gives two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (c != 0xFEFF) out.push_back(c);
    }
}

}  // namespace

// Owns one open font and closes it on destruction, which has to happen before TTF_Quit. The
// pointer is still null when opening failed, hence the test.
struct TextRenderer::TtfFont {
    TTF_Font* font = nullptr;
    int lineSkip = 0, height = 0;
    ~TtfFont() {
        if (font) TTF_CloseFont(font);
    }
};

std::optional<std::filesystem::path> TextRenderer::FindFont(bool bold,
                                                            const std::filesystem::path& ownFonts) {
    const std::string wanted = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const auto& folder : FontFolders(ownFonts)) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;
        // The plain location is tried first, which saves walking the whole tree when the font lies
        // directly in the folder.
        if (auto direct = folder / wanted; std::filesystem::is_regular_file(direct, ec))
            return direct;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, ec),
            end;
        for (; !ec && it != end; it.increment(ec)) {
            // Depth 0 is the folder's own entries, so files down to depth 4 are considered. Deeper
            // directories are not entered, which bounds the search in a large tree.
            if (it.depth() > 4) {
                it.disable_recursion_pending();
                continue;
            }
            // The cheap name comparison comes first, so the file's type is asked for only on a
            // match.
            if (it->path().filename() == wanted && it->is_regular_file(ec)) return it->path();
        }
    }
    return std::nullopt;
}

TextRenderer::TextRenderer(const std::filesystem::path& ownFonts) {
    if (auto regular = FindFont(false, ownFonts)) {
        regularPath_ = *regular;
        // Without a bold face the regular one stands in, so bold texts are still drawn.
        boldPath_ = FindFont(true, ownFonts).value_or(regularPath_);
    } else {
        DebugLog(
            "Texts can't be drawn: the font DejaVuSans.ttf was not found in the system's font "
            "folders "
            "(install the fonts-dejavu-core package, or point CURBSIDE_FONT_DIR at a folder that "
            "holds it)");
        return;
    }
    // Any failure up to here leaves ttfReady_ false and regularPath_ empty, and either one makes
    // Layout return false.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        DebugLog(std::string("Texts can't be drawn: SDL_ttf didn't start: ") + TTF_GetError());
        regularPath_.clear();
        return;
    }
    ttfReady_ = true;
}

TextRenderer::~TextRenderer() {
    // Members are destroyed only after this body has run, so the fonts are closed here by hand:
    // TTF_CloseFont must come before TTF_Quit.
    glyphs_.clear();
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

// Returns the cached font or opens it. The pointer holds only until the next call that opens a
// font, as that may empty the cache; Layout asks once per text and doesn't keep it.
TextRenderer::TtfFont* TextRenderer::Font(int pixelSize, bool bold) {
    const std::pair<int, bool> key{pixelSize, bold};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    // Glyphs already made stay usable, since they hold metrics and atlas regions and no font
    // pointer.
    if (fonts_.size() >= kMaxOpenFonts) fonts_.clear();  // a text whose size keeps changing
    auto f = std::make_unique<TtfFont>();
    const auto& path = bold ? boldPath_ : regularPath_;
    f->font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!f->font) {
        DebugLog("Font " + path.string() + " couldn't be opened: " + TTF_GetError());
        // Clearing the regular path turns off all texts, even when it was the bold file that
        // failed.
        regularPath_.clear();  // one line, then texts are skipped
        return nullptr;
    }
    f->lineSkip = TTF_FontLineSkip(f->font);
    f->height = TTF_FontHeight(f->font);
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

// Returns the cached glyph or renders it and puts it in the atlas. Pointers stay good while other
// glyphs are added, because std::map doesn't move its elements; Layout relies on that for line_.
// Adding may empty the atlas and void the regions of earlier glyphs, which Layout detects by the
// generation.
const TextRenderer::Glyph* TextRenderer::GlyphOf(TtfFont& font, int pixelSize, bool bold,
                                                 char32_t code, UiAtlas& atlas) {
    const GlyphKey key{pixelSize, bold, code};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(font.font, code, &minX, &maxX, &minY, &maxY, &g.advance) == 0) {
        g.right = maxX;
        // Zero or negative: an outline starting 2 pixels left of the pen gives -2, one starting to
        // its right gives 0.
        g.bearing = std::min(minX, 0);
    }
    // Its picture as SDL2_ttf draws it in a line: the line's height, its left
    // edge at the pen or at the glyph's own left when that is further left.
    SDL_Surface* rendered = IsLineBreak(code) ? nullptr
                                              : TTF_RenderGlyph32_Blended(
                                                    font.font, code, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (rgba) {
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        auto alpha = [&](int x, int y) {
            // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, so alpha is the
            // fourth byte. Rows are pitch bytes apart, which may be more than width times 4.
            return src[static_cast<ptrdiff_t>(y) * rgba->pitch + static_cast<ptrdiff_t>(x) * 4 + 3];
        };
        // Only the part that shows goes into the atlas.
        int x0 = rgba->w, x1 = 0, y0 = rgba->h, y1 = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        // With no visible pixel x0 is still the width and x1 still 0, so a space takes no room in
        // the atlas.
        if (x0 < x1) {
            const auto row = static_cast<size_t>(x1 - x0) * 4;
            // Packs the visible rectangle without row padding, the form UiAtlas::Add reads.
            pixels_.resize(row * static_cast<size_t>(y1 - y0));
            for (int y = y0; y < y1; ++y)
                std::memcpy(
                    &pixels_[static_cast<size_t>(y - y0) * row],
                    src + static_cast<ptrdiff_t>(y) * rgba->pitch + static_cast<ptrdiff_t>(x0) * 4,
                    row);
            if (auto region = atlas.Add(x1 - x0, y1 - y0, pixels_.data())) {
                g.drawn = true;
                g.region = *region;
                // Puts back the offset lost by trimming. With bearing -2 and 3 empty columns on
                // the left, the picture starts 1 pixel right of the pen.
                g.left = g.bearing + x0;
                g.top = y0;
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    // Glyphs without a picture are cached too, so a space is not rendered again for each text.
    return &glyphs_.emplace(key, g).first->second;
}

bool TextRenderer::Layout(std::string_view text, int pixelSize, bool bold, TextAlignment alignment,
                          int wrapWidth, UiAtlas& atlas, TextLayout& out) {
    // Emptied before any early return, so a false result leaves a zero box and no glyphs from the
    // text before.
    out.width = out.height = 0;
    out.glyphs.clear();
    if (text.empty() || !ttfReady_ || regularPath_.empty()) return false;
    // Clamped before any lookup, so all sizes above 400 share the same cached font and glyphs.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    TtfFont* font = Font(pixelSize, bold);
    if (!font) return false;
    DecodeUtf8(text, codes_);
    // Glyphs dropped with a full atlas are made again; a text needing more
    // than a whole atlas is not drawn.
    for (int attempt = 0;; ++attempt) {
        if (atlas_ != &atlas || atlasGeneration_ != atlas.Generation()) {
            glyphs_.clear();
            atlas_ = &atlas;
            atlasGeneration_ = atlas.Generation();
        }
        line_.clear();
        for (char32_t c : codes_) line_.push_back(GlyphOf(*font, pixelSize, bold, c, atlas));
        // An unchanged generation proves that no glyph of this pass lost its region to a later
        // one. Otherwise the pass is repeated once with an empty cache.
        if (atlasGeneration_ == atlas.Generation()) break;
        if (attempt == 1) return false;
    }

    // Lines as SDL2_ttf breaks them: as many glyphs as fit in the width, cut
    // back to the last space when there is one, and at every line break.
    lines_.clear();
    const size_t n = codes_.size();
    for (size_t i = 0; i < n;) {
        // Counts the glyphs from i that fit. Without wrapping that is all of them, and only line
        // breaks end a line.
        size_t fits = n - i;
        if (wrapWidth > 0) {
            int lo = 0, hi = 0, pen = 0;
            fits = 0;
            for (size_t k = i; k < n; ++k) {
                const Glyph& g = *line_[k];
                lo = std::min(lo, pen + g.bearing);
                // The width covers outlines as well as advances, so a slanted last glyph that
                // leans past its advance counts in full.
                hi = std::max({hi, pen + g.right, pen + g.advance});
                pen += g.advance;
                if (hi - lo > wrapWidth) break;
                ++fits;
            }
        }
        // afterDelimiter is the index just past the last delimiter seen. 0 can mean none, because
        // k is at least 1 once a character has been read.
        size_t k = i, count = 0, afterDelimiter = 0, end = n;
        bool broke = false;
        while (k < n) {
            const char32_t c = codes_[k++];
            ++count;
            if (wrapWidth > 0 ? IsDelimiter(c) : IsLineBreak(c)) {
                afterDelimiter = k;
                if (IsLineBreak(c)) {
                    // The break character is left out of the line but consumed, as next is k.
                    end = k - 1;
                    broke = true;
                    break;
                }
            }
            if (count == fits) break;
        }
        size_t next = k;
        if (!broke) end = k;
        // Cuts back to the last delimiter unless the text ended here. For "aaa bbb" with advances
        // of 10 and a width of 55, 5 glyphs fit and k is 5; afterDelimiter is 4, so the lines are
        // [0, 4) and [4, 7). The space stays on the first line and counts in its width.
        if (!broke && afterDelimiter && k < n) end = next = afterDelimiter;
        lines_.emplace_back(i, end);
        i = next;
    }

    // A line's box as SDL2_ttf measures it: from the leftmost outline (or the
    // pen's start) to the rightmost outline (or the pen's end).
    auto extentOf = [&](std::pair<size_t, size_t> line, int& lo) {
        int pen = 0, hi = 0;
        lo = 0;
        for (size_t k = line.first; k < line.second; ++k) {
            const Glyph& g = *line_[k];
            lo = std::min(lo, pen + g.bearing);
            hi = std::max(hi, pen + g.right);
            pen += g.advance;
        }
        return std::max(hi, pen) - lo;
    };
    int widest = 0, lo = 0;
    for (const auto& line : lines_) widest = std::max(widest, extentOf(line, lo));
    // Wrapped lines are aligned in the whole width, as is a lone line that is not left-aligned.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    out.width = wrapWidth > 0 && (lines_.size() > 1 || column != 0) ? wrapWidth : widest;
    // Every line but the last adds a line skip, the last the font's height: 3 lines with skip 20
    // and height 18 make 58.
    out.height = static_cast<int>(lines_.size() - 1) * font->lineSkip + font->height;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const int w = extentOf(lines_[l], lo);
        // Subtracting lo, which is never positive, puts the leftmost outline on the aligned edge.
        // Right-aligned in 100 with w 50 and lo -2, the pen starts at 52 and the outline at 50.
        int pen = (column == 0 ? 0 : column == 1 ? (out.width - w) / 2 : out.width - w) - lo;
        const int top = static_cast<int>(l) * font->lineSkip;
        for (size_t k = lines_[l].first; k < lines_[l].second; ++k) {
            const Glyph& g = *line_[k];
            if (g.drawn) out.glyphs.push_back({pen + g.left, top + g.top, g.region});
            // Also moves on for glyphs without a picture, which is how spaces leave their gap.
            pen += g.advance;
        }
    }
    return true;
}

}  // namespace curbside
