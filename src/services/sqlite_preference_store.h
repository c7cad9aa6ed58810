// SPDX-License-Identifier: MIT
// The game's saved values on disk: an SQLite file in the user data folder, read
// once into memory at open and written through, one committed transaction per
// set. A damaged file is moved aside and replaced by a fresh one, with the
// values that still read; a file from a newer version of the game is left
// untouched and the session runs in memory. One that cannot be opened or
// written (a lock, no permission, a read-only folder, a full disk) is left
// untouched too, the session plays on whatever could be read, and opening it
// is tried again. A write that fails stays pending and is tried again with a
// back-off and at exit.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/preference_store.h"

namespace curbside {

class SqlitePreferenceBackend : public PreferenceBackend {
public:
    // Written into the file header so that a database of another program is
    // never taken for ours ("Curb" in ASCII).
    static constexpr int kApplicationId = 0x43757262;
    static constexpr int kSchemaVersion = 1;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::seconds kLastRetry{30};

    // Never fails: whatever is wrong with the file is logged once and the
    // store goes on, in memory if the file cannot be used. The clock times
    // the retries of failed writes.
    explicit SqlitePreferenceBackend(std::filesystem::path file,
                                     Clock clock = std::chrono::steady_clock::now);
    ~SqlitePreferenceBackend() override;
    SqlitePreferenceBackend(const SqlitePreferenceBackend&) = delete;
    SqlitePreferenceBackend& operator=(const SqlitePreferenceBackend&) = delete;

    // UserDataFolder()/"prefs.db".
    static std::filesystem::path DefaultPath();

    std::optional<Value> Get(std::string_view key) const override;
    void Set(std::string_view key, Value value) override;
    // One transaction for all of them.
    void SetTogether(const std::vector<Entry>& entries) override;
    std::vector<Entry> All() const override;
    // Refused while the session runs in memory only, and when the file
    // cannot take the transaction; the values in play stay as they were.
    bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;

    // Takes the file for this process alone until it closes, as an import
    // must: a game running on the file meanwhile would keep its own values
    // and write them back over the import. False, with the reason in
    // `error`, when another process has the file open.
    bool TakeAlone(std::string& error);

    // False when this session's values stay in memory only.
    bool Persistent() const;
    // Values set but not yet in the file, because writing failed.
    size_t PendingWrites() const;
    // Writes the pending values once their retry is due; the program calls
    // it every frame, and it costs nothing while nothing is pending.
    void RetryPendingWrites();

private:
    struct Database;
    using Mirror = std::map<std::string, Value, std::less<>>;
    void Open();
    // Keeps `key` in the mirror and among the values to write.
    void Keep(std::string_view key, Value value);
    // Writes what is pending now, unless a retry is not due yet.
    void WriteNow(std::string_view latestKey);
    void WritePending(std::string_view latestKey);
    // One upsert inside the open transaction; SQLITE_DONE when it worked.
    int WriteRow(const std::string& key, const Value& value);
    void Reopen();
    // A store that could not be opened for writing at start, tried again.
    void TryReopen();
    // The next try waits longer after each failure in a row.
    void BackOff();

    std::filesystem::path file_;
    Clock clock_;
    std::unique_ptr<Database> db_;
    Mirror mirror_;
    // Keys whose latest value has not reached the file yet; retried so that
    // a passing failure loses nothing.
    std::vector<std::string> pending_;
    int failedAttempts_ = 0;      // in a row, since the last write that worked
    bool retryOpen_ = false;      // the file could not be opened for writing, for a passing reason
    std::string startProblem_;    // why, as the line at the start said
    bool unreadAtStart_ = false;  // and the file's values could not even be read
    // Keys set together before the file could be read, which the file's own
    // values replace once it opens.
    std::set<std::string> provisional_;
    std::chrono::steady_clock::time_point nextRetry_{};
    std::string lastError_;
};

}  // namespace curbside
