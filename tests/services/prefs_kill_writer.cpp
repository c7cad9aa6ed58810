// SPDX-License-Identifier: MIT
// Child of the preference store's kill test: opens the store named on the
// command line and makes the writes of KillStepAt from the given step on,
// printing each step number once its set has returned.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "prefs_kill_steps.h"
#include "services/sqlite_preference_store.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    curbside::SqlitePreferenceBackend store(argv[1]);
    const int first = std::atoi(argv[2]);
    // Bounded, so that a writer whose parent died does not run forever.
    for (int i = first; i < first + 100000; ++i) {
        curbside::KillStep step = curbside::KillStepAt(i);
        store.Set(step.key, step.value);
        std::string ack = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
            return 1;
    }
    return 0;
}
