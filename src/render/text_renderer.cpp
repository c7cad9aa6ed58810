#include "render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/debug_log.h"

namespace curbside {
namespace {
constexpr int64_t kKeepFrames = 120;
constexpr size_t kMaxImages = 1024;
constexpr size_t kMaxSpares = 64;  // dropped images kept for reuse
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;
constexpr size_t kMaxOpenFonts = 32;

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

}  // namespace

struct TextRenderer::TtfFont {
    TTF_Font* font = nullptr;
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
        if (auto direct = folder / wanted; std::filesystem::is_regular_file(direct, ec))
            return direct;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, ec),
            end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it.depth() > 4) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->path().filename() == wanted && it->is_regular_file(ec)) return it->path();
        }
    }
    return std::nullopt;
}

TextRenderer::TextRenderer(const std::filesystem::path& ownFonts) {
    if (auto regular = FindFont(false, ownFonts)) {
        regularPath_ = *regular;
        boldPath_ = FindFont(true, ownFonts).value_or(regularPath_);
    } else {
        DebugLog(
            "Texts can't be drawn: the font DejaVuSans.ttf was not found in the system's font "
            "folders "
            "(install the fonts-dejavu-core package, or point CURBSIDE_FONT_DIR at a folder that "
            "holds it)");
        return;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        DebugLog(std::string("Texts can't be drawn: SDL_ttf didn't start: ") + TTF_GetError());
        regularPath_.clear();
        return;
    }
    ttfReady_ = true;
    spare_.reserve(kMaxSpares);
}

TextRenderer::~TextRenderer() {
    images_.clear();
    spare_.clear();
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

TextRenderer::TtfFont* TextRenderer::Font(int pixelSize, bool bold) {
    FontKey key{pixelSize, bold};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    if (fonts_.size() >= kMaxOpenFonts) fonts_.clear();  // a text whose size keeps changing
    auto f = std::make_unique<TtfFont>();
    const auto& path = bold ? boldPath_ : regularPath_;
    f->font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!f->font) {
        DebugLog("Font " + path.string() + " couldn't be opened: " + TTF_GetError());
        regularPath_.clear();  // one line, then texts are skipped
        return nullptr;
    }
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

const TextImage* TextRenderer::Get(const std::string& text, int pixelSize, bool bold,
                                   TextAlignment alignment, int wrapWidth) {
    if (text.empty() || !ttfReady_ || regularPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const ImageKeyOf<std::string_view> key{pixelSize, bold, column, wrapWidth, text};
    if (auto it = images_.find(key); it != images_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    TtfFont* font = Font(pixelSize, bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font->font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                        : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                      : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font->font, text.c_str(), white,
                                                           static_cast<Uint32>(wrapWidth));
    if (!rendered) return nullptr;  // e.g. only a line break
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    // A text that keeps changing (a speed, a distance) makes a new image most
    // frames: one dropped earlier is reused, its key, texture and all, so
    // steady frames allocate nothing.
    decltype(images_)::node_type node;
    if (!spare_.empty()) {
        node = std::move(spare_.back());
        spare_.pop_back();
        node.key().text.assign(text);
    } else {
        // No text has size 0: the key is set right below.
        node = images_.extract(images_.emplace(ImageKey{0, false, 0, 0, text}, nullptr).first);
        node.mapped() = std::make_unique<TextImage>();
    }
    node.key().pixelSize = pixelSize;
    node.key().bold = bold;
    node.key().column = column;
    node.key().wrapWidth = wrapWidth;
    TextImage* image = node.mapped().get();
    image->width = rgba->w;
    image->height = rgba->h;
    const auto rowBytes = static_cast<size_t>(rgba->w) * 4;
    auto& pixels = pixels_;
    pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * rowBytes],
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    image->texture.Upload(image->width, image->height, pixels.data(), false, false);
    image->lastUsed = frame_;
    images_.insert(std::move(node));
    return image;
}

void TextRenderer::EndFrame() {
    ++frame_;
    bool crowded = images_.size() > kMaxImages;
    for (auto it = images_.begin(); it != images_.end();) {
        int64_t idle = frame_ - it->second->lastUsed;
        if (idle <= kKeepFrames && !(crowded && idle > 1)) {
            ++it;
            continue;
        }
        auto stale = it++;
        if (spare_.size() < kMaxSpares)
            spare_.push_back(images_.extract(stale));
        else
            images_.erase(stale);
    }
}

}  // namespace curbside
