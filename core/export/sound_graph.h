#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "base/uuid.h"
#include "export/export_records.h"

namespace rediv {
struct TimelineDocument;
class ForwardMusicSource;
} // namespace rediv

namespace rediv::FFmpegExport {

// The sound side of an export: one lane per heard track (trimmed, retimed,
// faded, placed, mixed and shaped by its gain envelope), each ending in its
// own label ("l0", "l1", …). `input` gives a file's input number.
SoundGraph soundGraph(const TimelineDocument& document, const std::optional<UUID>& mainID, double total,
                      const std::set<std::string>& silent, const std::set<std::string>& missing,
                      const std::function<int(const std::string&)>& input, const ForwardMusicSource& forward);

// A track's duck level in decibels as a linear gain (0 at −59.9999 dB and below).
double duckGain(double dB);

} // namespace rediv::FFmpegExport
