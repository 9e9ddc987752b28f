#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;
struct VideoEffect;
struct SoundEffect;
struct MusicBed;
class SourceTranscripts;

namespace EditCommandBrief {

// The Thai brief of a timeline that an agent reads before it answers an edit
// instruction: times in whole milliseconds, shots numbered [n] from 1 over
// every main-track segment, items ending in their layer tag. Pure; lines
// joined by LF without a final one. `sourceDurations` is keyed by URL text;
// `projectClips` are URL texts.
std::string text(const TimelineDocument& doc, const std::vector<SoundEffect>& sounds,
                 const SourceTranscripts& transcripts, const std::map<std::string, double>& sourceDurations,
                 const std::vector<std::string>& projectClips, const std::vector<MusicBed>& music);

// The last path component without its extension ("file:///x/C0012.MP4" → "C0012").
std::string clipName(std::string_view url);

// Seconds as whole milliseconds, halves away from zero; NaN is 0 and values
// beyond 64 bits saturate.
std::int64_t milliseconds(double seconds);

} // namespace EditCommandBrief

// " · ความเร็วแบบhero (เฉลี่ย 1.5×)", " · ความเร็ว 2×", or empty.
std::string speedTag(const TimelineSegment& segment);
// " · ความเร็ว 1.5×" for an effect kind with a speed whose speed is not 1.
std::string effectSpeedTag(const VideoEffect& effect);
// " · ยาว 2500 ms", the role, " · id " and the id's first 8 characters.
std::string soundClipTag(const TimelineSegment& clip, const TimelineDocument& doc);

} // namespace rediv
