// Variant enrichment speed: the main edit is the generated 10 000-item
// timeline with a title on every main shot; the variant plays 60 of its
// shots. Prints the wall and processor time of one `enrich` and what it carried.
#include <cstdio>

#include "bench_clock.h"
#include "bench_timeline.h"
#include "recipes/variant_enrich.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;
constexpr std::size_t kPicks = 60;

TimelineDocument variantOf(const TimelineDocument& main) {
    TimelineTrack track;
    track.kind = TrackKind::primaryVideo;
    track.isMagnetic = true;
    const std::vector<TimelineSegment>& shots = main.tracks[0].segments;
    for (std::size_t i = 0; i < kPicks; ++i) {
        TimelineSegment pick = shots[(i * 41) % shots.size()];
        pick.id = UUID::random();
        pick.keyframes.clear();
        track.segments.push_back(std::move(pick));
    }
    TimelineDocument variant;
    variant.tracks.push_back(std::move(track));
    variant.relayout();
    return variant;
}

} // namespace

int main() {
    TimelineDocument main = bench::makeTimeline();
    for (const TimelineSegment& shot : main.tracks[0].segments)
        main.overlays.push_back(OverlayItem::makeText("หัวข้อ", shot.timelineStart + 0.2, 1));
    const TimelineDocument variant = variantOf(main);
    bench::Span total;
    VariantEnrich::Report report;
    for (int run = 0; run < kRuns; ++run) {
        TimelineDocument copy = variant;
        const bench::Stamp start = bench::Stamp::now();
        report = VariantEnrich::enrich(copy, main);
        total += bench::between(start, bench::Stamp::now());
    }
    std::printf("enrich (%zu main items, %zu overlays, %zu picks): %.1f ms wall, %.1f ms cpu per run\n",
                static_cast<std::size_t>(bench::kTimelineItems), main.overlays.size(), kPicks,
                total.wall / kRuns * 1000, total.cpu / kRuns * 1000);
    std::printf("carried: %s\n", report.summary().c_str());
    return 0;
}
