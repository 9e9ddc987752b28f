#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/dev_log.h"
#include "platform/process_spec.h"

namespace rediv {

// The app's own core proves it is alive: about every 2 seconds, while the
// shared task pool answers a probe within 2 seconds, one heartbeat line goes to
// standard error. While the pool is stuck no beat is written, and the start and
// end of the stall go to the developer log.
namespace CoreHeartbeat {

inline constexpr double interval = 2.0;
inline constexpr std::string_view line = "{\"type\":\"heartbeat\"}\n";

// Starts the beating thread once per process, only when DIZEZOV_APP_CORE is
// exactly "1" in `environment`.
void startIfAppCore(const EnvironmentMap& environment);
void startIfAppCore();

// The watch loop's state and its outside world; `pass()` is one round.
struct Watch {
    std::function<bool(std::chrono::duration<double>)> probe; // the pool answered in time
    std::function<void()> beat;
    std::function<void(DevLog::Level, std::string_view, std::string)> log;
    std::function<void(std::chrono::duration<double>)> sleep;
    std::function<std::chrono::steady_clock::time_point()> now;

    bool healthy = true;
    std::optional<std::chrono::steady_clock::time_point> stallStart;

    void pass();
};

} // namespace CoreHeartbeat

} // namespace rediv
