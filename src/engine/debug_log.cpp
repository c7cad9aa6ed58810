// SPDX-License-Identifier: MIT
#include "engine/debug_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/debug_log.h"

namespace curbside {
namespace {
constexpr size_t kRecentCap = 2000;

struct LogState {
    std::mutex mutex;
    // A C stream rather than a std::ofstream: a line is logged even when the process has no
    // descriptor left, and the sanitizer's type check of a stream object needs one.
    std::FILE* file = nullptr;
    std::string fileName;
    bool failed = false;  // a line could not be written to the file
    bool toStderr = true;
    std::vector<LogCapture*> captures;
    std::deque<std::string> recent;
};
LogState& State() {
    // Built on first use, so logging works even while other static objects are being set up.
    static LogState s;
    return s;
}
}  // namespace

void AppendCapturedLine(const std::string& line) {
    // Takes no lock itself; the caller must hold the state's mutex, as DebugLog does.
    for (auto* c : State().captures) c->lines_.push_back(line);
}

void DebugLog(std::string_view text) {
    // One message is one line: embedded line breaks would split it.
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        bool written = std::fputs(line.c_str(), s.file) >= 0 && std::fputc('\n', s.file) != EOF &&
                       std::fflush(s.file) == 0;
        // A full disk or a device that takes nothing: said once, then the
        // file is given up, since every later line would fail the same way.
        if (!written) {
            std::fprintf(stderr, "curbside: cannot write the log to %s: %s\n", s.fileName.c_str(),
                         std::strerror(errno));
            std::fclose(s.file);
            s.file = nullptr;
            s.failed = true;
        }
    }
    s.recent.push_back(line);
    if (s.recent.size() > kRecentCap) s.recent.pop_front();
    AppendCapturedLine(line);
}

std::string FormatPlaceholders(std::string_view format,
                               std::initializer_list<std::string_view> args) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i);
            // Needs at least one character between the braces, so "{}" stays as text.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                bool numeric = digits.find_first_not_of("0123456789") == std::string_view::npos;
                if (numeric) {
                    size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        // Inserted text is not searched again. With arguments a and b, "{1} {0}
                        // {7}" becomes "b a {7}", since an index past the end stays as written.
                        out += *(args.begin() + index);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

void SetLogFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.fileName = file.string();
    s.failed = false;
    s.file = file.empty() ? nullptr : std::fopen(file.c_str(), "a");
}

bool LogFileFailed() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.failed;
}

void SetLogToStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

std::vector<std::string> RecentLogLines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.recent.begin(), s.recent.end()};
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& c = State().captures;
    std::erase(c, this);
}

size_t LogCapture::Count(std::string_view text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace curbside
