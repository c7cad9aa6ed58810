// SPDX-License-Identifier: MIT
#include "platform/app_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/debug_log.h"
#include "engine/world.h"
#include "services/desktop_application.h"

namespace curbside {
namespace {

// Converts UTC calendar fields to and from Unix milliseconds, then sends calls through the static
// Application facade and looks at what arrives. The fixture installs a recording backend before
// each test body; a test calls the facade and then reads the recorder's fields, the values a hook
// heard, or the captured log lines. Out-of-range quality levels are changed on the way, while
// links and the sleep setting arrive as given.
TEST(UtcDateTime, CalendarFieldsMatchUnixMilliseconds) {
    struct Case {
        std::int64_t ms;
        UtcDateTime fields;
    };
    // The value -1 has to borrow from the day before the epoch; division that truncates toward
    // zero would give negative fields instead. The leap days cover 2000, a century year that does
    // have a 29 February, and the last second of that day in 2024.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {951'782'400'000, {2000, 2, 29, 0, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59, 999}},
        {1'709'251'199'123, {2024, 2, 29, 23, 59, 59, 123}},
        {4'102'444'800'000, {2100, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        UtcDateTime t = UtcDateTime::FromUnixMilliseconds(c.ms);
        EXPECT_EQ(t.year, c.fields.year) << c.ms;
        EXPECT_EQ(t.month, c.fields.month) << c.ms;
        EXPECT_EQ(t.day, c.fields.day) << c.ms;
        EXPECT_EQ(t.hour, c.fields.hour) << c.ms;
        EXPECT_EQ(t.minute, c.fields.minute) << c.ms;
        EXPECT_EQ(t.second, c.fields.second) << c.ms;
        EXPECT_EQ(t.millisecond, c.fields.millisecond) << c.ms;
        // The way back starts from the expected fields, not from t, so matching errors in the two
        // conversions cannot cancel out.
        EXPECT_EQ(c.fields.UnixMilliseconds(), c.ms);
    }
}

TEST(UtcDateTime, ElapsedHoursAndOrderAcrossDayAndMonthEnds) {
    // 2024 is a leap year, so 1 March follows directly: 1.5 h to midnight plus 2.5 h makes exactly
    // 4.
    UtcDateTime loaded{2024, 2, 29, 22, 30, 0, 0};
    UtcDateTime almost{2024, 3, 1, 2, 29, 0, 0};  // 3 h 59 min later
    UtcDateTime exactly{2024, 3, 1, 2, 30, 0, 0};
    EXPECT_LT(almost.HoursSince(loaded), 4.0);
    EXPECT_DOUBLE_EQ(almost.HoursSince(loaded), 3.0 + 59.0 / 60.0);
    EXPECT_DOUBLE_EQ(exactly.HoursSince(loaded), 4.0);
    // The result is negative when the argument is the later time.
    EXPECT_DOUBLE_EQ(loaded.HoursSince(exactly), -4.0);
    EXPECT_LT(loaded, almost);
    EXPECT_EQ(exactly, (UtcDateTime{2024, 3, 1, 2, 30, 0, 0}));
    EXPECT_NE(exactly, almost);
}

// Records what reaches the backend, so the facade's own work is visible.
class RecordingBackend : public ApplicationBackend {
public:
    void Quit() override { quit = true; }
    bool QuitRequested() const override { return quit; }
    void OpenURL(std::string_view url) override { opened.emplace_back(url); }
    void SetQualityLevel(int level) override { quality.push_back(level); }
    // The -1 means that no level has arrived yet; it lies outside the clamped range of 0 to 3.
    int QualityLevel() const override { return quality.empty() ? -1 : quality.back(); }
    void SetScreenNeverSleep(bool on) override { neverSleep = on; }
    bool ScreenNeverSleep() const override { return neverSleep; }
    std::string OperatingSystem() const override { return "Android OS 8.1.0 / API-27"; }
    int SystemMemoryMB() const override { return 512; }
    UtcDateTime UtcNow() const override { return {2030, 6, 1, 12, 0, 0, 0}; }
    NumberFormat NumberCulture() const override { return {","}; }

    bool quit = false;
    bool neverSleep = false;
    std::vector<std::string> opened;
    std::vector<int> quality;
};

class ApplicationFacade : public ::testing::Test {
protected:
    void SetUp() override { Application::Install(&backend); }
    // Members are destroyed in reverse order, so this must stay declared before world.
    RecordingBackend backend;  // outlives the world
    World world;
};

TEST_F(ApplicationFacade, EveryServiceGoesToTheInstalledBackend) {
    Application::Quit();
    Application::OpenURL("https://example.com/a b");
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(backend.opened, std::vector<std::string>{"https://example.com/a b"});
    EXPECT_EQ(Application::OperatingSystem(), "Android OS 8.1.0 / API-27");
    EXPECT_EQ(Application::SystemMemoryMB(), 512);
    EXPECT_EQ(Application::UtcNow(), (UtcDateTime{2030, 6, 1, 12, 0, 0, 0}));
    EXPECT_EQ(Application::NumberCulture().decimalSeparator, ",");

    // Null does not leave the facade without a backend: a DesktopApplication takes over.
    Application::Install(nullptr);
    EXPECT_NE(dynamic_cast<DesktopApplication*>(&Application::Backend()), nullptr);
}

TEST_F(ApplicationFacade, QualityLevelsAreClampedWithOneLineAndTheHookHearsEach) {
    std::vector<int> heard;
    Application::SetQualityHook([&](int level) { heard.push_back(level); });
    LogCapture log;
    Application::SetQualityLevel(2);
    EXPECT_TRUE(log.Lines().empty());
    Application::SetQualityLevel(7);
    Application::SetQualityLevel(-1);
    Application::SetQualityLevel(kHighestQualityLevel);
    // 7 becomes 3 and -1 becomes 0 before the backend or the hook sees them. The highest level
    // itself is in range, so it passes without a log line.
    EXPECT_EQ(backend.quality, (std::vector<int>{2, 3, 0, 3}));
    EXPECT_EQ(heard, (std::vector<int>{2, 3, 0, 3}));
    EXPECT_EQ(Application::QualityLevel(), 3);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Quality level 7 is outside 0 to 3; using 3");
    EXPECT_EQ(log.Lines()[1], "Quality level -1 is outside 0 to 3; using 0");
}

TEST_F(ApplicationFacade, ScreenSleepReachesBackendAndHook) {
    std::vector<bool> heard;
    Application::SetScreenSleepHook([&](bool on) { heard.push_back(on); });
    Application::SetScreenNeverSleep(true);
    EXPECT_TRUE(Application::ScreenNeverSleep());
    EXPECT_TRUE(backend.neverSleep);
    Application::SetScreenNeverSleep(false);
    EXPECT_FALSE(backend.neverSleep);
    // The hook hears switching off as well as on, in call order.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace curbside
