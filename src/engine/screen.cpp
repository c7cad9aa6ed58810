// The screen size: set by the window, the headless runner or a test.
#include "platform/screen.h"

#include <algorithm>

namespace curbside {
namespace {
int screenWidth = 1280;
int screenHeight = 720;
}  // namespace

int Screen::Width() { return screenWidth; }
int Screen::Height() { return screenHeight; }

void Screen::SetSize(int width, int height) {
    // A minimised window reports 0; layout divides by the size.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

}  // namespace curbside
