// Time of one relink step after an edit of the main track: the generated
// timeline of 10 000 items after one cut, and a 3 600-piece background loop
// row (a music bed laid in one-second pieces) after a cut.
#include <chrono>
#include <cstdio>

#include "bench_timeline.h"
#include "overlays/overlay_relink.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A cut of one shot in the middle of the main track.
TimelineDocument cutOne(const TimelineDocument& before) {
    TimelineDocument edited = before;
    std::vector<TimelineSegment>& main = edited.tracks[0].segments;
    main[main.size() / 2].state = SegmentState::ignored;
    edited.relayout();
    return edited;
}

TimelineDocument loopRow() {
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    for (int i = 0; i < 360; ++i) {
        TimelineSegment s;
        s.sourceURL = "file:///home/user/Videos/clips/shot-" + std::to_string(i % 40) + ".mp4";
        s.sourceStart = i * 0.5;
        s.duration = 10;
        main.segments.push_back(s);
    }
    d.tracks.push_back(main);
    TimelineTrack loop;
    loop.kind = TrackKind::backgroundVideo;
    for (int i = 0; i < 3600; ++i) {
        TimelineSegment s;
        s.sourceURL = "file:///home/user/Videos/loops/rain.mp4";
        s.duration = 1;
        s.timelineStart = i;
        loop.segments.push_back(s);
    }
    d.tracks.push_back(loop);
    d.relayout();
    return d;
}

void time(const char* name, const TimelineDocument& before) {
    const TimelineDocument edited = cutOne(before);
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        TimelineDocument doc = edited;
        const auto start = std::chrono::steady_clock::now();
        relinkOverlays(doc, before);
        total += seconds(std::chrono::steady_clock::now() - start);
    }
    std::printf("%s: %.1f ms a relink\n", name, total / kRuns * 1000);
}

} // namespace

int main() {
    time("relink of 10 000 items after a cut", bench::makeTimeline());
    time("relink of a 3 600-piece loop row after a cut", loopRow());
    return 0;
}
