// SPDX-License-Identifier: MIT
#include "render/gpu_resources.h"

#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "platform/debug_log.h"

namespace curbside {
namespace {
// Moves meshes, pictures and off-screen targets from CPU memory into OpenGL objects that are made
// on first use. Mesh data goes through BindBuffers, which leaves the vertex array bound, then the
// buffer fill, then Done, which unbinds it and records what Draw needs. TextureLibrary sits on top
// of Texture: it decodes PNG files, caches each result by name, failures included, and falls back
// to a shared white texel. Its mipmap setting is applied to textures already loaded and to each
// one loaded later.
constexpr int kMaxTextureSide = 4096;
}  // namespace

// BindBuffers makes all three names together, so a non-zero vao_ means both buffers exist too.
GpuMesh::~GpuMesh() {
    if (vao_) {
        gl.DeleteVertexArrays(1, &vao_);
        gl.DeleteBuffers(1, &vbo_);
        gl.DeleteBuffers(1, &ibo_);
    }
}

void GpuMesh::Upload(const MeshData& data) {
    BindBuffers();
    gl.BufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    // The exact sizes double as the buffers' capacity, so a later Stream knows how much it can
    // write without allocating.
    vboBytes_ = data.vertices.size() * sizeof(MeshVertex);
    iboBytes_ = data.indices.size() * sizeof(uint32_t);
    Done(data);
}

// Differs from Upload in that storage is replaced only when the new data doesn't fit; otherwise
// the old storage is overwritten from its start, and indexCount_ keeps Draw away from stale data
// behind it.
void GpuMesh::Stream(const MeshData& data) {
    BindBuffers();
    auto fill = [](GLenum target, size_t& capacity, size_t bytes, const void* from) {
        if (bytes > capacity) {
            // At least doubling keeps reallocations rare for a slowly growing mesh: with a
            // capacity of 1000 bytes, 1200 bytes allocate 2000, while 5000 allocate 5000.
            capacity = std::max(bytes, capacity * 2);
            gl.BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        // An empty mesh skips the write and keeps its capacity; Done then sets the index count to
        // 0 and Draw does nothing.
        if (bytes) gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), from);
    };
    fill(GL_ARRAY_BUFFER, vboBytes_, data.vertices.size() * sizeof(MeshVertex),
         data.vertices.data());
    fill(GL_ELEMENT_ARRAY_BUFFER, iboBytes_, data.indices.size() * sizeof(uint32_t),
         data.indices.data());
    Done(data);
}

void GpuMesh::BindBuffers() {
    if (!vao_) {
        gl.GenVertexArrays(1, &vao_);
        gl.GenBuffers(1, &vbo_);
        gl.GenBuffers(1, &ibo_);
        // The vertex array must be bound before the index buffer, because it records that binding
        // as well as the attribute layout set below.
        gl.BindVertexArray(vao_);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(MeshVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               BufferOffset(offsetof(MeshVertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                               BufferOffset(offsetof(MeshVertex, normal)));
        gl.EnableVertexAttribArray(2);
        // Normalised bytes: the shader sees 255 as 1.0 and 51 as 0.2. The attribute numbers 0 to 3
        // must match the shaders' inputs.
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               BufferOffset(offsetof(MeshVertex, color)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                               BufferOffset(offsetof(MeshVertex, uv)));
    } else {
        gl.BindVertexArray(vao_);
        // The vertex array brings back its index buffer but not GL_ARRAY_BUFFER, which is context
        // state, so the vertex buffer is bound again for the fill that follows.
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
}

void GpuMesh::Done(const MeshData& data) {
    // Unbound first, so that a later bind of some other index buffer can't change this mesh's
    // vertex array.
    gl.BindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    boundsMin = data.boundsMin;
    boundsMax = data.boundsMax;
}

void GpuMesh::Draw() const {
    if (!indexCount_) return;
    gl.BindVertexArray(vao_);
    gl.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

Texture::~Texture() {
    if (id_) gl.DeleteTextures(1, &id_);
}

void Texture::Upload(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps) {
    // A second upload keeps the same GL name, so an Id() handed out earlier stays valid.
    if (!id_) gl.GenTextures(1, &id_);
    width_ = width;
    height_ = height;
    gl.BindTexture(GL_TEXTURE_2D, id_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    mipmaps_ = mipmaps;
    if (mipmaps) {
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minification filter expects mipmaps; a texture without them would be
        // incomplete and not sample its picture.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

void Texture::Bind() const { gl.BindTexture(GL_TEXTURE_2D, id_); }

void Texture::BlendMipmaps(bool on) {
    // A mipmap filter on a texture with a single level would make it incomplete, so those textures
    // keep GL_LINEAR.
    if (!id_ || !mipmaps_) return;
    gl.BindTexture(GL_TEXTURE_2D, id_);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     on ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
}

RenderTarget::~RenderTarget() { Release(); }

// Zeroing the names and the size lets this run again without harm and makes the next Resize build
// everything anew.
void RenderTarget::Release() {
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (color_) gl.DeleteTextures(1, &color_);
    if (depthStencil_) gl.DeleteRenderbuffers(1, &depthStencil_);
    fbo_ = color_ = depthStencil_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::Resize(int width, int height) {
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    // A framebuffer attachment can't have a zero side, so a 0 x 600 request becomes 1 x 600.
    width = std::max(width, 1);
    height = std::max(height, 1);
    gl.GenTextures(1, &color_);
    gl.BindTexture(GL_TEXTURE_2D, color_);
    // Only storage is allocated; the contents are undefined until something clears or draws the
    // target.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenRenderbuffers(1, &depthStencil_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.GenFramebuffers(1, &fbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                               depthStencil_);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A rebuild leaves framebuffer 0 bound, not the one bound before, so a caller in the middle of
    // drawing must save and restore its own, as MapLayer::Aim does.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Release();
        return false;
    }
    // The size is recorded only on success; after a failure fbo_ is 0 and the next call tries
    // again.
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::Bind() const { gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_); }

TextureLibrary::TextureLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

const Texture& TextureLibrary::White() {
    if (!white_) {
        white_ = std::make_unique<Texture>();
        const uint8_t white[4] = {255, 255, 255, 255};
        white_->Upload(1, 1, white, true, false);
        white_->BlendMipmaps(blendMipmaps_);
    }
    return *white_;
}

bool TextureLibrary::LoadPixels(const std::string& name, int& width, int& height,
                                std::vector<uint8_t>& rgba) const {
    // Names holding a slash, a backslash or two dots in a row are turned away before a path is
    // built from them.
    bool safe = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                name.find("..") == std::string::npos;
    if (!safe) {
        DebugLog("Texture '" + name + "' refused: a texture is named without any folder");
        return false;
    }
    auto file = folder_ / (name + ".png");
    // A pipe in its place would hold the start for ever at the first read.
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        DebugLog("Texture '" + name + "' couldn't be loaded from " + file.string() +
                 ": not a regular file");
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    // A damaged header could claim any size; refuse before decoding.
    bool fits = stbi_info(file.string().c_str(), &w, &h, &channels) && w <= kMaxTextureSide &&
                h <= kMaxTextureSide;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes;
    // channels still reports the file's own count.
    if (fits) pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    // Reached with a width when the header was read but a side is over the limit. With w still 0,
    // the message below gives stb_image's own reason instead.
    if (!fits && w > 0) {
        DebugLog("Texture '" + name + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                 " pixels, over the limit of " + std::to_string(kMaxTextureSide));
        return false;
    }
    if (!pixels) {
        DebugLog("Texture '" + name + "' couldn't be loaded from " + file.string() + ": " +
                 stbi_failure_reason());
        return false;
    }
    // The outputs are written only here, so a failed call leaves the caller's values as they were.
    width = w;
    height = h;
    rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

const Texture& TextureLibrary::Get(const std::string& name) {
    if (name.empty()) return White();
    // A null entry marks a name that failed before: it gives white again without another disk read
    // or log line.
    if (auto it = loaded_.find(name); it != loaded_.end())
        return it->second ? *it->second : White();
    std::unique_ptr<Texture> texture;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (LoadPixels(name, w, h, pixels)) {
        texture = std::make_unique<Texture>();
        texture->Upload(w, h, pixels.data(), true, true);
        // Upload has just set the blended filter, so the library's current setting has to be
        // applied after it.
        texture->BlendMipmaps(blendMipmaps_);
    }
    // Entries are never erased and each texture has its own allocation, so a returned reference
    // holds for the library's lifetime.
    auto& slot = loaded_[name];
    slot = std::move(texture);
    return slot ? *slot : White();
}

void TextureLibrary::BlendMipmaps(bool on) {
    blendMipmaps_ = on;
    if (white_) white_->BlendMipmaps(on);
    for (auto& [name, texture] : loaded_)
        if (texture) texture->BlendMipmaps(on);
}

}  // namespace curbside
