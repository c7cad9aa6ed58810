// SPDX-License-Identifier: MIT
// Draws the interface over the 3D view: canvases by sorting order, each one's
// elements in hierarchy order (a parent under its children, later siblings on
// top), the same order the UI hit test follows, and the ad network's pictures
// above them. Images (rounded corners, fill amount, sprite), texts and raw
// images (a camera's render texture), tinted by their button's state, all go
// into one batch: everything that samples the atlas between two camera
// pictures is a single draw.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui_system.h"
#include "platform/ui.h"
#include "render/ad_pass.h"
#include "render/gpu_resources.h"
#include "render/scene_pass.h"
#include "render/text_renderer.h"
#include "render/ui_batch.h"

namespace curbside {

class World;

class UiPass {
public:
    // The colour texture a camera drew into, by name; 0 when none did.
    using RenderTextureLookup = std::function<GLuint(const std::string& name)>;

    UiPass(TextureLibrary& textures, TextRenderer& text, RenderTextureLookup lookup,
           std::string& error);
    bool Ready() const { return batch_.Ready(); }

    // Draws every canvas of `world`, then `ads`, into the bound framebuffer of
    // screenWidth x screenHeight.
    void Draw(const World& world, int screenWidth, int screenHeight,
              const std::vector<AdPicture>& ads, FrameStats& stats);
    // The largest size in screen pixels a camera's texture was shown at in the
    // last Draw; false when nothing showed it.
    bool ShownSize(GLuint texture, float& width, float& height) const;

private:
    void AddGraphic(Graphic& graphic);
    void NoteShown(GLuint texture, float width, float height);
    void AddText(const Text& text, const UiShape& shape, Color color);
    // One line of an ad's words, centred in a box of screen pixels.
    void AddAdWords(std::string_view words, const Rect& box, int pixelSize, bool bold, Color color);
    // The sprite's place in the atlas; nullopt when it is too big for it.
    std::optional<AtlasRegion> SpriteRegion(const std::string& sprite);

    TextureLibrary& textures_;
    TextRenderer& text_;
    RenderTextureLookup lookup_;
    UiBatch batch_;
    UiSystem::DrawOrderCache drawOrder_;
    struct Shown {
        GLuint texture;
        float width, height;
    };
    std::vector<Shown>
        shown_;  // the last Draw's camera textures, kept so a frame allocates nothing
    TextLayout layout_;
    std::map<std::string, std::optional<AtlasRegion>, std::less<>> sprites_;
    int spritesGeneration_ = 0;
    std::vector<uint8_t> spritePixels_;
};

}  // namespace curbside
