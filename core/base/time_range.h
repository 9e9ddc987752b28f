#pragma once

namespace rediv {

// A closed time range in seconds, lower first (upper >= lower).
struct TimeRange {
    double lower = 0;
    double upper = 0;

    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

} // namespace rediv
