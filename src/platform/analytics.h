// SPDX-License-Identifier: MIT
// The analytics client: the game reports the start and the end of each level as
// progression events, a status and one name ("Parking_Level_3_Start"). Calls
// return at once and report nothing back. Events go to the backend installed in
// the current world: the program installs a sink that writes them to the user
// data folder, tests install a recording one. Without a backend they are dropped.
#pragma once

#include <string_view>

namespace curbside {

enum class ProgressionStatus { Start, Complete, Fail };

constexpr std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
};

// The current world's analytics.
class AnalyticsClient {
public:
    static void Initialize();
    static void NewProgressionEvent(ProgressionStatus status, std::string_view name);
    // The program and tests install a backend in the current world; nullptr
    // drops events again.
    static void Install(AnalyticsBackend* backend);
    static AnalyticsBackend* Installed();
};

}  // namespace curbside
