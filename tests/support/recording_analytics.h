// SPDX-License-Identifier: MIT
// An analytics backend for tests: installs itself for its lifetime and keeps
// every call in order.
#pragma once

#include <string>
#include <vector>

#include "platform/analytics.h"

namespace curbside::testing {

class RecordingAnalytics : public AnalyticsBackend {
public:
    struct Event {
        ProgressionStatus status;
        std::string name;
        // Lets a test compare the whole events vector at once.
        bool operator==(const Event&) const = default;
    };

    RecordingAnalytics() { AnalyticsClient::Install(this); }
    ~RecordingAnalytics() override {
        // Another backend may have been installed since; the check leaves that one in place.
        if (AnalyticsClient::Installed() == this) AnalyticsClient::Install(nullptr);
    }
    // The client is given this object's address, so a copy would not be installed.
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    void Initialize() override { ++initializations; }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        // Copies the name, because the view's characters may not outlive the call.
        events.push_back({status, std::string(name)});
    }

    int initializations = 0;
    std::vector<Event> events;
};

}  // namespace curbside::testing
