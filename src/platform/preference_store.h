// SPDX-License-Identifier: MIT
// The persistent key-value store of integers and floats. Keys are
// case-sensitive; an absent key reads as the caller's default. A set is visible
// to every later get at once and is committed before it returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace curbside {

// What holds the values: SQLite on disk for the game, memory for tests.
class PreferenceBackend {
public:
    using Value = std::variant<int, float>;
    struct Entry {
        std::string key;
        Value value;
    };
    virtual ~PreferenceBackend() = default;
    virtual std::optional<Value> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, Value value) = 0;
    // Sets every one of `entries`, saved together: after a crash either all
    // of them are in the store or none is.
    virtual void SetTogether(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) Set(e.key, e.value);
    }
    // Every key and value, sorted by key.
    virtual std::vector<Entry> All() const = 0;
    // Makes `entries` (sorted by key, each key once) the whole content: all
    // written in one transaction, or, with `error` set and false returned,
    // nothing changed.
    virtual bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) = 0;
};

class PreferenceStore {
public:
    // An integer get of a key stored as a float (or the other way round) reads
    // the default, as an absent key does.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    // Values that only make sense together (the first-run set-up), saved at once.
    static void SetTogether(const std::vector<PreferenceBackend::Entry>& entries);
    static bool HasKey(std::string_view key);
    // Grows with every set and install in any world, so a value read each
    // frame can be kept until this moves. A write straight to a backend is not
    // counted: install the backend after it.
    static unsigned Revision();

    // The backend the static operations use: the current world's. The program
    // and tests install one in it; a world without one keeps values in memory.
    // Without one, an in-memory backend is used.
    static void Install(PreferenceBackend* backend);
    static PreferenceBackend& Backend();
};

// Values in memory only.
class MemoryPreferenceBackend : public PreferenceBackend {
public:
    std::optional<Value> Get(std::string_view key) const override;
    void Set(std::string_view key, Value value) override;
    std::vector<Entry> All() const override;
    bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;

private:
    std::vector<Entry> entries_;  // sorted by key
};

}  // namespace curbside
