// SPDX-License-Identifier: MIT
// One texture for all the interface draws: glyphs, sprites and a white patch
// for flat shapes, so a screen of panels, texts and icons is a single draw.
// Pictures are packed in shelves (rows of similar height) and kept in memory
// too, so the texture can grow without losing them; only the rows that
// changed are sent to the GPU, once a frame, before anything samples them.
// When even the largest texture is full, everything is dropped and the
// generation changes: whoever keeps regions adds its pictures again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/gl_api.h"

namespace curbside {

// A picture's place in the atlas, in texels from the top-left corner.
struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

class UiAtlas {
public:
    // `side`: the first texture's width and height; it doubles up to `maxSide`.
    explicit UiAtlas(int side = 512, int maxSide = 2048);
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    // Copies a width x height RGBA picture (top row first) in. nullopt when it
    // can never fit; when the atlas is merely full it is emptied first (see
    // Generation).
    std::optional<AtlasRegion> Add(int width, int height, const uint8_t* rgba);
    // Texel centre of an opaque white patch, for flat shapes.
    AtlasRegion White() const { return white_; }
    // Changes each time everything was dropped to make room.
    int Generation() const { return generation_; }

    int Side() const { return side_; }
    // The atlas as kept in memory: Side() x Side() RGBA, the top row first.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Sends what changed to the GPU; then Texture() can be sampled.
    void Upload();
    GLuint Texture() const { return texture_; }

private:
    struct Shelf {
        int y, height, nextX;
    };
    std::optional<AtlasRegion> Place(int width, int height);
    bool Grow();
    void Reset();
    void Copy(const AtlasRegion& at, const uint8_t* rgba);

    int side_, maxSide_;
    std::vector<uint8_t> pixels_;  // side_ x side_ RGBA, top row first
    std::vector<Shelf> shelves_;
    AtlasRegion white_;
    int generation_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // rows to send, [top, bottom)
    bool resized_ = true;
    GLuint texture_ = 0;
};

}  // namespace curbside
