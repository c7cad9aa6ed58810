// SPDX-License-Identifier: MIT
// Links in the browser: a new tab, for the links the allow-list lets through.
// The page opens it on its own thread, so there is nothing to wait for or reap.
#include <emscripten.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/debug_log.h"
#include "services/desktop_application.h"

namespace curbside {

struct DesktopApplication::Openers {};

DesktopApplication::DesktopApplication() : openers_(std::make_shared<Openers>()) {}
DesktopApplication::~DesktopApplication() = default;

// The browser has no opener program; kept so the two builds share one interface.
void DesktopApplication::SetOpenerProgram(std::string program) {
    openerProgram_ = std::move(program);
}

void DesktopApplication::OpenURL(std::string_view url) {
    if (auto reason = LinkRefusal(url)) {
        DebugLog("Refused to open the link \"" + PrintableForLog(url) + "\": " + *reason);
        return;
    }
    std::string link(url);
    // noopener: the new page gets no handle back to the game's page. A blocked
    // pop-up is the browser's to report; the game goes on either way.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, link.c_str());
}

void DesktopApplication::WaitForOpeners() {}

}  // namespace curbside
