// SPDX-License-Identifier: MIT
#include "render/renderer.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>

#include "engine/world.h"
#include "platform/app_services.h"
#include "platform/camera.h"
#include "platform/screen.h"

namespace curbside {
namespace {

// A side of a camera's texture for `shown` pixels on the screen: rounded up to
// a step, so a picture that grows or shrinks a little (an animated panel) is
// not made again every frame, and never above the camera's own `side`.
int ShownSide(float shown, int side) {
    constexpr int kStep = 16;
    const int steps = static_cast<int>(std::ceil(std::max(shown, 1.0f) / kStep));
    return std::clamp(steps * kStep, 1, side);
}

}  // namespace

// Sets up only the libraries; Create adds the passes, which the other methods use without
// checking.
Renderer::Renderer(World& world, const std::filesystem::path& assetDir)
    : world_(world), textures_(assetDir / "textures"), text_(assetDir / "fonts") {}

std::unique_ptr<Renderer> Renderer::Create(World& world, const std::filesystem::path& assetDir,
                                           std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer(world, assetDir));
    r->scene_ = std::make_unique<ScenePass>(r->textures_, error);
    if (!r->scene_->Ready()) return nullptr;
    Renderer* raw = r.get();
    r->ui_ = std::make_unique<UiPass>(
        r->textures_, r->text_,
        [raw](const std::string& name) -> GLuint {
            auto it = raw->renderTextures_.find(name);
            return it == raw->renderTextures_.end() ? 0 : it->second->target.ColorTexture();
        },
        error);
    if (!r->ui_->Ready()) return nullptr;
    r->SetQualityLevel(Application::QualityLevel());
    return r;
}

Renderer::~Renderer() = default;

void Renderer::SetQualityLevel(int level) {
    qualityLevel_ = std::clamp(level, kLowestQualityLevel, kHighestQualityLevel);
    quality_ = QualityFor(qualityLevel_);
    textures_.BlendMipmaps(quality_.blendMipmaps);
}

void Renderer::BeforeSceneUnload() { scene_->Clear(); }

void Renderer::Render() {
    stats_ = {};
    const int width = Screen::Width(), height = Screen::Height();
    scene_->BeginFrame();
    Camera::AllEnabled(cameras_);
    // A texture the interface shows is drawn after it, for the next frame, so
    // the interface never waits for a picture drawn in the same frame; only a
    // texture not drawn yet is drawn first.
    DrawTextureCameras(true);

    // What the ads cover with opaque paint need not be drawn under them.
    adPictures_.clear();
    if (adSource_) adSource_(adPictures_);
    const int coveredFrom = AdCoveredFrom(adPictures_, width, height);

    // The 3D view at the render scale, stretched over the screen afterwards.
    const bool scaled = quality_.renderScale < 0.999f;
    const int sceneWidth =
        scaled ? std::max(1, static_cast<int>(
                                 std::lround(static_cast<float>(width) * quality_.renderScale)))
               : width;
    const int sceneHeight =
        scaled ? std::max(1, static_cast<int>(
                                 std::lround(static_cast<float>(height) * quality_.renderScale)))
               : height;
    bool toTarget = scaled && sceneTarget_.Resize(sceneWidth, sceneHeight);
    gl.BindFramebuffer(GL_FRAMEBUFFER, toTarget ? sceneTarget_.Framebuffer() : 0);
    int w = toTarget ? sceneWidth : width, h = toTarget ? sceneHeight : height;
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, w, h);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    float sx = static_cast<float>(w) / static_cast<float>(width),
          sy = static_cast<float>(h) / static_cast<float>(height);
    if (coveredFrom > 0) {
        // A scaled view keeps a row more than it shows, for the stretch's filter.
        scene_->SetCoveredFrom(
            coveredFrom >= height
                ? -1
                : (toTarget ? static_cast<int>(std::ceil(static_cast<float>(coveredFrom) * sy)) + 1
                            : coveredFrom));
        for (Camera* camera : cameras_) {
            if (!camera->targetTexture.empty()) continue;
            Rect r = camera->PixelRect();
            scene_->DrawCamera(*camera, {r.x * sx, r.y * sy, r.width * sx, r.height * sy}, quality_,
                               stats_);
        }
        scene_->SetCoveredFrom(-1);
    }
    if (toTarget) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (coveredFrom > 0) {
            gl.Scissor(0, 0, width, coveredFrom);
            gl.Enable(GL_SCISSOR_TEST);
            scene_->DrawStretched(sceneTarget_.ColorTexture(), width, height);
            gl.Disable(GL_SCISSOR_TEST);
        }
    }

    // The interface with the ads above it, in one batch.
    ui_->Draw(world_, width, height, adPictures_, stats_);
    DrawTextureCameras(false);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (finishEachFrame_) gl.Finish();
}

void Renderer::DrawTextureCameras(bool onlyNew) {
    for (Camera* camera : cameras_) {
        if (camera->targetTexture.empty()) continue;
        auto& texture = renderTextures_[camera->targetTexture];
        const bool isNew = !texture;
        if (!texture) texture = std::make_unique<CameraTexture>();
        RenderTarget& target = texture->target;
        const int w = std::clamp(static_cast<int>(camera->targetTextureSize.x), 1, 4096);
        const int h = std::clamp(static_cast<int>(camera->targetTextureSize.y), 1, 4096);
        const bool resized = texture->width != w || texture->height != h;
        if (onlyNew && !isNew && !resized) continue;
        float shownWidth = 0, shownHeight = 0;
        const bool shown = ui_->ShownSize(target.ColorTexture(), shownWidth, shownHeight);
        // A picture nobody looks at (the minimap of a mode that hides it) is
        // not drawn: the first frame that shows it again shows the last one
        // drawn, and it is drawn anew from then on.
        if (!onlyNew && !shown) continue;
        // Until the interface has shown it, at the camera's own size.
        int drawnWidth = resized ? w : target.Width(), drawnHeight = resized ? h : target.Height();
        if (!onlyNew) {
            const float scale = std::min(1.0f, std::max(shownWidth / static_cast<float>(w),
                                                        shownHeight / static_cast<float>(h)));
            drawnWidth = ShownSide(static_cast<float>(w) * scale, w);
            drawnHeight = ShownSide(static_cast<float>(h) * scale, h);
        }
        if (!target.Resize(drawnWidth, drawnHeight)) continue;
        texture->width = w;
        texture->height = h;
        target.Bind();
        // The camera's pixels are its texture's; the target may have fewer.
        const Rect r = camera->PixelRect();
        const float sx = static_cast<float>(drawnWidth) / static_cast<float>(w),
                    sy = static_cast<float>(drawnHeight) / static_cast<float>(h);
        scene_->DrawCamera(*camera, {r.x * sx, r.y * sy, r.width * sx, r.height * sy}, quality_,
                           stats_);
    }
}

void Renderer::TextureSize(const std::string& name, int& width, int& height) const {
    auto it = renderTextures_.find(name);
    width = it == renderTextures_.end() ? 0 : it->second->target.Width();
    height = it == renderTextures_.end() ? 0 : it->second->target.Height();
}

std::vector<uint8_t> Renderer::ReadScreen(int& width, int& height) const {
    width = Screen::Width();
    height = Screen::Height();
    const auto rows = static_cast<size_t>(std::max(height, 0));
    const size_t row = static_cast<size_t>(std::max(width, 0)) * 4;
    std::vector<uint8_t> pixels(row * rows);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows without padding, as the buffer's size assumes.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom one; pictures start at the top.
    std::vector<uint8_t> line(row);
    // Half the rows suffice, since each step swaps a pair: of five rows, 0 and 4 then 1 and 3
    // change places, and 2 stays.
    for (size_t y = 0; y < rows / 2; ++y) {
        uint8_t* a = &pixels[y * row];
        uint8_t* b = &pixels[(rows - 1 - y) * row];
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    // Blending can leave any alpha on the screen, which would show as holes in a saved picture.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width,
              int height, std::string& error) {
    // Multiplied as size_t so that large sizes do not overflow int. A longer buffer is accepted
    // and its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace curbside
