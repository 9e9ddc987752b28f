#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/time_range.h"
#include "retakes/retake_records.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// Turns retake groups into ranges of source time to cut, per clip. Touches
// no document.
namespace RetakeCuts {

using RangesByClip = std::map<std::string, std::vector<TimeRange>>;

// Stretches whose sentences sit back to back on a fixed two-second grid
// (timings that cannot be trusted), per clip, sorted and merged.
RangesByClip gridSpans(const std::vector<RetakeTranscript>& transcripts);
// The ranges of the clear groups, never inside any clear group's keeper.
RangesByClip retakesByClip(const RetakeFindings& findings, const RangesByClip& unreliable = {});
bool isClearRetake(const RetakeGroup& group, const RangesByClip& unreliable = {});
// Sorted by start (stable); a range starting within `within` of the last
// one's end merges into it.
std::vector<TimeRange> join(std::vector<TimeRange> ranges, double within);
// What remains of `range` once every range of `remove` is taken out.
std::vector<TimeRange> subtract(const std::vector<TimeRange>& remove, TimeRange range);

} // namespace RetakeCuts
} // namespace rediv
