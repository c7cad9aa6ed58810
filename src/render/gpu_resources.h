// SPDX-License-Identifier: MIT
// GPU-side objects: meshes (vertex array + buffers), textures and render
// targets (a colour texture with depth and stencil). Each owns its GL names and
// frees them with itself; all of them need the context current.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/gl_api.h"
#include "render/mesh_builder.h"

namespace curbside {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data) { Upload(data); }
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data);
    // New contents every frame: the buffers only ever grow, so the driver keeps
    // their storage instead of allocating it afresh.
    void Stream(const MeshData& data);
    void Draw() const;
    bool Empty() const { return indexCount_ == 0; }
    Vector3 boundsMin, boundsMax;

private:
    void BindBuffers();  // the vertex array and both buffers, made on first use
    void Done(const MeshData& data);
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei indexCount_ = 0;
    size_t vboBytes_ = 0, iboBytes_ = 0;
};

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // RGBA bytes, the first row at the top of the picture.
    void Upload(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps);
    void Bind() const;
    // How a mipmapped texture is minified: its two nearest levels blended, or the nearer one.
    void BlendMipmaps(bool on);
    GLuint Id() const { return id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
    bool mipmaps_ = false;
};

// A colour texture with a depth and stencil buffer to draw into.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes it width x height (no-op when it already is). False if the driver refuses.
    bool Resize(int width, int height);
    void Bind() const;
    GLuint Framebuffer() const { return fbo_; }
    GLuint ColorTexture() const { return color_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Release();
    GLuint fbo_ = 0, color_ = 0, depthStencil_ = 0;
    int width_ = 0, height_ = 0;
};

// Textures of assets/textures/NAME.png by name, loaded once; a missing or
// broken file is one log line and draws as plain white.
class TextureLibrary {
public:
    explicit TextureLibrary(std::filesystem::path folder);
    const Texture& White();
    const Texture& Get(const std::string& name);
    // For every texture, loaded now or later (see Texture::BlendMipmaps).
    void BlendMipmaps(bool on);
    // The picture of NAME.png as RGBA rows, the top one first; false (and one
    // log line) when it is missing, broken or too big.
    bool LoadPixels(const std::string& name, int& width, int& height,
                    std::vector<uint8_t>& rgba) const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<Texture> white_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> loaded_;
    bool blendMipmaps_ = true;
};

}  // namespace curbside
