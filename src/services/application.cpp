// SPDX-License-Identifier: MIT
// The static application facade over whichever backend the current world has
// installed; the real desktop one answers until something else is.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/world.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"
#include "services/desktop_application.h"

namespace curbside {
namespace {
// The current world's application services: the installed backend (the real
// desktop one, made when first needed, answers until something else is) and
// the hooks the window sets.
struct Facade {
    ApplicationBackend* installed = nullptr;
    std::unique_ptr<DesktopApplication> real;
    Application::QualityHook qualityHook;
    Application::ScreenSleepHook screenSleepHook;
};
Facade& State() { return World::Current().Local<Facade>(); }
}  // namespace

void Application::Install(ApplicationBackend* backend) { State().installed = backend; }

ApplicationBackend& Application::Backend() {
    Facade& state = State();
    if (state.installed) return *state.installed;
    if (!state.real) state.real = std::make_unique<DesktopApplication>();
    return *state.real;
}

void Application::Quit() { Backend().Quit(); }
bool Application::QuitRequested() { return Backend().QuitRequested(); }
void Application::OpenURL(std::string_view url) { Backend().OpenURL(url); }

void Application::SetQualityLevel(int level) {
    int clamped = std::clamp(level, kLowestQualityLevel, kHighestQualityLevel);
    if (clamped != level)
        DebugLog("Quality level " + std::to_string(level) + " is outside " +
                 std::to_string(kLowestQualityLevel) + " to " +
                 std::to_string(kHighestQualityLevel) + "; using " + std::to_string(clamped));
    Backend().SetQualityLevel(clamped);
    if (State().qualityHook) State().qualityHook(clamped);
}
int Application::QualityLevel() { return Backend().QualityLevel(); }

void Application::SetScreenNeverSleep(bool neverSleep) {
    Backend().SetScreenNeverSleep(neverSleep);
    if (State().screenSleepHook) State().screenSleepHook(neverSleep);
}
bool Application::ScreenNeverSleep() { return Backend().ScreenNeverSleep(); }

std::string Application::OperatingSystem() { return Backend().OperatingSystem(); }
int Application::SystemMemoryMB() { return Backend().SystemMemoryMB(); }
UtcDateTime Application::UtcNow() { return Backend().UtcNow(); }
NumberFormat Application::NumberCulture() { return Backend().NumberCulture(); }

void Application::SetQualityHook(QualityHook hook) { State().qualityHook = std::move(hook); }
void Application::SetScreenSleepHook(ScreenSleepHook hook) {
    State().screenSleepHook = std::move(hook);
}

}  // namespace curbside
