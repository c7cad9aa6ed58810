// SPDX-License-Identifier: MIT
// TimedRoutine: a C++20 coroutine that runs over several frames. Waits count
// scaled play time, so a time scale of 0 holds them. A routine belongs to the
// object of the behaviour that started it; deactivating or destroying that
// object destroys the routine, which is then never resumed.
//
//   TimedRoutine Splash::Run() {
//       co_await WaitForSeconds(2.5f);
//       SceneManager::LoadSceneAsync("MainMenu");
//   }
//   ... StartRoutine(Run());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace curbside {

// Suspends the routine for `seconds` of scaled play time (0: until the next frame).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
// Suspends the routine until the next frame.
struct WaitForNextFrame {};

// What the engine needs to know about a started routine; shared with handles.
struct RoutineState {
    bool done = false;
};

// A handle to a started routine: test whether it is running, or co_await it
// from another routine to wait until it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool Running() const { return state_ && !state_->done; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

class TimedRoutine {
public:
    enum class WaitKind { None, Seconds, NextFrame, Routine };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0;
        std::shared_ptr<RoutineState> waitFor;
        std::exception_ptr error;

        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            waitKind = WaitKind::Seconds;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForNextFrame) {
            waitKind = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(const RoutineHandle& h) {
            waitKind = WaitKind::Routine;
            waitFor = h.State();
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle_(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedRoutine& operator=(TimedRoutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    TimedRoutine(const TimedRoutine&) = delete;
    ~TimedRoutine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine frame over to the engine's scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

}  // namespace curbside
