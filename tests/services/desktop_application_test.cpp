// SPDX-License-Identifier: MIT
#include "services/desktop_application.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "services/temp_folder.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it, for nullopt) for one scope.
class ScopedEnv {
public:
    // Keeps the name pointer without copying the text, so the name must outlive this object; the
    // callers here pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the variable changes, because setenv may invalidate the
        // pointer getenv returned. old_ stays empty if the variable was unset, which the
        // destructor tells apart from a variable set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Reads through the stream buffer in binary mode, so NUL bytes survive. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A stand-in for xdg-open on PATH that writes its pid and every argument it
// received (each ended by a NUL byte, so nothing can hide a split) to a file.
class FakeOpener : public ::testing::Test {
protected:
    static constexpr const char* kProgram = "curbside-fake-opener";

    // The script writes to a ".part" file and renames it at the end, so the record appears under
    // its final name only when complete. Its $$ is the pid of the shell running it, which
    // EveryOpenerIsReaped later waits for.
    void SetUp() override {
        fs::path script = folder.Path() / kProgram;
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before it is made executable.
        std::ofstream(script)
            << "#!/bin/sh\n"
            << "out='" << Record().string() << "'\n"
            << "printf '%s\\n' \"$$\" > \"$out.part\"\n"
            << "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.part\"; done\n"
            << "mv \"$out.part\" \"$out\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The folder goes in front of the old PATH rather than replacing it, because the script
        // itself still needs to find mv.
        pathEnv.emplace("PATH", folder.Path().string() + ":" + (path ? path : "/usr/bin:/bin"));
        app.SetOpenerProgram(kProgram);
    }

    fs::path Record() const { return folder.Path() / "opened"; }

    struct Opened {
        pid_t pid = 0;
        std::vector<std::string> args;
    };
    // What the last opener received, once every opener has been reaped.
    std::optional<Opened> TakeOpened() {
        // Waiting comes first; otherwise the file could be missing merely because the opener had
        // not finished.
        app.WaitForOpeners();
        if (!fs::exists(Record())) return std::nullopt;
        std::string text = ReadFile(Record());
        // Removed so that a later link that starts no opener cannot be credited with this record.
        fs::remove(Record());
        Opened opened;
        size_t newline = text.find('\n');
        opened.pid = std::stoi(text.substr(0, newline));
        // Each argument ends at its NUL. For "12\nab\0" the newline is at 2, start is 3 and end is
        // 5, so "ab" is taken; start then becomes 6, the size, and the loop ends. An empty
        // argument still yields an entry.
        for (size_t start = newline + 1; start < text.size();) {
            size_t end = text.find('\0', start);
            opened.args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return opened;
    }

    // Destruction runs upward from app: the application goes first, then PATH is restored, and the
    // folder that PATH named goes last.
    TempFolder folder;
    std::optional<ScopedEnv> pathEnv;
    DesktopApplication app;
};

TEST_F(FakeOpener, HostileLinksAreRefusedOrPassedAsExactlyOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    // Schemes and mail field names match in any letter case. The NUL case gives its length, 21,
    // since a plain C string would stop at the NUL: 20 characters of link plus that byte.
    // "user@:80" leaves an empty host once user and port are taken away, and "%61ttach" is refused
    // although its field name is spelled with an escape.
    const Case cases[] = {
        {"https://example.com/rate?id=7", true},
        {"HTTP://x", true},
        {"MailTo:support@example.com?subject=Hi", true},
        {"https://example.com/$(touch pwned)", false},  // the space
        {"https://example.com/$(id)", true},            // legal characters, never run
        {"https://example.com/a;b&c='d'", true},
        {"https://example.com/`id`", false},
        {"https://example.com/\"x\"", false},
        {"https://example.com/\nrm", false},
        {"https://example.com/\r", false},
        {std::string("https://example.com/\0x", 21), false},
        {"-https://example.com", false},
        {"--help", false},
        {" https://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"https://user@:80/path", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"mailto:a@example.com?Subject=Hi&BODY=Text&", true},
        {"mailto:a@example.com?subject=Hi&attach=/etc/passwd", false},
        {"mailto:a@example.com?%61ttach=/etc/passwd", false},
        {"mailto:a@example.com?cc=b@example.com", false},
        {"mailto:a@example.com?subject", true},
        {"https://example.com/%zz", false},
        {"https://example.com/caf\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        // A new capture for each link keeps the line count below to that link alone.
        LogCapture log;
        app.OpenURL(c.url);
        std::optional<Opened> opened = TakeOpened();
        if (c.opened) {
            // Must be an ASSERT, as the next line dereferences the optional.
            ASSERT_TRUE(opened) << c.url;
            EXPECT_EQ(opened->args, std::vector<std::string>{c.url}) << c.url;
            EXPECT_TRUE(log.Lines().empty()) << c.url;
        } else {
            EXPECT_FALSE(opened) << c.url;
            ASSERT_EQ(log.Lines().size(), 1u) << c.url;
            EXPECT_TRUE(log.Lines()[0].starts_with("Refused to open the link")) << log.Lines()[0];
        }
    }
    // A shell that ran the substitution in the fourth link would have created this file in the
    // working directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(FakeOpener, RefusalLineNamesTheLinkOnOneLine) {
    LogCapture log;
    app.OpenURL("file:///etc/passwd\nforged line");
    ASSERT_EQ(log.Lines().size(), 1u);
    // The link breaks two rules, a newline and a file scheme, and the control character is the
    // reason given. The newline is shown as '?', so a link cannot start a log line of its own.
    EXPECT_EQ(log.Lines()[0],
              "Refused to open the link \"file:///etc/passwd?forged line\": it holds a control "
              "character");
}

TEST_F(FakeOpener, EveryOpenerIsReaped) {
    app.OpenURL("https://example.com/one");
    std::optional<Opened> opened = TakeOpened();
    ASSERT_TRUE(opened);
    // A reaped child is no longer ours to wait for; a zombie still would be.
    siginfo_t info{};
    // WNOHANG keeps the call from blocking and WNOWAIT leaves a zombie in place. A zombie would
    // give 0; only a pid that is no longer a child gives -1 with ECHILD.
    EXPECT_EQ(waitid(P_PID, static_cast<id_t>(opened->pid), &info, WEXITED | WNOHANG | WNOWAIT),
              -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(FakeOpener, MissingOpenerGivesOneLineAndNoChild) {
    // Replaces the name set in SetUp with one that PATH cannot resolve.
    app.SetOpenerProgram("curbside-no-such-opener");
    LogCapture log;
    app.OpenURL("https://example.com/");
    EXPECT_FALSE(TakeOpened());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(
        log.Lines()[0],
        "Could not start the link opener \"curbside-no-such-opener\": No such file or directory");
}

TEST(LinkRefusal, GivesTheReason) {
    EXPECT_EQ(LinkRefusal("https://example.com"), std::nullopt);
    EXPECT_EQ(LinkRefusal("-x"), "it starts with '-'");
    EXPECT_EQ(LinkRefusal("ftp://example.com"), "only http, https and mailto links are opened");
    // One slash is not enough to begin a host, so the scheme is accepted and the host is what is
    // missing.
    EXPECT_EQ(LinkRefusal("https:/example.com"), "it has no host");
    EXPECT_EQ(LinkRefusal(":x"), "it has no scheme");
    // body passes; the message names the first field that is not allowed.
    EXPECT_EQ(LinkRefusal("mailto:a@b.c?body=x&bcc=d@e.f"),
              "a mail link may set only subject and body, not \"bcc\"");
}

TEST(DesktopApplication, QuitAndSettingsAreRecorded) {
    DesktopApplication app;
    EXPECT_FALSE(app.QuitRequested());
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(app.QualityLevel(), DesktopApplication::kStartQualityLevel);
    app.SetQualityLevel(3);
    EXPECT_EQ(app.QualityLevel(), 3);
    EXPECT_FALSE(app.ScreenNeverSleep());
    app.SetScreenNeverSleep(true);
    EXPECT_TRUE(app.ScreenNeverSleep());
}

TEST(OperatingSystemDescription, ReadsOsReleaseQuotingAndFallsBackToTheKernel) {
    // PRETTY_NAME wins over NAME when both are present.
    EXPECT_EQ(DescribeOperatingSystem(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                  "Linux", "6.1.0", "x86_64"),
              "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)");
    // Without PRETTY_NAME, NAME and VERSION are joined by a space. Single quotes and bare values
    // are both read.
    EXPECT_EQ(DescribeOperatingSystem("# comment\nNAME='Arch Linux'\nVERSION=rolling\n", "Linux",
                                      "6.9", "aarch64"),
              "Arch Linux rolling (Linux 6.9 aarch64)");
    // Backslash escapes inside the quotes are removed, but $HOME stays as text and is not
    // expanded.
    EXPECT_EQ(DescribeOperatingSystem("PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\n", "Linux", "6.1",
                                      "x86_64"),
              "Say \"hi\" $HOME (Linux 6.1 x86_64)");
    // With no distribution name the kernel part stands alone, without parentheses.
    EXPECT_EQ(DescribeOperatingSystem("", "Linux", "6.1.0", "x86_64"), "Linux 6.1.0 x86_64");
    EXPECT_EQ(DescribeOperatingSystem("garbage without equals\n\0\xff", "Linux", "6.1.0", ""),
              "Linux 6.1.0");
}

TEST(OperatingSystemDescription, RealOneNamesThisKernel) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    std::string description = DesktopApplication().OperatingSystem();
    EXPECT_NE(description.find(std::string(names.sysname) + " " + names.release), std::string::npos)
        << description;
}

TEST(DesktopApplication, MemoryMatchesTheKernelsTotal) {
    // The loop reads a label and a number from each line and drops the rest, unit included, until
    // it meets MemTotal.
    std::istringstream meminfo(ReadFile("/proc/meminfo"));
    std::string key;
    long long kib = 0;
    while (meminfo >> key >> kib && key != "MemTotal:") meminfo.ignore(1 << 20, '\n');
    ASSERT_EQ(key, "MemTotal:");
    // The division drops part of a megabyte, so a difference of 1 is allowed for rounding.
    EXPECT_NEAR(DesktopApplication().SystemMemoryMB(), static_cast<double>(kib / 1024), 1);
}

TEST(DesktopApplication, UtcNowIsTheSystemClock) {
    using namespace std::chrono;
    // Both bounds are cut to whole milliseconds like the tested value; a finer "before" could
    // exceed a "now" taken in the same millisecond.
    auto ms = [](system_clock::time_point t) {
        return duration_cast<milliseconds>(t.time_since_epoch()).count();
    };
    auto before = ms(system_clock::now());
    std::int64_t now = DesktopApplication().UtcNow().UnixMilliseconds();
    auto after = ms(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(NumberCulture, LocaleVariablesInTheirOrderOfPrecedence) {
    using Env = std::optional<std::string>;
    struct Case {
        Env all, numeric, lang;
        std::string separator;
    };
    // The first non-empty variable decides, in the order LC_ALL, LC_NUMERIC, LANG. "C" counts as
    // set, so it gives a point even when LANG is German.
    const Case cases[] = {
        {"de_DE.UTF-8", Env{}, Env{}, ","},
        {Env{}, Env{}, "de_DE.UTF-8", ","},
        {Env{}, Env{}, "en_US.UTF-8", "."},
        {Env{}, "C", "de_DE.UTF-8", "."},
        {Env{}, "fr_FR.UTF-8", "en_GB.UTF-8", ","},
        {"en_US.UTF-8", "fr_FR.UTF-8", "de_DE", "."},
        {"", "", "ru_RU.UTF-8", ","},  // empty counts as unset
        {Env{}, Env{}, Env{}, "."},
    };
    for (const Case& c : cases) {
        // Sets or removes all three variables for each case, so the machine's own locale cannot
        // leak in; they are restored at the end of each pass.
        ScopedEnv all("LC_ALL", c.all), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
        EXPECT_EQ(DesktopApplication().NumberCulture().decimalSeparator, c.separator)
            << c.all.value_or("-") << " " << c.numeric.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(NumberCulture, LocaleNamesWithOrWithoutTheLocaleInstalled) {
    struct Case {
        const char* name;
        const char* separator;
    };
    // Encoding, modifier and letter case do not matter, and a language alone is enough. A region
    // can override its language: de_CH and es_MX take a point where de_DE and es_ES take a comma.
    // Unknown names get a point.
    const Case cases[] = {
        {"C", "."},           {"POSIX", "."},       {"C.UTF-8", "."},     {"en_US.UTF-8", "."},
        {"de_DE.UTF-8", ","}, {"de_DE@euro", ","},  {"de", ","},          {"DE_de", ","},
        {"fr_FR", ","},       {"pt_BR.UTF-8", ","}, {"de_CH.UTF-8", "."}, {"es_MX.UTF-8", "."},
        {"es_ES.UTF-8", ","}, {"ja_JP.UTF-8", "."}, {"xx_YY", "."},       {"", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormatForLocale(c.name).decimalSeparator, c.separator) << c.name;
}

}  // namespace
}  // namespace curbside
