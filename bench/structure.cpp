// Time of the structure edits on the generated 10 000-item timeline: finding
// and replacing a word in one caption per main-track shot, and listing the
// source ranges the cut left out.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_timeline.h"
#include "timeline/timeline_document.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TimelineDocument withCaptions() {
    TimelineDocument d = bench::makeTimeline();
    for (const TimelineSegment& s : d.tracks[0].segments) {
        OverlayItem caption = OverlayItem::makeText("สวัสดีครับ วันนี้ราคา ๑๙๙ บาท Promo ครับ", s.timelineStart, s.duration);
        caption.kind = OverlayKind::caption;
        caption.wordTimes = std::vector<OverlayWordTime>{{"สวัสดีครับ", 0, 0.4}, {"วันนี้", 0.4, 0.7}, {"ราคา", 0.7, 1}};
        d.overlays.push_back(caption);
    }
    return d;
}

template <typename Step> void time(const char* name, Step step) {
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        step();
        total += seconds(std::chrono::steady_clock::now() - start);
    }
    std::printf("%s: %.1f ms\n", name, total / kRuns * 1000);
}

} // namespace

int main() {
    const TimelineDocument doc = withCaptions();
    std::size_t found = 0;
    time("findText of a Thai word in 2 500 captions", [&] { found = doc.findText("ครับ").size(); });
    time("replaceText of a Thai word in 2 500 captions", [&] {
        TimelineDocument copy = doc;
        copy.replaceText("ครับ", "ค่ะ");
    });
    std::size_t files = 0;
    time("droppedSourceRanges of 10 000 items", [&] { files = doc.droppedSourceRanges().size(); });
    std::printf("(%zu matches, %zu files with dropped ranges)\n", found, files);
    return 0;
}
