// SPDX-License-Identifier: MIT
#include "services/desktop_application.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/debug_log.h"

namespace curbside {

namespace {

// Answers system questions for the desktop build and decides which links may be opened.
// LinkRefusal checks a link's characters first, then its scheme, and hands mail links to
// MailtoRefusal, whose decoding relies on those earlier checks. The system description flows from
// uname and an os-release file through OsReleaseValue and Join into one printable line. The number
// format flows from the environment's locale name to the installed locale, or failing that to a
// language table. Quit, quality and screen sleep are plain stored state that other code reads
// back.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Escapes already checked well formed.
std::string PercentDecoded(std::string_view text) {
    // Each '%' takes the two digits after it, so "%63c" becomes "cc". std::stoi throws on text
    // that is not hex, which is why LinkRefusal must have checked the escapes before this runs.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A mail link may fill in the subject and the text, nothing else: other
// header fields ask the mail program to attach files or add recipients.
std::optional<std::string> MailtoRefusal(std::string_view rest) {
    size_t question = rest.find('?');
    if (question == 0 || rest.empty()) return "it has no address";
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = rest.substr(question + 1);
    while (!query.empty()) {
        std::string_view field = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), field.size() + 1));
        if (field.empty()) continue;
        // As written for the log (its characters are checked), decoded to compare.
        std::string_view written = field.substr(0, field.find('='));
        // Comparing the decoded, lower-cased name stops a disguised field: "%43C=x" decodes to
        // "CC", becomes "cc" and is refused. Comparing the raw text would also reject a harmless
        // "Subject".
        std::string name = Lower(PercentDecoded(written));
        if (name != "subject" && name != "body")
            return "a mail link may set only subject and body, not \"" + std::string(written) +
                   "\"";
    }
    return std::nullopt;
}

// The characters RFC 3986 allows in a URI: unreserved, reserved and '%'.
bool IsUriCharacter(unsigned char c) {
    if (std::isalnum(c)) return true;
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    // The bound keeps bytes of multi-byte characters out of the punctuation test; such characters
    // have to arrive percent-encoded.
    return c < 0x80 && kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

// The value of an os-release line: quoted or bare, with the shell escapes
// the format allows inside double quotes.
std::string OsReleaseValue(std::string_view raw) {
    // Single quotes allow no escapes, so the inside is taken as it stands. The size test matters
    // for a lone quote character, which is both front and back and would make size() - 2 wrap
    // around.
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'')
        return std::string(raw.substr(1, raw.size() - 2));
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        std::string out;
        std::string_view inner = raw.substr(1, raw.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            // The backslash is dropped only before a quote, backslash, dollar or backtick. Inside
            // double quotes, A\$B gives A$B, while A\nB keeps its backslash.
            if (inner[i] == '\\' && i + 1 < inner.size() &&
                std::string_view("\"\\$`").find(inner[i + 1]) != std::string_view::npos)
                ++i;
            out += inner[i];
        }
        return out;
    }
    return std::string(raw);
}

// Reads at most 64 KiB and returns an empty string when the file cannot be opened, so callers
// treat a missing and an empty file alike.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(size_t{64} * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail state, which is expected here; gcount
    // tells how many bytes really arrived, and the zero padding after them is cut off.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Skips empty parts, so a missing version leaves no stray space: {"Name", ""} gives "Name".
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// Languages whose usual number format has a decimal comma, for machines that
// do not have the user's locale installed.
bool WritesDecimalComma(const std::string& language, const std::string& territory) {
    static constexpr std::string_view kCommaLanguages[] = {
        "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu",
        "fi", "fo", "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky",
        "lb", "lt", "lv", "mk", "mn", "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru",
        "sk", "sl", "sq", "sr", "sv", "tk", "tr", "uk", "uz", "vi"};
    // Territories that write a decimal point although their language does not.
    static constexpr std::string_view kPointTerritories[] = {"de_CH", "de_LI", "it_CH", "es_DO",
                                                             "es_GT", "es_HN", "es_MX", "es_NI",
                                                             "es_PA", "es_PR", "es_SV", "es_US"};
    if (std::find(std::begin(kCommaLanguages), std::end(kCommaLanguages), language) ==
        std::end(kCommaLanguages))
        return false;
    // The territory can only turn a comma into a point. "es" with "MX" builds "es_MX", which is
    // listed, so the result is false; "es" with "ES" is not listed and keeps the comma.
    std::string both = language + "_" + territory;
    return std::find(std::begin(kPointTerritories), std::end(kPointTerritories), both) ==
           std::end(kPointTerritories);
}

}  // namespace

// A refused link goes into the log; it must not be able to forge lines or
// flood the log.
std::string PrintableForLog(std::string_view text) {
    constexpr size_t kMax = 200;
    std::string out;
    for (char c : text.substr(0, kMax)) {
        const auto code = static_cast<unsigned char>(c);
        out += (code < 0x20 || code >= 0x7f) ? '?' : c;
    }
    if (text.size() > kMax) out += "...";
    return out;
}

// Raises a flag and returns; the program ends when whoever polls QuitRequested acts on it. No
// method of this class lowers it again.
void DesktopApplication::Quit() { quitRequested_ = true; }
bool DesktopApplication::QuitRequested() const { return quitRequested_; }

// Stores the level unchecked; Application::SetQualityLevel clamps it before calling here.
void DesktopApplication::SetQualityLevel(int level) { qualityLevel_ = level; }
int DesktopApplication::QualityLevel() const { return qualityLevel_; }

void DesktopApplication::SetScreenNeverSleep(bool neverSleep) { screenNeverSleep_ = neverSleep; }
bool DesktopApplication::ScreenNeverSleep() const { return screenNeverSleep_; }

std::string DesktopApplication::OperatingSystem() const {
    utsname names{};
    if (uname(&names) != 0) return "Linux";
    std::string osRelease = ReadSmallFile("/etc/os-release");
    // The second path is the standard fallback location. If both reads come back empty, the
    // description is built from the uname fields alone.
    if (osRelease.empty()) osRelease = ReadSmallFile("/usr/lib/os-release");
    return DescribeOperatingSystem(osRelease, names.sysname, names.release, names.machine);
}

int DesktopApplication::SystemMemoryMB() const {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    long long bytes = 0;
    // sysconf returns -1 for a value it cannot give, so both must be positive. Widening before the
    // multiplication avoids overflow where long has 32 bits: 4194304 pages of 4096 bytes are 16
    // GiB, returned as 16384.
    if (pages > 0 && pageSize > 0) {
        bytes = static_cast<long long>(pages) * pageSize;
    } else {
        std::istringstream meminfo(ReadSmallFile("/proc/meminfo"));
        std::string key;
        long long kib = 0;
        while (meminfo >> key >> kib) {
            if (key == "MemTotal:") {
                bytes = kib * 1024;
                break;
            }
            // Drops the rest of the line, such as the "kB" unit, so the next read starts at a key.
            // If MemTotal is not found, bytes stays 0 and so does the result.
            meminfo.ignore(INT_MAX, '\n');
        }
    }
    return static_cast<int>(std::min<long long>(bytes / (1024LL * 1024), INT_MAX));
}

UtcDateTime DesktopApplication::UtcNow() const {
    using namespace std::chrono;
    auto now = time_point_cast<milliseconds>(system_clock::now());
    // The offset that AdvanceClock adds up is applied on every read, so the system clock itself is
    // untouched. It is atomic, so it may be changed from another thread.
    return UtcDateTime::FromUnixMilliseconds(now.time_since_epoch().count() +
                                             clockOffsetMs_.load());
}

NumberFormat DesktopApplication::NumberCulture() const {
    return NumberFormatForLocale(NumberLocaleName());
}

// Returns the first reason found, or nothing when the link may be opened. The whole link is
// scanned before it is split, so the later steps can rely on permitted characters and complete
// escapes.
std::optional<std::string> LinkRefusal(std::string_view url) {
    if (url.empty()) return "the link is empty";
    // xdg-open takes no "--": a leading '-' would be read as an option.
    if (url.front() == '-') return "it starts with '-'";
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
        if (!IsUriCharacter(c)) return "it holds a character that no link may contain";
        if (c == '%' && !(i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2])))
            return "it holds a broken percent escape";
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "it has no scheme";
    std::string scheme = Lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//")) return "it has no host";
        // The search starts behind the "//", and its result is an index into rest, hence the - 2.
        // For "//example.com/a" the slash is at 13, giving 11 characters. With no delimiter the
        // length is huge and substr stops at the end.
        std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        size_t at = authority.rfind('@');
        std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        host = host.substr(0, host.find(':'));
        if (host.empty()) return "it has no host";
        return std::nullopt;
    }
    if (scheme == "mailto") return MailtoRefusal(rest);
    return "only http, https and mailto links are opened";
}

std::string DescribeOperatingSystem(std::string_view osReleaseText, std::string_view sysname,
                                    std::string_view release, std::string_view machine) {
    std::string pretty, name, version;
    std::istringstream lines{std::string(osReleaseText)};
    for (std::string line; std::getline(lines, line);) {
        // Blank lines, comments and lines without '=' are skipped. When a key appears twice, the
        // later line wins.
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        std::string_view key = std::string_view(line).substr(0, equals);
        std::string value = OsReleaseValue(std::string_view(line).substr(equals + 1));
        if (key == "PRETTY_NAME") pretty = value;
        if (key == "NAME") name = value;
        if (key == "VERSION") version = value;
    }
    // NAME and VERSION are used together only when PRETTY_NAME is missing or empty.
    if (pretty.empty()) pretty = Join({name, version});
    std::string kernel = Join({sysname, release, machine});
    // The description is shown and compared as text; keep it one clean line.
    pretty = PrintableForLog(pretty);
    return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

std::string NumberLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so the search moves on to the next
        // one.
        if (value && *value) return value;
    }
    return "C";
}

NumberFormat NumberFormatForLocale(std::string_view localeName) {
    std::string name(localeName);
    if (locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t{})) {
        // The text belongs to the locale object, so it is copied into a string before freelocale
        // releases it.
        std::string separator = nl_langinfo_l(RADIXCHAR, locale);
        freelocale(locale);
        if (!separator.empty()) return {separator};
    }
    // Reached when the locale is not installed or names no separator. "pt_BR.UTF-8" splits at
    // index 2 into language "pt" and, from index 3 up to the dot, territory "BR"; the result is a
    // comma. "de_ch" is upper-cased to match "de_CH" and gives a point.
    size_t languageEnd = name.find_first_of("_.@");
    std::string language = Lower(name.substr(0, languageEnd));
    std::string territory;
    if (languageEnd != std::string::npos && name[languageEnd] == '_') {
        size_t start = languageEnd + 1;
        territory = name.substr(start, name.find_first_of(".@", start) - start);
        for (char& c : territory)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return {WritesDecimalComma(language, territory) ? "," : "."};
}

}  // namespace curbside
