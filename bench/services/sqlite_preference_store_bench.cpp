// SPDX-License-Identifier: MIT
// What a saved value costs the frame: reads come from memory, every set is
// a committed SQLite transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/world.h"
#include "services/sqlite_preference_store.h"

namespace curbside {
namespace {
namespace fs = std::filesystem;

// A store in a folder of its own holding the game's usual keys, installed in
// a world of its own as the program installs it.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "curbside-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        file_ = folder_ / "prefs.db";
        store_.emplace(file_);
        for (const char* key :
             {"Play1", "Cash", "XPPoints", "CurrentCar", "QualityLevel", "Controller",
              "ParkingLevelUnlocked", "RampLevel", "Car0", "Car1", "Car2", "Car3"})
            store_->Set(key, 1);
        store_->Set("Sound", 1.0f);
        store_->Set("Music", 1.0f);
        PreferenceStore::Install(&*store_);
    }
    ~BenchStore() {
        PreferenceStore::Install(nullptr);
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const fs::path& File() const { return file_; }

private:
    World world_;
    fs::path folder_, file_;
    std::optional<SqlitePreferenceBackend> store_;
};

void BM_StoreGetInt(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(PreferenceStore::GetInt("Cash"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreSetIntCommitted(benchmark::State& state) {
    BenchStore store;
    int cash = 0;
    for (auto _ : state) PreferenceStore::SetInt("Cash", ++cash);
}
BENCHMARK(BM_StoreSetIntCommitted);

void BM_StoreSetFloatCommitted(benchmark::State& state) {
    BenchStore store;
    float volume = 0.0f;
    for (auto _ : state) {
        volume = volume == 0.0f ? 1.0f : 0.0f;
        PreferenceStore::SetFloat("Sound", volume);
    }
}
BENCHMARK(BM_StoreSetFloatCommitted);

// Start-up: open, check and read the game's keys.
void BM_StoreOpen(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        SqlitePreferenceBackend opened(store.File());
        benchmark::DoNotOptimize(opened.Get("Cash"));
    }
}
BENCHMARK(BM_StoreOpen);

}  // namespace
}  // namespace curbside
