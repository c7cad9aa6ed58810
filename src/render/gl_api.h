// SPDX-License-Identifier: MIT
// The OpenGL entry points the renderer uses, loaded through SDL_GL_GetProcAddress
// once a context exists, so nothing links against a particular GL library's
// symbols. Call through the table: gl.Clear(...), gl.DrawArrays(...).
#pragma once

#define GL_GLEXT_PROTOTYPES 1  // declarations only: they give each pointer its type
#include <SDL_opengl.h>

#include <cstddef>
#include <string>

namespace curbside {

// clang-format off
#define CURBSIDE_GL_FUNCTIONS(X) \
    X(ActiveTexture) X(AttachShader) X(BindBuffer) X(BindFramebuffer) \
    X(BindRenderbuffer) X(BindTexture) X(BindVertexArray) X(BlendFuncSeparate) \
    X(BlitFramebuffer) X(BufferData) X(BufferSubData) X(CheckFramebufferStatus) X(Clear) \
    X(ClearColor) X(ColorMask) X(CompileShader) X(CreateProgram) X(CreateShader) \
    X(CullFace) X(DeleteBuffers) X(DeleteFramebuffers) X(DeleteProgram) \
    X(DeleteRenderbuffers) X(DeleteShader) X(DeleteTextures) X(DeleteVertexArrays) \
    X(DepthFunc) X(DepthMask) X(Disable) X(DrawArrays) X(DrawElements) X(Enable) \
    X(EnableVertexAttribArray) X(Finish) X(FramebufferRenderbuffer) \
    X(FramebufferTexture2D) X(FrontFace) X(GenBuffers) X(GenFramebuffers) \
    X(GenRenderbuffers) X(GenTextures) X(GenVertexArrays) X(GenerateMipmap) \
    X(DrawBuffers) X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) \
    X(GetUniformLocation) X(LinkProgram) X(PixelStorei) X(PolygonOffset) X(ReadBuffer) X(ReadPixels) \
    X(RenderbufferStorage) X(Scissor) X(ShaderSource) X(StencilFunc) X(StencilMask) \
    X(StencilOp) X(TexImage2D) X(TexParameteri) X(TexSubImage2D) X(Uniform1f) X(Uniform1i) \
    X(Uniform2f) X(Uniform3f) X(Uniform4f) X(UniformMatrix3fv) X(UniformMatrix4fv) \
    X(UseProgram) X(VertexAttribPointer) X(Viewport)
// clang-format on

struct GlApi {
    // NOLINTNEXTLINE(bugprone-macro-parentheses): name is the member being declared
#define CURBSIDE_GL_POINTER(name) decltype(&::gl##name) name = nullptr;
    CURBSIDE_GL_FUNCTIONS(CURBSIDE_GL_POINTER)
#undef CURBSIDE_GL_POINTER

    // Fills the table from the current context. False names the first missing
    // entry point in `error`.
    bool Load(std::string& error);
};

extern GlApi gl;

// OpenGL takes an offset into the bound vertex buffer as a pointer.
inline const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace curbside
