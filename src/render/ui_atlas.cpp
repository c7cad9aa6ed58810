// SPDX-License-Identifier: MIT
#include "render/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace curbside {
namespace {
// Transparent texels between pictures, so filtering never reaches a neighbour.
constexpr int kGap = 1;
// Wide enough that the sampled point has white texels on all sides.
constexpr int kWhiteSide = 4;
}  // namespace

// Both sides are at least 16 and the maximum is never below the first side, so the white patch, 5
// texels with its gap, fits when Reset dereferences Place's result.
UiAtlas::UiAtlas(int side, int maxSide)
    : side_(std::max(side, 16)), maxSide_(std::max(maxSide, std::max(side, 16))) {
    Reset();
}

UiAtlas::~UiAtlas() {
    if (texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &texture_);
}

// Empties the atlas at its present size. All rows are marked for upload, so old pictures vanish
// from the texture too. The white patch is placed first and thus lands at (0, 0) each time, which
// keeps White() the same across resets.
void UiAtlas::Reset() {
    pixels_.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_) * 4, 0);
    shelves_.clear();
    dirtyTop_ = 0;
    dirtyBottom_ = side_;
    const std::vector<uint8_t> white(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
    AtlasRegion patch = *Place(kWhiteSide, kWhiteSide);
    Copy(patch, white.data());
    // Its middle texel: bilinear filtering there reads white only.
    white_ = {patch.x + kWhiteSide / 2, patch.y + kWhiteSide / 2, 0, 0};
}

// Tries the free room, then growing, and only then drops everything. The generation goes up with
// the drop, and regions handed out earlier no longer hold their pictures.
std::optional<AtlasRegion> UiAtlas::Add(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width + kGap > maxSide_ || height + kGap > maxSide_)
        return std::nullopt;
    auto at = Place(width, height);
    while (!at && Grow()) at = Place(width, height);
    if (!at) {
        ++generation_;
        Reset();
        at = Place(width, height);
        if (!at) return std::nullopt;
    }
    Copy(*at, rgba);
    return at;
}

// Reserves room without writing pixels. The gap is added right and below, and the returned region
// leaves it out.
std::optional<AtlasRegion> UiAtlas::Place(int width, int height) {
    const int w = width + kGap, h = height + kGap;
    // The lowest shelf that takes it without wasting more than a third of its height.
    Shelf* best = nullptr;
    // A picture 12 high needs 13 with its gap and accepts shelves 13 to 19 high.
    for (Shelf& s : shelves_)
        if (s.height >= h && s.height <= h + h / 3 + 2 && s.nextX + w <= side_ &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        // Shelves are stacked without holes, so the last one's lower edge is where free space
        // begins.
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (top + h > side_ || w > side_) return std::nullopt;
        shelves_.push_back({top, h, 0});
        best = &shelves_.back();
    }
    AtlasRegion at{best->nextX, best->y, width, height};
    best->nextX += w;
    return at;
}

// Doubles the side: 512 becomes 1024, then 2048, where a maximum of 2048 stops it.
bool UiAtlas::Grow() {
    if (side_ * 2 > maxSide_) return false;
    const int old = side_;
    std::vector<uint8_t> bigger(static_cast<size_t>(old) * 2 * static_cast<size_t>(old) * 2 * 4, 0);
    const auto oldRow = static_cast<size_t>(old) * 4;
    // Each old row goes to the left half of a row twice as long, so regions keep their texel
    // positions.
    for (size_t y = 0; y < static_cast<size_t>(old); ++y)
        std::memcpy(&bigger[y * oldRow * 2], &pixels_[y * oldRow], oldRow);
    pixels_.swap(bigger);
    side_ = old * 2;
    // The shelves stay where they are; the wider rows give them room to go on.
    resized_ = true;
    dirtyTop_ = 0;
    dirtyBottom_ = side_;
    return true;
}

void UiAtlas::Copy(const AtlasRegion& at, const uint8_t* rgba) {
    const auto row = static_cast<size_t>(at.width) * 4;
    for (int y = 0; y < at.height; ++y)
        std::memcpy(&pixels_[(static_cast<size_t>(at.y + y) * static_cast<size_t>(side_) +
                              static_cast<size_t>(at.x)) *
                             4],
                    rgba + static_cast<size_t>(y) * row, row);
    // An empty range is replaced, not merged: after an upload it is 0 to 0, and merging would
    // stretch it up to row 0.
    if (dirtyTop_ >= dirtyBottom_) {
        dirtyTop_ = at.y;
        dirtyBottom_ = at.y + at.height;
    } else {
        dirtyTop_ = std::min(dirtyTop_, at.y);
        dirtyBottom_ = std::max(dirtyBottom_, at.y + at.height);
    }
}

// Needs a current GL context. The texture is left bound even when there is nothing to send.
void UiAtlas::Upload() {
    if (!texture_) {
        gl.GenTextures(1, &texture_);
        resized_ = true;
    }
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    if (!resized_ && dirtyTop_ >= dirtyBottom_) return;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs new storage and so a full upload; otherwise whole rows of the changed range
    // are enough.
    if (resized_) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side_, side_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels_.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, side_, dirtyBottom_ - dirtyTop_, GL_RGBA,
                         GL_UNSIGNED_BYTE,
                         &pixels_[static_cast<size_t>(dirtyTop_) * static_cast<size_t>(side_) * 4]);
    }
    resized_ = false;
    dirtyTop_ = dirtyBottom_ = 0;
}

}  // namespace curbside
