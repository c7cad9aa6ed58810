// SPDX-License-Identifier: MIT
// A writer process is killed with SIGKILL at random moments, hundreds of
// times over one store: every write it acknowledged must be there afterwards,
// and the file must never need the damage handling. Each round starts and
// kills a process, so the case takes 10 to 15 s: the kills are the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "engine/debug_log.h"
#include "prefs_kill_steps.h"
#include "services/sqlite_preference_store.h"
#include "sqlite_check.h"
#include "temp_folder.h"

extern char** environ;

namespace curbside {
namespace {
namespace fs = std::filesystem;
using Values = std::map<std::string, PreferenceBackend::Value>;

constexpr int kRounds = 300;

using testing::QuickCheck;

// A running writer and the step numbers it has acknowledged.
class Writer {
public:
    Writer(const fs::path& file, int firstStep) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string program = CURBSIDE_PREFS_KILL_WRITER, path = file.string(),
                    first = std::to_string(firstStep);
        char* argv[] = {program.data(), path.data(), first.data(), nullptr};
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("cannot start " + program);
    }
    ~Writer() {
        if (pid_ > 0) Kill();
        close(out_);
    }

    // False if the writer ended before acknowledging that many.
    bool WaitForAcks(int count) {
        while (acks_ < count)
            if (!ReadSome()) return false;
        return true;
    }
    // Waits on the pipe for at most `ms` milliseconds.
    void WaitAWhile(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) > 0) ReadSome();
    }
    // Kills the writer and counts the acknowledgements it wrote before dying.
    void Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        while (ReadSome()) {
        }
    }
    int Acks() const { return acks_; }

private:
    bool ReadSome() {
        char buffer[4096];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        // Only a whole line is an acknowledgement: a torn one was never finished.
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == '\n') ++acks_;
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int acks_ = 0;
};

TEST(SqlitePreferenceKillTest, AcknowledgedWritesSurviveSigkillAtRandomMoments) {
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    std::mt19937 random(20261223);
    Values stored;
    int nextStep = 0, totalAcks = 0, inFlightKept = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int first = nextStep;
        int acks = 0;
        {
            Writer writer(file, first);
            // A quarter of the kills land while the writer starts, opens or
            // creates the store; the rest in the middle of its writes.
            if (random() % 4 == 0) {
                writer.WaitAWhile(static_cast<int>(random() % 4));
            } else {
                ASSERT_TRUE(writer.WaitForAcks(1 + static_cast<int>(random() % 40)))
                    << "writer died in round " << round;
            }
            writer.Kill();
            acks = writer.Acks();
        }
        totalAcks += acks;

        if (fs::exists(file)) {
            ASSERT_EQ(QuickCheck(file), "ok") << "round " << round;
        }
        Values expected = stored;
        for (int i = first; i < first + acks; ++i) {
            KillStep step = KillStepAt(i);
            expected[step.key] = step.value;
        }
        // The step after the last acknowledged one may have committed just
        // before the kill: either outcome is sound, nothing else is.
        Values withInFlight = expected;
        KillStep inFlight = KillStepAt(first + acks);
        withInFlight[inFlight.key] = inFlight.value;

        LogCapture log;
        SqlitePreferenceBackend store(file);
        ASSERT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines()[0];
        Values actual;
        for (auto& e : store.All()) actual[e.key] = e.value;
        ASSERT_TRUE(actual == expected || actual == withInFlight)
            << "round " << round << ": " << actual.size() << " values, expected "
            << expected.size();
        if (actual != expected) ++inFlightKept;
        stored = actual;
        nextStep = first + acks + 1;
    }
    EXPECT_GT(totalAcks, kRounds * 10);
    RecordProperty("acknowledged_writes", totalAcks);
    RecordProperty("unacknowledged_writes_kept", inFlightKept);
}

}  // namespace
}  // namespace curbside
