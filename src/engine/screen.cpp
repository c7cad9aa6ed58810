// SPDX-License-Identifier: MIT
// The screen size: set by the window, the headless runner or a test.
#include "platform/screen.h"

#include <algorithm>

#include "engine/ui_layout.h"
#include "engine/world.h"

namespace curbside {
namespace {
// A world's screen size; a program starts at 1280x720 until the window says otherwise.
struct ScreenSize {
    int width = 1280;
    int height = 720;
    Screen::Resizer resizer;
};
ScreenSize& Size() { return World::Current().Local<ScreenSize>(); }
}  // namespace

int Screen::Width() { return Size().width; }
int Screen::Height() { return Size().height; }

void Screen::SetSize(int width, int height) {
    // A minimised window reports 0; layout divides by the size.
    ScreenSize& size = Size();
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == size.width && height == size.height) return;
    size.width = width;
    size.height = height;
    ui::LayoutQueueOf(World::Current()).resized = true;
}

void Screen::RequestSize(int width, int height) {
    if (Size().resizer)
        Size().resizer(std::max(width, 1), std::max(height, 1));
    else
        SetSize(width, height);
}

void Screen::SetResizer(Resizer resizer) { Size().resizer = std::move(resizer); }

}  // namespace curbside
