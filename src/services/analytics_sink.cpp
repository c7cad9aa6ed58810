// SPDX-License-Identifier: MIT
#include "services/analytics_sink.h"

#include <cstdio>
#include <filesystem>

#include "engine/user_data.h"
#include "platform/app_services.h"
#include "platform/debug_log.h"

namespace curbside {

namespace {

// Appends progression events to a file as JSON, one object to a line. ProgressionEvent stamps the
// time, EventLine builds the escaped text, and WriteLine opens the file if needed, writes and
// flushes. The first failure to open or write sets failed_, after which the sink logs nothing more
// and drops later events.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast keeps UTF-8 bytes above 0x7F, negative where char is signed, out of
                // this branch, so they are copied unchanged. A byte of value 1 becomes a
                // backslash, u and 0001: six characters, which fit in buf with the terminator.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string IsoTime(const UtcDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file)
    : file_(std::move(file)) {}

std::filesystem::path JsonLinesAnalyticsSink::DefaultPath() {
    return UserDataFolder() / "analytics.jsonl";
}

std::string JsonLinesAnalyticsSink::EventLine(std::string_view utcTime, ProgressionStatus status,
                                              std::string_view name) {
    std::string line = "{\"time\":";
    AppendJsonString(line, utcTime);
    line += ",\"event\":\"progression\",\"status\":";
    AppendJsonString(line, ProgressionStatusName(status));
    line += ",\"name\":";
    AppendJsonString(line, name);
    line += '}';
    return line;
}

bool JsonLinesAnalyticsSink::Open() {
    if (out_.is_open()) return true;
    if (failed_) return false;
    // A pipe in its place would hold the game at the first event.
    std::error_code ec;
    // A path that does not exist passes this test, and the append below creates the file.
    if (std::filesystem::exists(file_, ec) && !std::filesystem::is_regular_file(file_, ec)) {
        failed_ = true;
        DebugLog("Analytics: cannot write " + file_.string() +
                 ", it is not a regular file; events are dropped");
        return false;
    }
    // Appending keeps the lines of earlier runs.
    out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) {
        failed_ = true;
        DebugLog("Analytics: cannot write " + file_.string() + "; events are dropped");
        return false;
    }
    return true;
}

// The result is ignored because WriteLine calls Open again and sees the same outcome.
void JsonLinesAnalyticsSink::Initialize() { Open(); }

void JsonLinesAnalyticsSink::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    WriteLine(EventLine(IsoTime(Application::UtcNow()), status, name));
}

void JsonLinesAnalyticsSink::WriteLine(const std::string& line) {
    if (!Open()) return;
    out_ << line << '\n';
    // Flushed before the check, since a write error may only show once the buffer is written out.
    out_.flush();
    if (!out_) {
        // Open tests is_open() before failed_, so the stream must be closed for later events to be
        // dropped.
        out_.close();
        failed_ = true;
        DebugLog("Analytics: writing " + file_.string() + " failed; events are dropped");
    }
}

}  // namespace curbside
