// Automatic title placement over a generated timeline: 300 titles and text
// stickers over 600 captions, with a probe that answers three zones (mouth,
// face, subject) for every frame. Prints the time per run of `place`.
#include <chrono>
#include <cstdio>
#include <string>

#include "looks/overlay_placing.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_document.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;
constexpr int kTitles = 300;
constexpr int kCaptions = 600;

TimelineDocument makeDocument() {
    TimelineDocument d = TimelineDocument::fromClips({{"file:///footage/long.mov", true, 600.0}}, {1080, 1920});
    for (int i = 0; i < kCaptions; ++i) {
        OverlayItem caption = OverlayItem::makeText("ซับบรรทัดที่ " + std::to_string(i) + " พูดเรื่องราคา", i * 1.0, 1.0);
        caption.kind = OverlayKind::caption;
        caption.centerX = 0.5;
        caption.centerY = 0.25;
        caption.widthPct = 0.8;
        d.overlays.push_back(caption);
    }
    for (int i = 0; i < kTitles; ++i) {
        OverlayItem title = OverlayItem::makeText(i % 3 == 0 ? "🔥" : "ลดราคาพิเศษ|วันนี้ " + std::to_string(i), i * 2.0, 3.0);
        title.titleStyle = i % 3 == 0 ? TitleStyle::plain : TitleStyle::box;
        if (i % 3 == 0)
            title.label = "สติกเกอร์ " + std::to_string(i);
        title.widthPct = i % 3 == 0 ? 0.12 : 0.7 + (i % 5) * 0.1;
        title.centerX = 0.5;
        title.centerY = 0.45 + (i % 4) * 0.1;
        d.overlays.push_back(title);
    }
    return d;
}

ZoneProbe threeZones() {
    return [](const std::vector<double>& times, std::stop_token) {
        TimedZones answer;
        for (double t : times)
            answer[t] = {{{0.42, 0.55, 0.16, 0.06}, OverlayPlacement::ZoneKind::mouth},
                         {{0.3, 0.5, 0.4, 0.3}, OverlayPlacement::ZoneKind::face},
                         {{0.2, 0.1, 0.3, 0.3}, OverlayPlacement::ZoneKind::subject}};
        return answer;
    };
}

} // namespace

int main() {
    const TimelineDocument original = makeDocument();
    const ZoneProbe probe = threeZones();
    double total = 0;
    OverlayPlacement::Report report;
    for (int run = 0; run < kRuns; ++run) {
        TimelineDocument document = original;
        const auto started = std::chrono::steady_clock::now();
        report = OverlayPlacement::place(document, std::nullopt, probe);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    std::printf("place: %d titles and stickers over %d captions: %.1f ms per run (%s)\n", kTitles, kCaptions,
                1000 * total / kRuns, report.summary().c_str());
    return 0;
}
