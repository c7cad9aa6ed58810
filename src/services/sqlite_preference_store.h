// The game's saved values on disk: an SQLite file in the user data folder, read
// once into memory at open and written through, one committed transaction per
// set. A damaged file is moved aside and replaced by a fresh one; a file from a
// newer version of the game is left untouched and the session runs in memory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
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

    // Never fails: whatever is wrong with the file is logged once and the
    // store goes on, in memory if the file cannot be used.
    explicit SqlitePreferenceBackend(std::filesystem::path file);
    ~SqlitePreferenceBackend() override;
    SqlitePreferenceBackend(const SqlitePreferenceBackend&) = delete;
    SqlitePreferenceBackend& operator=(const SqlitePreferenceBackend&) = delete;

    // UserDataFolder()/"prefs.db".
    static std::filesystem::path DefaultPath();

    std::optional<Value> Get(std::string_view key) const override;
    void Set(std::string_view key, Value value) override;
    std::vector<Entry> All() const override;

    // False when this session's values stay in memory only.
    bool Persistent() const;

  private:
    struct Database;
    using Mirror = std::map<std::string, Value, std::less<>>;
    void Open();
    void WritePending(std::string_view latestKey);
    void Reopen();

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    Mirror mirror_;
    // Keys whose latest value has not reached the file yet; retried with the
    // next set so that a passing failure loses nothing.
    std::vector<std::string> pending_;
    bool writeFailing_ = false;
};

}  // namespace curbside
