// SPDX-License-Identifier: MIT
// What the ad manager's files share: the two guards that keep a failure of
// the network client to one log line, the gates, and the handler binding.
#pragma once

#include <exception>
#include <string>
#include <typeinfo>

#include "ads/admob_manager.h"
#include "ads/ads_manager.h"
#include "platform/debug_log.h"
#include "platform/ref.h"

namespace curbside::admob {

// The guard of the full-screen operations: a failure is its message text alone.
template <class F>
inline void GuardMessage(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        DebugLog(e.what());
    } catch (...) {
        DebugLog("unknown failure");
    }
}

// The guard of the banner operations: the failure's kind, message and where it
// happened, on one line.
template <class F>
inline void GuardFull(const char* operation, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        DebugLog(ReadableTypeName(typeid(e)) + ": " + e.what() + " at AdmobManager." + operation);
    } catch (...) {
        DebugLog(std::string("unknown failure at AdmobManager.") + operation);
    }
}

// A failed load of a banner or of a rewarded video: both write this line.
inline void LogBannerFailed() { DebugLog(" admob HandleAdLoaded event failed Banner"); }

inline bool Gates() { return AdmobManager::IsInitiaized && AdsManager::IsValidSDK(); }

template <class Handle>
bool HasLoaded(const Handle& h) {
    return h && h.IsLoaded();
}

}  // namespace curbside::admob

namespace curbside {

// A handler that reaches this manager only while it still exists: the network
// may report on an ad after the manager's scene is gone.
template <class Data>
AdHandler<Data> AdmobManager::Bind(void (AdmobManager::*handler)(AdObject&, const Data&)) {
    Ref<AdmobManager> self(this);
    return [self, handler](AdObject& sender, const Data& data) {
        if (AdmobManager* m = self.TryGet()) (m->*handler)(sender, data);
    };
}

}  // namespace curbside
