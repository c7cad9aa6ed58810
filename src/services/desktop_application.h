// SPDX-License-Identifier: MIT
// The application services of the Linux desktop build. Links go to the
// desktop's opener as one argument of a spawned process, never through a shell,
// and only when they are http, https or mailto; the system description comes
// from uname and os-release, the number culture from the locale variables.
// The browser build uses the same class with its own link opener
// (link_opener_web.cpp): a new tab, through the same allow-list, no thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_services.h"

namespace curbside {

class DesktopApplication : public ApplicationBackend {
public:
    // The level the engine starts at, before anything sets one.
    static constexpr int kStartQualityLevel = 1;

    DesktopApplication();
    ~DesktopApplication() override;
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    void Quit() override;
    bool QuitRequested() const override;
    void OpenURL(std::string_view url) override;
    void SetQualityLevel(int level) override;
    int QualityLevel() const override;
    void SetScreenNeverSleep(bool neverSleep) override;
    bool ScreenNeverSleep() const override;
    std::string OperatingSystem() const override;
    int SystemMemoryMB() const override;
    UtcDateTime UtcNow() const override;
    NumberFormat NumberCulture() const override;

    // Moves the UTC clock this many milliseconds ahead of the system's (scripts
    // age a held app-open ad this way).
    void AdvanceClock(std::int64_t milliseconds) { clockOffsetMs_ += milliseconds; }

    // The program looked up on PATH to open links ("xdg-open").
    void SetOpenerProgram(std::string program);
    // Blocks until every opener started before the call has exited and been reaped.
    // Openers are reaped by themselves; this is for tests and orderly exits.
    void WaitForOpeners();

private:
    std::atomic<std::int64_t> clockOffsetMs_{0};
    struct Openers;
    std::shared_ptr<Openers> openers_;  // shared with the threads that reap them
    std::string openerProgram_ = "xdg-open";
    std::atomic<bool> quitRequested_{false};
    int qualityLevel_ = kStartQualityLevel;
    bool screenNeverSleep_ = false;
};

// Why a link may not go to the opener, or nothing when it may: the scheme must
// be http, https (with a host) or mailto (with an address, and no query field
// but subject and body), in any letter case, and every character one that a
// URI allows, so no control character, space or quote gets through.
std::optional<std::string> LinkRefusal(std::string_view url);

// At most 200 characters, every control or non-ASCII byte as '?': text from
// outside (a refused link) must not forge log lines or flood the log.
std::string PrintableForLog(std::string_view text);

// "<PRETTY_NAME> (<sysname> <release> <machine>)" from the text of an
// os-release file and uname's fields; without a usable name in the file, only
// "<sysname> <release> <machine>".
std::string DescribeOperatingSystem(std::string_view osReleaseText, std::string_view sysname,
                                    std::string_view release, std::string_view machine);

// The locale that decides how numbers are written: the first non-empty one of
// LC_ALL, LC_NUMERIC and LANG, else "C".
std::string NumberLocaleName();
// The number format of a locale name such as "de_DE.UTF-8". An installed locale
// answers for itself; otherwise the language decides from a table of the
// languages that write a decimal comma.
NumberFormat NumberFormatForLocale(std::string_view localeName);

}  // namespace curbside
