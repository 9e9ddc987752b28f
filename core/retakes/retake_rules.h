#pragma once

#include <string_view>

namespace rediv {

// The thresholds and tests that link an earlier line's core text to a later
// one, as another take (`isRetake`) or as a stutter (`isStutter`). Lengths
// are Unicode scalars; neither test is symmetric.
struct RetakeRules {
    int minCoreScalars = 4;
    double prefixShare = 0.6;
    double runShare = 0.7;
    int runMinScalars = 6;
    double diceMin = 0.75;

    bool isRetake(std::string_view earlierCore, std::string_view laterCore) const;
    bool isStutter(std::string_view earlierCore, std::string_view laterCore) const;

    friend bool operator==(const RetakeRules&, const RetakeRules&) = default;
};

} // namespace rediv
