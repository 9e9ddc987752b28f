#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "timeline/sound_records.h"

namespace rediv {

// Where people speak inside source files: from a clip's word transcript in the
// project, else (for the files the caller allows) from its sound levels.
namespace SpeechSpanFinder {

inline constexpr double charCap = 0.3; // longest span of one character unit
inline constexpr double wordCap = 1.5; // longest span of one word unit
inline constexpr double join = 0.25;   // transcript spans this close become one

// Spans per handled source (keyed by the source's path), each sorted by
// start. `takes` holds the source paths that may fall back to their levels
// (ffmpeg, run once per such file). Never fails.
SpeechSpans load(const std::optional<std::filesystem::path>& projectDir,
                 const std::vector<std::filesystem::path>& sources, const std::set<std::string>& takes);
// The spans of one transcript file; nothing when it cannot be read or decoded.
std::optional<std::vector<SpeechSpan>> fromTranscript(const std::filesystem::path& file);
// The same for transcript text already read.
std::optional<std::vector<SpeechSpan>> fromTranscriptText(std::string_view text);
// Windows louder than the noise floor + 12 dB (never under −50 dB), joined
// over 0.3 s gaps; spans under 0.15 s are dropped.
std::vector<SpeechSpan> fromLevels(const std::vector<double>& levels, double step);
// Sorted by start (equal starts keep their order); a span at most `gap`
// after the last one extends it.
std::vector<SpeechSpan> joined(std::vector<SpeechSpan> spans, double gap);

} // namespace SpeechSpanFinder

} // namespace rediv
