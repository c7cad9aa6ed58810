// Text of the interface through SDL2_ttf, with the DejaVu Sans fonts of the
// game's own font folder (an installed game's) or else of the system (Debian's
// fonts-dejavu-core), found when the game runs. Each distinct
// text is rendered once into a white texture and kept while it is drawn; the
// UI tints it. A missing font is one log line, after which texts draw nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/ui.h"
#include "render/gpu_resources.h"

namespace curbside {

struct TextImage {
    Texture texture;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
};

class TextRenderer {
public:
    // `ownFonts`: the game's own font folder, looked in before the system's.
    explicit TextRenderer(const std::filesystem::path& ownFonts = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text at `pixelSize`, lines wrapped to `wrapWidth` pixels (0: only at
    // line breaks) and aligned horizontally as `alignment` says. nullptr for an
    // empty text or without a font.
    const TextImage* Get(const std::string& text, int pixelSize, bool bold, TextAlignment alignment,
                         int wrapWidth);
    // Drops the textures not used for a while.
    void EndFrame();
    bool HasFont() const { return !regularPath_.empty(); }

    // Where DejaVuSans.ttf (or the bold face) is, searched in $CURBSIDE_FONT_DIR,
    // `ownFonts` and the usual font folders; nullopt when absent.
    static std::optional<std::filesystem::path> FindFont(
        bool bold, const std::filesystem::path& ownFonts = {});

private:
    struct FontKey {
        int size;
        bool bold;
        auto operator<=>(const FontKey&) const = default;
    };
    struct TtfFont;
    TtfFont* Font(int pixelSize, bool bold);

    std::filesystem::path regularPath_, boldPath_;
    bool ttfReady_ = false;
    std::map<FontKey, std::unique_ptr<TtfFont>> fonts_;
    // Looked up by a view of the text, so finding a kept image copies nothing.
    template <class Text>
    struct ImageKeyOf {
        int pixelSize;
        bool bold;
        int column;
        int wrapWidth;
        Text text;
        auto Tied() const {
            return std::make_tuple(pixelSize, bold, column, wrapWidth, std::string_view(text));
        }
    };
    using ImageKey = ImageKeyOf<std::string>;
    struct ImageKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.Tied() < b.Tied();
        }
    };
    std::map<ImageKey, std::unique_ptr<TextImage>, ImageKeyLess> images_;
    std::vector<decltype(images_)::node_type> spare_;  // dropped images, to reuse
    std::vector<uint8_t> pixels_;                      // the last text's, kept for the next
    int64_t frame_ = 0;
};

}  // namespace curbside
