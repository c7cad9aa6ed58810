// Draws the interface over the 3D view: canvases by sorting order, each one's
// elements in hierarchy order (a parent under its children, later siblings on
// top), the same order the UI hit test follows. Images (rounded corners, fill
// amount, sprite), texts and raw images (a camera's render texture), tinted by
// their button's state.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui.h"
#include "render/gpu_resources.h"
#include "render/scene_pass.h"
#include "render/shaders.h"
#include "render/text_renderer.h"

namespace curbside {

class World;

class UiPass {
public:
    // The colour texture a camera drew into, by name; 0 when none did.
    using RenderTextureLookup = std::function<GLuint(const std::string& name)>;

    UiPass(TextureLibrary& textures, TextRenderer& text, RenderTextureLookup lookup,
           std::string& error);
    ~UiPass();
    bool Ready() const { return ready_; }

    // Draws every canvas of `world` into the bound framebuffer of screenWidth x screenHeight.
    void Draw(const World& world, int screenWidth, int screenHeight, FrameStats& stats);

private:
    struct Quad;
    void DrawGraphic(Graphic& graphic, FrameStats& stats);
    void DrawQuad(const Quad& q, FrameStats& stats);

    TextureLibrary& textures_;
    TextRenderer& text_;
    RenderTextureLookup lookup_;
    std::vector<Graphic*> graphics_;  // this frame's, kept so a frame allocates nothing
    std::vector<Canvas*> canvases_;
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    struct Locations {
        GLint quad, transform, screen, shape, color, radius, pixelsPerUnit, fillMethod, fillOrigin,
            fillAmount, flipY;
    } at_{};
    bool ready_ = false;
};

}  // namespace curbside
