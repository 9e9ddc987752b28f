#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rediv {

// Double to integer without undefined behaviour: truncates toward zero,
// clamps to the integer's range, and gives 0 for NaN. Stored documents can
// hold any double (1e300, -inf), so every such conversion goes through here.
template <typename I> constexpr I saturatingCast(double value) {
    static_assert(std::numeric_limits<I>::is_signed && std::numeric_limits<I>::is_integer);
    if (std::isnan(value))
        return 0;
    constexpr double kLow = static_cast<double>(std::numeric_limits<I>::min());
    // 2^(bits-1) exactly; max() itself would round up to it as a double.
    constexpr double kHighExclusive = -kLow;
    if (value <= kLow)
        return std::numeric_limits<I>::min();
    if (value >= kHighExclusive)
        return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

// Rounded to the nearest integer (halves away from zero), then saturated.
template <typename I> I saturatingRound(double value) { return saturatingCast<I>(std::round(value)); }

// The time `delay` after `now` on `Clock`. A delay past half the clock's range
// (a stored 1e10 s, infinity) or NaN never comes: the latest time point. A
// delay of zero or less is `now`.
template <typename Clock>
typename Clock::time_point saturatingAfter(typename Clock::time_point now, std::chrono::duration<double> delay) {
    using TimePoint = typename Clock::time_point;
    const double seconds = delay.count();
    if (std::isnan(seconds))
        return TimePoint::max();
    if (!(seconds > 0))
        return now;
    const double room = std::chrono::duration<double>(TimePoint::max() - now).count();
    if (seconds >= room / 2)
        return TimePoint::max();
    return now + std::chrono::duration_cast<typename Clock::duration>(delay);
}

} // namespace rediv
