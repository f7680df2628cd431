// Process globals set by a test and put back when the test ends, also when an
// assertion ends it early:
//
//   ScopedGlobal receiver(Gp_Receiver, &myReceiver);
//   ScopeExit unwire([] { LINEPOWER_SetOnLinePowerSource(nullptr); });
#pragma once

#include <atomic>
#include <functional>
#include <utility>

template <typename T>
struct ScopedGlobalValue {
    using type = T;
};
template <typename T>
struct ScopedGlobalValue<std::atomic<T>> {
    using type = T;
};

// Sets global to value; the destructor restores the value it had before.
template <typename T>
class ScopedGlobal {
public:
    using Value = typename ScopedGlobalValue<T>::type;
    ScopedGlobal(T& global, Value value) : global_(global), saved_(global) { global_ = std::move(value); }
    ~ScopedGlobal() { global_ = saved_; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T& global_;
    Value saved_;
};

// Runs an action when the scope ends.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> action_;
};
