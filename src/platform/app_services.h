// SPDX-License-Identifier: MIT
// What the game asks of the device and the process around it: quitting, opening
// an outside link, the graphics quality level, keeping the screen awake, the
// system description and memory, the UTC clock and the number culture.
// Every call goes to the backend installed in the current world, so tests can
// replace any service; without one, the real desktop backend answers.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace curbside {

// A UTC calendar date and time of day, to the millisecond. The fields must form
// a valid date; comparisons and differences go through the milliseconds since
// 1970-01-01 00:00:00 UTC.
struct UtcDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    static UtcDateTime FromUnixMilliseconds(std::int64_t ms) {
        using namespace std::chrono;
        sys_time<milliseconds> t{milliseconds{ms}};
        sys_days date = floor<days>(t);
        year_month_day ymd{date};
        hh_mm_ss clock{t - date};
        return {static_cast<int>(ymd.year()),
                static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day())),
                static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count())};
    }
    std::int64_t UnixMilliseconds() const {
        using namespace std::chrono;
        sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
        auto t = date + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millisecond};
        return duration_cast<milliseconds>(t.time_since_epoch()).count();
    }
    // Elapsed time from `earlier` to this one, in hours as a fraction (negative
    // if `earlier` is in fact later).
    double HoursSince(const UtcDateTime& earlier) const {
        return static_cast<double>(UnixMilliseconds() - earlier.UnixMilliseconds()) / 3'600'000.0;
    }

    friend bool operator==(const UtcDateTime& a, const UtcDateTime& b) {
        return a.UnixMilliseconds() == b.UnixMilliseconds();
    }
    friend std::strong_ordering operator<=>(const UtcDateTime& a, const UtcDateTime& b) {
        return a.UnixMilliseconds() <=> b.UnixMilliseconds();
    }
};

// How the device writes numbers. A separator is a string because some cultures
// use a character outside ASCII.
struct NumberFormat {
    std::string decimalSeparator = ".";
};

// The engine's graphics quality levels. The menu offers 1 to 3; 0 is the
// engine's lowest step, which no control chooses.
inline constexpr int kLowestQualityLevel = 0;
inline constexpr int kHighestQualityLevel = 3;

class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Hands the link to the system's handler, or refuses it with one log line.
    virtual void OpenURL(std::string_view url) = 0;
    virtual void SetQualityLevel(int level) = 0;
    virtual int QualityLevel() const = 0;
    virtual void SetScreenNeverSleep(bool neverSleep) = 0;
    virtual bool ScreenNeverSleep() const = 0;
    virtual std::string OperatingSystem() const = 0;
    virtual int SystemMemoryMB() const = 0;
    virtual UtcDateTime UtcNow() const = 0;
    virtual NumberFormat NumberCulture() const = 0;
};

class Application {
public:
    // Asks the program's loop to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void OpenURL(std::string_view url);

    // A level outside kLowestQualityLevel..kHighestQualityLevel is clamped, with
    // one log line. The quality hook hears every level that is set.
    static void SetQualityLevel(int level);
    static int QualityLevel();
    // The ads keep the screen from dimming while the game runs.
    static void SetScreenNeverSleep(bool neverSleep);
    static bool ScreenNeverSleep();

    static std::string OperatingSystem();
    static int SystemMemoryMB();
    static UtcDateTime UtcNow();
    static NumberFormat NumberCulture();

    // The windowed build applies quality and screen-saver changes to the
    // device through these; whatever backend is installed, they are told.
    using QualityHook = std::function<void(int level)>;
    using ScreenSleepHook = std::function<void(bool neverSleep)>;
    static void SetQualityHook(QualityHook hook);
    static void SetScreenSleepHook(ScreenSleepHook hook);

    // The program and tests install a backend; nullptr goes back to the real one.
    static void Install(ApplicationBackend* backend);
    static ApplicationBackend& Backend();
};

}  // namespace curbside
