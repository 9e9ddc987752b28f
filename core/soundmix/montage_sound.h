#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "timeline/timeline_document.h"

namespace rediv {

// Fast montage bursts of the main track: runs of very short shots, at most
// half of which speak.
namespace MontageSound {

inline constexpr double burstMaxShot = 0.7;
inline constexpr std::size_t burstMinShots = 4;
inline constexpr double roomBelowVoiceLU = 20;

// Whether a known speech span of the shot's file lies inside the shot, both
// ends trimmed by 0.05 s; a file without spans never speaks.
bool speaks(const TimelineSegment& shot, const TimelineDocument& document);
// The bursts of the main track's playing shots, each in track order.
std::vector<std::vector<TimelineSegment>> bursts(const TimelineDocument& document);

// The next four need a main track that plays its own, unmuted sound.
// Playing, unmuted main shots whose analysed file holds no speech inside them.
std::vector<TimelineSegment> speechlessShots(const TimelineDocument& document);
// The speechless shots, then the unmuted burst shots of never-analysed files.
std::vector<TimelineSegment> roomShots(const TimelineDocument& document);
// The unmuted burst shots that speak: clipped word fragments.
std::vector<TimelineSegment> fragments(const TimelineDocument& document);
// Mutes the fragments; their number.
std::size_t silenceFragments(TimelineDocument& document);
// Lowers (never raises) main clips measured above −90 dB so their room sound
// sits 20 LU under the voice; the number of clips lowered.
std::size_t level(TimelineDocument& document, const std::map<UUID, double>& measured, double voiceLUFS);
// The file whose sound plays for a clip: its processed voice file when the
// document has one, else its source.
std::string playedFile(const TimelineSegment& clip, const TimelineDocument& document);
// Whole seconds of quiet intro before a song's body (interleaved stereo at
// `rate` frames a second), when it ends within 1…20 s; none for six seconds
// of sound or less.
std::optional<int> musicBodyStart(std::span<const float> samples, int rate = 48000);

} // namespace MontageSound

} // namespace rediv
