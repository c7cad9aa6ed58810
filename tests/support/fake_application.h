// SPDX-License-Identifier: MIT
// Application services for tests: a device description, memory size, number
// culture and clock set by the test, and a record of quit and screen-sleep
// requests. Installs itself for its lifetime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/app_services.h"

namespace curbside::testing {

class FakeApplication : public ApplicationBackend {
public:
    FakeApplication() { Application::Install(this); }
    ~FakeApplication() override { Application::Install(nullptr); }
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    void Quit() override { quit = true; }
    bool QuitRequested() const override { return quit; }
    void OpenURL(std::string_view url) override { opened.emplace_back(url); }
    void SetQualityLevel(int level) override { quality = level; }
    int QualityLevel() const override { return quality; }
    void SetScreenNeverSleep(bool on) override { neverSleep = on; }
    bool ScreenNeverSleep() const override { return neverSleep; }
    std::string OperatingSystem() const override { return operatingSystem; }
    int SystemMemoryMB() const override { return memoryMB; }
    UtcDateTime UtcNow() const override { return now; }
    NumberFormat NumberCulture() const override { return culture; }

    std::string operatingSystem = "Linux 6.1";
    int memoryMB = 4096;
    UtcDateTime now{2030, 6, 1, 12, 0, 0, 0};
    NumberFormat culture;
    bool quit = false;
    bool neverSleep = false;
    int quality = 1;
    std::vector<std::string> opened;
};

}  // namespace curbside::testing
