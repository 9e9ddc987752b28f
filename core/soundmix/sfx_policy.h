#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "soundmix/sound_category.h"
#include "timeline/timeline_document.h"

namespace rediv {

// How sound effects play on the timeline: the played length, fades and level
// of one effect against the voice, and the spacing and snapping rules that
// keep effects from crowding each other.
namespace SFXPolicy {

// How one effect plays; its values become the clip's fields, never stored as such.
struct Shape {
    double duration = 0; // seconds of the file played, from its start
    double fadeIn = 0;
    double fadeOut = 0;
    double volume = 1; // linear gain, 1 = the file as recorded
    friend bool operator==(const Shape&, const Shape&) = default;
};

// An effect already on the timeline (or already chosen in a batch).
struct Placed {
    double start = 0;
    SoundCategory category = SoundCategory::other;
    friend bool operator==(const Placed&, const Placed&) = default;
};

inline constexpr double fadeIn = 0.0;   // ceiling of the fade-in: effects start at full level
inline constexpr double fadeOut = 0.15; // fade-out of a file cut short
inline constexpr double maxOneShot = 1.4;
inline constexpr double maxRiser = 2.6;
inline constexpr double minGain = 0.3;  // floor of a requested volume
inline constexpr double maxGain = 4.0;  // ceiling of a measured gain
inline constexpr double snapWindow = 0.2;
inline constexpr double voiceMeasureSeconds = 120;
// The ceiling when the file's level is unknown or below this.
inline constexpr double unmeasuredCeiling = 0.6;
inline constexpr double quietAccentDB = -70;

// 2.6 s for a riser, 1.4 s for every other category.
double playedSeconds(SoundCategory category);
// The played length, fades and volume of an effect file. A measured level
// matches the effect to the voice (capped at 4×); an unknown level caps at
// 0.6. A requested volume is held within 0.3 and that ceiling.
Shape shape(double fileSeconds, SoundCategory category, std::optional<double> accentLevel, double voiceLUFS = -14.0,
            std::optional<double> asked = std::nullopt);

// The loudest 50 ms of the file's played length in dB, or nothing when the
// file is silent or unreadable. Measured once per file and length for the
// process's life (a cancelled measurement is not remembered).
std::optional<double> accentLevel(const std::filesystem::path& file, std::optional<SoundCategory> category,
                                  std::stop_token stop = {});
// The loudness of the document's speech in LUFS, mixed through the meter's
// timeline mixer (at most 120 s); `target` when the voice already plays from
// processed files, nothing speaks, no mixer is installed or the voice is
// quieter than −70 LUFS. The last answer is remembered.
double measuredVoiceLUFS(const TimelineDocument& document, double target);
// A copy holding only the visible, unmuted tracks that carry speech, without
// overlays and effects.
TimelineDocument speechOnly(const TimelineDocument& document);
// The tracks with every clip's picture-only settings blanked, so picture
// edits do not count as a change of the sound.
std::vector<TimelineTrack> soundKey(std::vector<TimelineTrack> tracks);

// Spacing and snapping.
// The playing effects of the effect lanes, in track and clip order; the
// category from the label, else from the file name.
std::vector<Placed> existing(const TimelineDocument& document);
// Title starts and the main track's cut points, ascending.
std::vector<double> events(const TimelineDocument& document);
// The nearest event within 0.2 s (the first of two equally near); whooshes
// and risers are never moved.
double snap(double time, const std::vector<double>& events, SoundCategory category = SoundCategory::pop);
// Too many effects within ten seconds, another effect closer than 0.6 s, or
// one of the same category closer than that category's gap.
bool crowded(double time, SoundCategory category, const std::vector<Placed>& among);

} // namespace SFXPolicy

} // namespace rediv
