#include "render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/ui_layout.h"
#include "engine/ui_system.h"
#include "engine/world.h"

namespace curbside {
namespace {

float ColumnLength(const Matrix4x4& m, size_t c) {
    return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1]);
}

}  // namespace

struct UiPass::Quad {
    Rect quad;   // what is drawn, in the object's units
    Rect shape;  // the element's rect: corners, fill, clip
    Matrix4x4 transform;
    float pixelsPerUnit = 1;
    Color color;
    float radius = 0;
    int fillMethod = 0, fillOrigin = 0;
    float fillAmount = 1;
    GLuint texture = 0;
    bool flipY = true;
};

UiPass::UiPass(TextureLibrary& textures, TextRenderer& text, RenderTextureLookup lookup,
               std::string& error)
    : textures_(textures), text_(text), lookup_(std::move(lookup)) {
    if (!program_.Build(UiShader(), GlslDialect::Desktop330, error)) return;
    at_ = {program_.Location("u_quad"),          program_.Location("u_transform"),
           program_.Location("u_screen"),        program_.Location("u_shape"),
           program_.Location("u_color"),         program_.Location("u_radius"),
           program_.Location("u_pixelsPerUnit"), program_.Location("u_fillMethod"),
           program_.Location("u_fillOrigin"),    program_.Location("u_fillAmount"),
           program_.Location("u_flipY")};
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.BindVertexArray(0);
    ready_ = true;
}

UiPass::~UiPass() {
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (vbo_) gl.DeleteBuffers(1, &vbo_);
}

void UiPass::Draw(const World& world, int screenWidth, int screenHeight, FrameStats& stats) {
    if (!ready_) return;
    // The hit test's own order, so what is on top is what takes the press.
    UiSystem::DrawOrder(world, graphics_, canvases_);
    if (graphics_.empty()) return;

    gl.Viewport(0, 0, screenWidth, screenHeight);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.Uniform2f(at_.screen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    gl.BindVertexArray(vao_);
    for (Graphic* graphic : graphics_) DrawGraphic(*graphic, stats);
    gl.Disable(GL_BLEND);
}

void UiPass::DrawGraphic(Graphic& g, FrameStats& stats) {
    Graphic* graphic = &g;
    Quad q;
    q.shape = ui::LocalRectOf(g.Owner());
    q.transform = ui::LocalToScreen(g.Owner());
    q.pixelsPerUnit = std::max(ColumnLength(q.transform, 0), 1e-4f);
    q.quad = q.shape;
    q.color = graphic->DisplayColor();
    if (q.shape.width <= 0 || q.shape.height <= 0 || q.color.a <= 0) return;

    if (auto* image = dynamic_cast<Image*>(graphic)) {
        q.radius = image->cornerRadius;
        if (image->filled) {
            q.fillMethod = 1 + static_cast<int>(image->fillMethod);
            q.fillOrigin = image->fillOrigin;
            q.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
        }
        q.texture = textures_.Get(image->sprite).Id();
    } else if (auto* raw = dynamic_cast<RawImage*>(graphic)) {
        if (raw->texture.empty()) {
            q.texture = textures_.White().Id();
        } else {
            q.texture = lookup_(raw->texture);
            q.flipY = false;  // drawn by a camera: the first row is the bottom
            if (!q.texture) return;
        }
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
        float ppu = q.pixelsPerUnit;
        int pixelSize = static_cast<int>(std::lround(text->fontSize * ppu));
        int wrap = static_cast<int>(std::floor(q.shape.width * ppu));
        const TextImage* lines =
            text_.Get(text->text, pixelSize, text->bold, text->alignment, wrap);
        if (!lines) return;
        float w = static_cast<float>(lines->width) / ppu,
              h = static_cast<float>(lines->height) / ppu;
        int column = static_cast<int>(text->alignment) % 3,
            row = static_cast<int>(text->alignment) / 3;
        float x = column == 0   ? q.shape.x
                  : column == 1 ? q.shape.x + (q.shape.width - w) / 2
                                : q.shape.x + q.shape.width - w;
        float y = row == 0   ? q.shape.y + q.shape.height - h
                  : row == 1 ? q.shape.y + (q.shape.height - h) / 2
                             : q.shape.y;
        // Whole pixels keep the glyphs sharp when the text is not turned.
        const float* m = q.transform.m;
        if (std::fabs(m[1]) < 1e-6f && std::fabs(m[4]) < 1e-6f) {
            x = (std::round(m[0] * x + m[12]) - m[12]) / m[0];
            y = (std::round(m[5] * y + m[13]) - m[13]) / m[5];
        }
        q.quad = {x, y, w, h};
        q.texture = lines->texture.Id();
    } else {
        q.texture = textures_.White().Id();
    }
    DrawQuad(q, stats);
}

void UiPass::DrawQuad(const Quad& q, FrameStats& stats) {
    gl.Uniform4f(at_.quad, q.quad.x, q.quad.y, q.quad.width, q.quad.height);
    gl.Uniform4f(at_.shape, q.shape.x, q.shape.y, q.shape.width, q.shape.height);
    gl.UniformMatrix4fv(at_.transform, 1, GL_FALSE, q.transform.m);
    gl.Uniform4f(at_.color, q.color.r, q.color.g, q.color.b, q.color.a);
    gl.Uniform1f(at_.radius, q.radius);
    gl.Uniform1f(at_.pixelsPerUnit, q.pixelsPerUnit);
    gl.Uniform1i(at_.fillMethod, q.fillMethod);
    gl.Uniform1i(at_.fillOrigin, q.fillOrigin);
    gl.Uniform1f(at_.fillAmount, q.fillAmount);
    gl.Uniform1f(at_.flipY, q.flipY ? 1.0f : 0.0f);
    gl.BindTexture(GL_TEXTURE_2D, q.texture);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
}

}  // namespace curbside
