// SPDX-License-Identifier: MIT
// Where debug-log lines go: stderr (unless silenced), the log file, and any
// active captures. Captures are for tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace curbside {

// Opens (appends to) the log file; an empty path closes it.
void SetLogFile(const std::filesystem::path& file);
// A line could not be written to the log file (it was said on stderr, once,
// and the file given up): the run did not leave the log it was asked for.
bool LogFileFailed();
void SetLogToStderr(bool on);
// Every line logged since the program started (kept for the state dump), capped.
std::vector<std::string> RecentLogLines();

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    // How many captured lines contain `text`.
    size_t Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend void AppendCapturedLine(const std::string& line);
    std::vector<std::string> lines_;
};

}  // namespace curbside
