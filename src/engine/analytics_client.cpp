// SPDX-License-Identifier: MIT
// The analytics facade over the backend installed in the current world.
#include "engine/world.h"
#include "platform/analytics.h"

namespace curbside {
namespace {
struct InstalledAnalytics {
    AnalyticsBackend* backend = nullptr;
};
AnalyticsBackend*& AnalyticsSlot() { return World::Current().Local<InstalledAnalytics>().backend; }
}  // namespace

void AnalyticsClient::Initialize() {
    if (AnalyticsBackend* b = AnalyticsSlot()) b->Initialize();
}

void AnalyticsClient::NewProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (AnalyticsBackend* b = AnalyticsSlot()) b->ProgressionEvent(status, name);
}

void AnalyticsClient::Install(AnalyticsBackend* backend) { AnalyticsSlot() = backend; }

AnalyticsBackend* AnalyticsClient::Installed() { return AnalyticsSlot(); }

}  // namespace curbside
