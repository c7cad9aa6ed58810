// SPDX-License-Identifier: MIT
// The program's analytics file: one JSON object per event line, appended and
// flushed at once; an unwritable file is one log line.
#include "services/analytics_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "engine/user_data.h"
#include "engine/world.h"
#include "platform/analytics.h"
#include "support/fake_application.h"
#include "temp_folder.h"

namespace curbside {
namespace {

// Parses each line on its own. The parser throws on bad JSON, so a record broken over two lines
// fails the calling test. An empty or missing file gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AnalyticsSinkTest, EventsAppendOneLineEachAndReachTheFileAtOnce) {
    TempFolder folder;
    World world;
    testing::FakeApplication app;
    // The small fields check zero padding: 4 seconds and 56 milliseconds must come out as 04.056.
    app.now = {2030, 6, 1, 12, 3, 4, 56};
    auto file = folder.Path() / "analytics.jsonl";
    {
        // This sink is closed at the end of the block. Its line must still be there after a second
        // sink opens the same file, which shows that opening appends and doesn't truncate.
        JsonLinesAnalyticsSink earlier(file);
        earlier.ProgressionEvent(ProgressionStatus::Start, "Parking_Level_0_Start");
    }
    JsonLinesAnalyticsSink sink(file);
    AnalyticsClient::Install(&sink);
    AnalyticsClient::Initialize();
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Complete, "Parking_Level_1_Complete");
    // A quote, a backslash and a newline each need a JSON escape; a raw newline would split the
    // record and break the count of three.
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Fail, "Drag\"Race\\\n");

    auto lines = ReadLines(file);  // read while the sink is still open: nothing waits in a buffer
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["status"], "start");
    EXPECT_EQ(lines[0]["name"], "Parking_Level_0_Start");
    EXPECT_EQ(lines[1]["event"], "progression");
    EXPECT_EQ(lines[1]["status"], "complete");
    EXPECT_EQ(lines[1]["time"], "2030-06-01T12:03:04.056Z");
    EXPECT_EQ(lines[2]["status"], "fail");
    EXPECT_EQ(lines[2]["name"], "Drag\"Race\\\n");  // escaped, still one line
}

TEST(AnalyticsSinkTest, AnUnwritableFileIsOneLogLineAndTheGameGoesOn) {
    TempFolder folder;
    // No folder for it, or a pipe in its place, which would hold the game at
    // the first event.
    ASSERT_EQ(mkfifo((folder.Path() / "pipe.jsonl").c_str(), 0600), 0);
    for (const char* name : {"missing/analytics.jsonl", "pipe.jsonl"}) {
        LogCapture log;
        World world;
        JsonLinesAnalyticsSink sink(folder.Path() / name);
        sink.Initialize();
        sink.ProgressionEvent(ProgressionStatus::Start, "Parking_Level_0_Start");
        sink.ProgressionEvent(ProgressionStatus::Fail, "Parking_Level_0_Fail");
        EXPECT_EQ(log.Count("Analytics: cannot write"), 1u) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
}

TEST(AnalyticsSinkTest, TheProgramsFileIsInTheUserDataFolder) {
    TempFolder folder;
    SetUserDataFolder(folder.Path());
    EXPECT_EQ(JsonLinesAnalyticsSink::DefaultPath(), folder.Path() / "analytics.jsonl");
    // The folder setting is shared by the whole process, so it is put back for the tests that
    // follow.
    SetUserDataFolder({});
}

// Both client calls must do nothing when no sink is installed, and neither may install one by
// itself.
TEST(AnalyticsClientTest, WithoutABackendEventsAreDropped) {
    World world;  // a fresh world has none
    AnalyticsClient::Initialize();
    AnalyticsClient::NewProgressionEvent(ProgressionStatus::Start, "x");
    EXPECT_EQ(AnalyticsClient::Installed(), nullptr);
}

}  // namespace
}  // namespace curbside
