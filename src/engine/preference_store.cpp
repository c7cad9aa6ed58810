// SPDX-License-Identifier: MIT
// The static store facade over whichever backend the current world has installed.
#include "platform/preference_store.h"

#include <algorithm>
#include <atomic>

#include "engine/world.h"

namespace curbside {
namespace {
// The store the current world's game reads and writes; until one is installed
// the world keeps its values in memory.
struct InstalledStore {
    // Not owned: nothing here deletes it, so it must outlive its use by this world.
    PreferenceBackend* backend = nullptr;
    MemoryPreferenceBackend fallback;
};
InstalledStore& Store() { return World::Current().Local<InstalledStore>(); }
// One count for all worlds (they may run on other threads): a reader only
// learns that something may have changed.
std::atomic<unsigned> revision{1};
void Changed() { revision.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

void PreferenceStore::Install(PreferenceBackend* backend) {
    Store().backend = backend;
    Changed();
}

unsigned PreferenceStore::Revision() { return revision.load(std::memory_order_relaxed); }

PreferenceBackend& PreferenceStore::Backend() {
    InstalledStore& store = Store();
    return store.backend ? *store.backend : store.fallback;
}

// A stored value of the other type is not converted: after SetFloat of 1.0, GetInt on that key
// returns the default, although HasKey answers true.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    auto v = Backend().Get(key);
    if (v && std::holds_alternative<int>(*v)) return std::get<int>(*v);
    return defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Backend().Set(key, value);
    Changed();
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    auto v = Backend().Get(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return defaultValue;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Backend().Set(key, value);
    Changed();
}

void PreferenceStore::SetTogether(const std::vector<PreferenceBackend::Entry>& entries) {
    Backend().SetTogether(entries);
    Changed();
}

bool PreferenceStore::HasKey(std::string_view key) { return Backend().Get(key).has_value(); }

// Entries are kept sorted by key, so the binary search lands on the first key not less than the
// wanted one. That is either the key itself or proof that it is absent.
std::optional<PreferenceBackend::Value> MemoryPreferenceBackend::Get(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) return it->value;
    return std::nullopt;
}

// An existing key takes the new value along with its type, so an int can become a float. A new key
// goes in at the search position, which keeps the order that Get relies on.
void MemoryPreferenceBackend::Set(std::string_view key, Value value) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key)
        it->value = value;
    else
        entries_.insert(it, Entry{std::string(key), value});
}

std::vector<PreferenceBackend::Entry> MemoryPreferenceBackend::All() const { return entries_; }

// The list is taken over as it comes, and Get and Set search it by bisection, so it has to be in
// key order without duplicates, as All returns it. This store cannot fail, hence the unused error
// string.
bool MemoryPreferenceBackend::ReplaceAll(const std::vector<Entry>& entries, std::string&) {
    entries_ = entries;
    return true;
}

}  // namespace curbside
