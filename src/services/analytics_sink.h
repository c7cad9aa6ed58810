// SPDX-License-Identifier: MIT
// Where the program's analytics go: one JSON object per line, appended to a file
// in the user data folder and flushed at once, so a killed process keeps every
// event it sent. A file that cannot be written is one log line; the game goes on.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/analytics.h"

namespace curbside {

class JsonLinesAnalyticsSink : public AnalyticsBackend {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file);

    // UserDataFolder()/"analytics.jsonl".
    static std::filesystem::path DefaultPath();

    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override;

    // One line: {"time":"<UTC ISO 8601>","event":"progression","status":"...","name":"..."}.
    static std::string EventLine(std::string_view utcTime, ProgressionStatus status,
                                 std::string_view name);

private:
    void WriteLine(const std::string& line);
    bool Open();

    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace curbside
