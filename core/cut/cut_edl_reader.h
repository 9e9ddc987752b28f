#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The reading rules of the agent's cut list `cut/edl.json`, the one reader
// that both the AI cut and the cut import use.
namespace AICutImport {

// One accepted range, in seconds, after it was moved into its clip.
struct Seg {
    std::string clip;
    double sourceStart = 0;
    double sourceEnd = 0;
    std::optional<double> targetStart;
    std::optional<std::string> beat;
    double agentDuration = 0; // the length as written, before any move
    std::optional<double> agentTargetStart;
    friend bool operator==(const Seg&, const Seg&) = default;
};

struct EDLReading {
    std::vector<Seg> segments;
    std::vector<std::string> skipped; // Thai notes, one per rejected range
};

// A clip's media length in seconds, when known.
using AssetDuration = std::function<std::optional<double>(const std::string& clip)>;

// None when the bytes are absent, not JSON, or hold neither an array nor an
// object with a `segments` array. Times are milliseconds: JSON numbers or
// decimal texts between spaces and tabs; anything not finite is unreadable,
// and so is a range whose length is not finite. Ranges of 30 ms or less are
// skipped; a range outside its clip is moved inside (keeping its length
// where it can) and logged.
std::optional<EDLReading> readEDL(std::optional<std::string_view> bytes, const AssetDuration& assetDuration = {});

} // namespace AICutImport
} // namespace rediv
