// SPDX-License-Identifier: MIT
// The renderer as a frame system: each frame, after the late updates, it draws
// the screen's cameras by depth into their viewports at the quality level's
// render scale, leaving out what an ad covers with opaque paint, then the
// interface at full resolution, then the cameras that render into textures
// (the minimap), which the interface shows the next frame, at the size it
// shows them and only while it shows them. It needs a current OpenGL 3.3 (or ES 3.0) context with
// its entry points loaded (see window.h).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "render/ad_pass.h"
#include "render/gpu_resources.h"
#include "render/scene_pass.h"
#include "render/text_renderer.h"
#include "render/ui_pass.h"

namespace curbside {

class World;

class Renderer : public EngineSystem {
public:
    // nullptr with the reason in `error` (a shader the driver refused).
    static std::unique_ptr<Renderer> Create(World& world, const std::filesystem::path& assetDir,
                                            std::string& error);
    ~Renderer() override;

    void Render() override;
    void BeforeSceneUnload() override;

    // Applied from the next frame on: render scale, draw distance, shadows.
    void SetQualityLevel(int level);
    int QualityLevel() const { return qualityLevel_; }
    const QualitySettings& Quality() const { return quality_; }
    // Waits for the GPU at the end of each frame (benchmarks, so times are real).
    void SetFinishEachFrame(bool on) { finishEachFrame_ = on; }

    // What the ad network shows, drawn above the interface each frame.
    void SetAdSource(std::function<void(std::vector<AdPicture>&)> source) {
        adSource_ = std::move(source);
    }

    const FrameStats& LastFrame() const { return stats_; }
    size_t StaticBatchCount() const { return scene_->StaticBatchCount(); }
    int MapLayerDraws() const { return scene_->MapLayerDraws(); }
    int MapLayerTileDraws() const { return scene_->MapLayerTileDraws(); }
    int ShadowSceneryDraws() const { return scene_->ShadowSceneryDraws(); }

    // The size a camera's texture is drawn at; 0 x 0 before it is.
    void TextureSize(const std::string& name, int& width, int& height) const;

    // The screen's pixels as last drawn, RGBA, the top row first.
    std::vector<uint8_t> ReadScreen(int& width, int& height) const;

private:
    Renderer(World& world, const std::filesystem::path& assetDir);
    // The cameras that draw into textures; with `onlyNew`, those whose texture
    // was not drawn yet (or changed size). Otherwise those the interface showed
    // this frame, each no larger than it showed it, with the camera's
    // proportions: pixels nobody sees cost as much as any other.
    void DrawTextureCameras(bool onlyNew);

    struct CameraTexture {
        RenderTarget target;
        int width = 0, height = 0;  // the camera's texture size it was drawn for
    };

    World& world_;
    TextureLibrary textures_;
    TextRenderer text_;
    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<UiPass> ui_;
    RenderTarget sceneTarget_;
    std::map<std::string, std::unique_ptr<CameraTexture>, std::less<>> renderTextures_;
    std::vector<Camera*> cameras_;  // this frame's, kept so a frame allocates nothing
    int qualityLevel_ = 1;
    QualitySettings quality_;
    FrameStats stats_;
    bool finishEachFrame_ = false;
    std::function<void(std::vector<AdPicture>&)> adSource_;
    std::vector<AdPicture> adPictures_;  // this frame's, kept so a frame allocates nothing
};

// Writes RGBA pixels (top row first) as a PNG. False with the reason in `error`.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width,
              int height, std::string& error);

}  // namespace curbside
