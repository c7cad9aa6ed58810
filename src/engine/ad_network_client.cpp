// SPDX-License-Identifier: MIT
// The ad network facade over the backend installed in the current world.
#include <stdexcept>

#include "engine/world.h"
#include "platform/ad_network.h"

namespace curbside {
namespace {
struct InstalledAdNetwork {
    AdNetworkBackend* backend = nullptr;
};
AdNetworkBackend*& AdNetworkSlot() { return World::Current().Local<InstalledAdNetwork>().backend; }
}  // namespace

void AdNetworkClient::Install(AdNetworkBackend* backend) { AdNetworkSlot() = backend; }

AdNetworkBackend* AdNetworkClient::Installed() { return AdNetworkSlot(); }

AdNetworkBackend& AdNetworkClient::Backend() {
    AdNetworkBackend* backend = AdNetworkSlot();
    if (!backend) throw std::runtime_error("the ad network client is not available");
    return *backend;
}

}  // namespace curbside
