#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/time_range.h"

namespace rediv {

struct TimelineDocument;

// A measured sound report of a timeline: the whole mix, each sound lane solo,
// and per main-track shot the speech, what lies under it and the peak.
// Renders are interleaved stereo 32-bit floats at 48 kHz from timeline 0 s.
struct SoundReport {
    enum class Engine { preview, ffmpeg };
    // The group mix a lane feeds.
    enum class Group { speech, room, music, none };

    struct LanePlan {
        std::size_t track = 0; // index into the document's tracks
        std::string role;      // Thai
        Group group = Group::none;
        friend bool operator==(const LanePlan&, const LanePlan&) = default;
    };

    struct Lane {
        std::string name;
        std::string role;
        double volumeDB = 0;
        bool muted = false;
        bool ducked = false;
        std::optional<double> duckDB;
        double lufs = 0;
        friend bool operator==(const Lane&, const Lane&) = default;
    };

    struct Shot {
        std::int64_t number = 0; // 1-based place in the main track, skipped shots counted
        double start = 0;
        double end = 0;
        std::string label;
        double speechLUFS = 0;
        double speechHighDB = 0; // p90 of the speech's 100 ms levels
        double floorDB = 0;      // p10 of the same
        std::optional<double> ambienceLUFS;
        std::optional<double> musicLUFS;
        double peakDB = 0;
        std::int64_t speakers = 0;

        double gapDB() const { return speechHighDB - floorDB; }
        friend bool operator==(const Shot&, const Shot&) = default;
    };

    double mixLUFS = 0;
    double mixPeakDB = 0;
    std::vector<Lane> lanes;
    std::vector<Shot> shots;
    std::vector<TimeRange> silences; // stretches of at least 1.5 s without speech
    Engine engine = Engine::preview;

    friend bool operator==(const SoundReport&, const SoundReport&) = default;

    // The tracks that are sound lanes, their Thai role and group, in track order.
    static std::vector<LanePlan> lanePlan(const TimelineDocument& document);
    // One lane from its plan and its solo render; `plan.track` must index a track of `document`.
    static Lane lane(const LanePlan& plan, const TimelineDocument& document, std::span<const float> pcm);
    // Measures the renders; a group render is read only when its flag says it exists.
    static SoundReport assemble(const TimelineDocument& document, std::span<const float> all, std::vector<Lane> lanes,
                                std::span<const float> speech, std::span<const float> room,
                                std::span<const float> music, bool hasRoom, bool hasMusic);

    // The report for programs and agents, with the export's loudness target.
    JSONValue json(double targetLUFS) const;
    // The Thai report, lines joined by "\n" with none at the end; the target
    // is printed as a whole number (a non-finite one as 0).
    std::string text(double targetLUFS) const;
};

} // namespace rediv
