#include "app/recorded_run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/state_dump.h"
#include "engine/world.h"
#include "platform/number_text.h"
#include "platform/run_state.h"
#include "platform/screen.h"

namespace curbside {
namespace {

uint64_t HashFile(const std::filesystem::path& file, uint64_t hash) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        hash = Fnv1a(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())), hash);
    }
    return hash;
}

std::string RunValueText(const RunStateValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return ShortestText(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::get<std::string>(v);
}

}  // namespace

std::string RecordedRun::BuildIdentity(const std::filesystem::path& assets) {
    // The program itself: any change to the code is another build.
    uint64_t hash = HashFile("/proc/self/exe", Fnv1a("curbside"));
    for (const char* folder : {"scenes", "prefabs", "ads"}) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(assets / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            hash = Fnv1a(std::filesystem::relative(file, assets, ec).generic_string(), hash);
            hash = HashFile(file, hash);
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool RecordedRun::Load(const AppOptions& options, const std::filesystem::path& assets,
                       std::string& error) {
    options_ = options;
    assets_ = assets;
    if (options.record.empty() && options.replay.empty()) return true;
    build_ = BuildIdentity(assets);
    if (!options.record.empty()) {
        // Found out now rather than after the whole run.
        std::error_code ec;
        std::filesystem::path file(options.record);
        std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        if (std::filesystem::is_directory(file, ec) || !std::filesystem::is_directory(folder, ec)) {
            error = "--record cannot write the file " + options.record;
            return false;
        }
    }
    if (options.replay.empty()) return true;
    auto replay = Replay::Load(options.replay, build_, error);
    if (!replay) return false;
    replayStore_ = std::make_unique<MemoryPreferenceBackend>();
    for (const auto& entry : replay->start.savedKeys) replayStore_->Set(entry.key, entry.value);
    player_ = std::make_unique<ReplayPlayer>(std::move(*replay));
    return true;
}

void RecordedRun::Begin(World& world, std::uint32_t seed) {
    World::Use use(world);
    if (player_) {
        for (const ReplayStart::RunValue& r : player_->Data().start.runState) {
            std::string ignored;  // a value the game only reports, and sets itself
            SetRunState(r.section, r.name, r.value, ignored);
        }
        player_->Attach(world);
    }
    if (options_.record.empty()) return;
    ReplayStart start;
    start.build = build_;
    start.seed = seed;
    start.scene = options_.scene;
    start.width = Screen::Width();
    start.height = Screen::Height();
    start.ads = options_.ads;
    for (auto& [section, entries] : CollectRunState())
        for (auto& entry : entries)
            start.runState.push_back({section, entry.name, RunValueText(entry.value)});
    start.savedKeys = PreferenceStore::Backend().All();
    ReplayTap::Of(world).StartRecording(std::move(start));
}

void RecordedRun::BeginPass(World& world, float step) { ReplayTap::Of(world).BeginPass(step); }

bool RecordedRun::Feed(World& world) {
    if (!player_) return true;
    if (player_->Finished()) {
        player_->PlayRest(world);
        return false;
    }
    player_->PlayPass(world);
    return true;
}

void RecordedRun::EndPass(World& world) { ReplayTap::Of(world).EndPass(); }

bool RecordedRun::AdmitAdPress(World& world, int x, int y) {
    ReplayTap& tap = ReplayTap::Of(world);
    if (!tap.LiveInputAllowed()) return false;
    tap.Record({.kind = ReplayEvent::Kind::AdPress,
                .x = static_cast<float>(x),
                .y = static_cast<float>(y)});
    return true;
}

void RecordedRun::SetAdPress(std::function<void(int, int)> pressAd) {
    if (player_) player_->adPress = std::move(pressAd);
}

int RecordedRun::Finish(World& world) {
    int code = 0;
    if (player_ && !player_->Divergence().empty())
        std::fprintf(stderr, "curbside: the replay went its own way at %s\n",
                     player_->Divergence().c_str());
    if (!options_.record.empty()) {
        std::string error;
        ReplayTap& tap = ReplayTap::Of(world);
        if (!tap.Recorded().Save(options_.record, error)) {
            std::fprintf(stderr, "curbside: %s\n", error.c_str());
            code = 1;
        }
        tap.StopRecording();
    }
    return code;
}

}  // namespace curbside
