// SPDX-License-Identifier: MIT
// Links on the desktop: the opener program is spawned with the link as its one
// argument, never through a shell, and a thread per opener reaps it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/debug_log.h"
#include "services/desktop_application.h"

extern char** environ;

namespace curbside {

// Openers still running. A thread per opener waits for it, so none is left a
// zombie; if no thread can be started, the opener is reaped on a later call.
struct DesktopApplication::Openers {
    std::mutex mutex;
    std::condition_variable allDone;
    int running = 0;
    std::vector<pid_t> unwatched;

    void Finished() {
        std::lock_guard lock(mutex);
        --running;
        allDone.notify_all();
    }
    void ReapUnwatched(bool block) {
        std::vector<pid_t> left;
        {
            std::lock_guard lock(mutex);
            left.swap(unwatched);
        }
        std::vector<pid_t> still;
        for (pid_t pid : left) {
            pid_t r;
            do r = waitpid(pid, nullptr, block ? 0 : WNOHANG);
            while (r < 0 && errno == EINTR);
            if (r == 0)
                still.push_back(pid);
            else
                Finished();
        }
        std::lock_guard lock(mutex);
        unwatched.insert(unwatched.end(), still.begin(), still.end());
    }
};

DesktopApplication::DesktopApplication() : openers_(std::make_shared<Openers>()) {}

// Openers still running keep their shared state alive and finish on their own.
DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::SetOpenerProgram(std::string program) {
    openerProgram_ = std::move(program);
}

void DesktopApplication::OpenURL(std::string_view url) {
    openers_->ReapUnwatched(false);
    if (auto reason = LinkRefusal(url)) {
        DebugLog("Refused to open the link \"" + PrintableForLog(url) + "\": " + *reason);
        return;
    }
    std::string program = openerProgram_;
    std::string link(url);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input or inherit its open files.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The link is exactly one argument: the opener never sees it split or parsed.
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    int result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        DebugLog("Could not start the link opener \"" + PrintableForLog(program) +
                 "\": " + std::generic_category().message(result));
        return;
    }

    {
        std::lock_guard lock(openers_->mutex);
        ++openers_->running;
    }
    try {
        std::thread([openers = openers_, pid] {
            pid_t r;
            do r = waitpid(pid, nullptr, 0);
            while (r < 0 && errno == EINTR);
            openers->Finished();
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(openers_->mutex);
        openers_->unwatched.push_back(pid);
    }
}

void DesktopApplication::WaitForOpeners() {
    openers_->ReapUnwatched(true);
    std::unique_lock lock(openers_->mutex);
    openers_->allDone.wait(lock, [&] { return openers_->running == 0; });
}

}  // namespace curbside
