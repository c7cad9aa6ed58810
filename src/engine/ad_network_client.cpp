// The ad network facade over the backend installed in the current world.
#include <stdexcept>

#include "engine/world.h"
#include "platform/ad_network.h"

namespace curbside {
namespace {
struct InstalledAdNetwork {
    AdNetworkBackend* backend = nullptr;
};
AdNetworkBackend*& Slot() { return World::Current().Local<InstalledAdNetwork>().backend; }
}  // namespace

void AdNetworkClient::Install(AdNetworkBackend* backend) { Slot() = backend; }

AdNetworkBackend* AdNetworkClient::Installed() { return Slot(); }

AdNetworkBackend& AdNetworkClient::Backend() {
    AdNetworkBackend* backend = Slot();
    if (!backend) throw std::runtime_error("the ad network client is not available");
    return *backend;
}

}  // namespace curbside
