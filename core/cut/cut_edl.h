#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/cut_edl_reader.h"
#include "timeline/segment_time_map.h"

namespace rediv {

// The agent's cut: ranges of the source clips laid back to back on the cut's
// timeline. `cut/edl.json` is read by the rules of `AICutImport::readEDL`.
namespace CutEDL {

struct Segment {
    std::string clip;
    double sourceStart = 0; // seconds in the source clip
    double sourceEnd = 0;
    double targetStart = 0; // seconds on the cut's timeline
    std::optional<SegmentTimeMap> timeMap; // a speed-ramped range; none plays at normal speed

    double duration() const { return sourceEnd - sourceStart; }
    double targetEnd() const;
    // A source time on the cut's timeline, extrapolated outside the range.
    double target(double sourceTime) const;

    friend bool operator==(const Segment&, const Segment&) = default;
};

// Ordered by target start when every range has one, else file order; only
// clips in `knownClips` (when given) are kept. Fails with the read error, or
// with "cut/edl.json ไม่มี segments" / "cut/edl.json ไม่มีช่วงที่ใช้ได้".
Result<std::vector<Segment>> load(const std::filesystem::path& file,
                                  const std::optional<std::set<std::string>>& knownClips = std::nullopt,
                                  const AICutImport::AssetDuration& assetDuration = {});
// The same from bytes already read.
Result<std::vector<Segment>> fromBytes(std::string_view bytes,
                                       const std::optional<std::set<std::string>>& knownClips = std::nullopt,
                                       const AICutImport::AssetDuration& assetDuration = {});

// The assembly file: {"segments": [...]} with whole milliseconds (half away
// from zero), keys in a fixed order, pretty, written atomically.
Result<void> writeAssembly(const std::vector<Segment>& segments, const std::filesystem::path& file);

} // namespace CutEDL
} // namespace rediv
