// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include <memory>
#include <utility>

#include "app/frame_driver.h"

namespace curbside {
namespace {

struct WebFrames {
    std::function<bool()> step;
    std::function<void()> done;
    bool drawn = false;
};

void WebFrame(void* arg) {
    auto* frames = static_cast<WebFrames*>(arg);
    const double begin = emscripten_get_now();
    bool more = frames->step();
    // A page that measures (the web benchmark) collects each pass's milliseconds.
    EM_ASM(
        {
            if (Module.curbsideStepTimes) Module.curbsideStepTimes.push($0);
        },
        emscripten_get_now() - begin);
    if (!frames->drawn) {
        // The page's loading cover gives way to the first picture.
        frames->drawn = true;
        EM_ASM({
            if (Module.curbsideFirstFrame) Module.curbsideFirstFrame();
        });
    }
    if (more) return;
    emscripten_cancel_main_loop();
    frames->done();
}

}  // namespace

void DriveFrames(const std::function<bool()>& step, const std::function<void()>& done,
                 double /*refreshHz*/, bool /*paced*/) {
    // Lives as long as the page: the browser calls it every animation frame.
    auto* frames = new WebFrames{step, done};
    // 0 frames a second: the browser's own animation rate (vsync). The last
    // argument unwinds this call to the page instead of returning.
    emscripten_set_main_loop_arg(WebFrame, frames, 0, 1);
}

}  // namespace curbside
