// Shot time conversions of a 500-shot main track where every shot carries a
// speed ramp: 40 source-time and 40 clip-time conversions a shot, first with
// an empty time-map cache (each shot's map is built on its first use), then
// with the maps cached. Prints the time of each pass.
#include <cstdio>
#include <random>

#include "bench_clock.h"
#include "timeline/timeline_document.h"

using namespace rediv;

namespace {

constexpr int kShots = 500;
constexpr int kLookups = 40;
constexpr int kRuns = 5;

TimelineDocument rampedDocument() {
    std::mt19937 random(500);
    std::uniform_real_distribution<double> length(0.8, 6);
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    for (int i = 0; i < kShots; ++i) {
        TimelineSegment shot;
        shot.sourceURL = "file:///clips/" + std::to_string(i % 20) + ".mov";
        shot.sourceStart = i * 3.0;
        shot.duration = length(random);
        shot.applySpeedCurve(SpeedCurvePresets::curve(SpeedCurvePresets::standard[i % 6]));
        main.segments.push_back(shot);
    }
    d.tracks.push_back(main);
    d.relayout();
    return d;
}

// Converts through every shot; the sum keeps the work from being optimised away.
double convertAll(const TimelineDocument& d) {
    double sum = 0;
    for (const TimelineSegment& shot : d.tracks[0].segments) {
        for (int k = 0; k <= kLookups; ++k) {
            const double clip = shot.duration * k / kLookups;
            const double source = shot.sourceTimeAtClipTime(clip);
            sum += shot.timelineTimeForSource(source);
        }
    }
    return sum;
}

} // namespace

int main() {
    const TimelineDocument document = rampedDocument();
    bench::Span cold;
    bench::Span warm;
    double check = 0;
    for (int run = 0; run < kRuns; ++run) {
        SegmentTimeMap::clearCache();
        const bench::Stamp start = bench::Stamp::now();
        check += convertAll(document);
        const bench::Stamp built = bench::Stamp::now();
        check += convertAll(document);
        const bench::Stamp cached = bench::Stamp::now();
        cold += bench::between(start, built);
        warm += bench::between(built, cached);
    }
    const double conversions = 2.0 * kShots * (kLookups + 1);
    std::printf("picture moves: %d ramped shots, %.0f conversions a pass (check %.3f)\n", kShots, conversions, check);
    std::printf("  cold maps:   %8.2f ms wall  %8.2f ms cpu a pass\n", cold.wall / kRuns * 1e3, cold.cpu / kRuns * 1e3);
    std::printf("  cached maps: %8.2f ms wall  %8.2f ms cpu a pass  (%.2f us a conversion)\n", warm.wall / kRuns * 1e3,
                warm.cpu / kRuns * 1e3, warm.wall / kRuns / conversions * 1e6);
    return 0;
}
