// The analytics client: the game reports the start and the end of each level as
// progression events, a status and one name ("Parking_Level_3_Start"). Calls
// return at once and report nothing back. Events go to one installed backend:
// the program installs a sink that writes them to the user data folder, tests
// install a recording one. Without a backend they are dropped.
#pragma once

#include <string_view>

namespace curbside {

enum class ProgressionStatus { Start, Complete, Fail };

constexpr std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
};

class AnalyticsClient {
public:
    static void Initialize() {
        if (backend_) backend_->Initialize();
    }
    static void NewProgressionEvent(ProgressionStatus status, std::string_view name) {
        if (backend_) backend_->ProgressionEvent(status, name);
    }

    // The program and tests install a backend; nullptr drops events again.
    static void Install(AnalyticsBackend* backend) { backend_ = backend; }
    static AnalyticsBackend* Installed() { return backend_; }

private:
    static inline AnalyticsBackend* backend_ = nullptr;
};

}  // namespace curbside
