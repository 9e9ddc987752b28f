#include "soundmix/montage_sound.h"

#include <algorithm>

#include "base/url.h"

namespace rediv::MontageSound {

bool speaks(const TimelineSegment& shot, const TimelineDocument& document) {
    auto spans = document.speechSpans.find(URL{shot.sourceURL}.path());
    if (spans == document.speechSpans.end())
        return false;
    const double start = shot.sourceStart;
    const double consumed = shot.sourceConsumed();
    return std::any_of(spans->second.begin(), spans->second.end(), [&](const SpeechSpan& span) {
        return span.end > start + 0.05 && span.start < start + consumed - 0.05;
    });
}

std::vector<std::vector<TimelineSegment>> bursts(const TimelineDocument& document) {
    std::vector<std::vector<TimelineSegment>> found;
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return found;
    std::vector<TimelineSegment> run;
    auto close = [&] {
        if (run.size() >= burstMinShots) {
            std::size_t speaking = static_cast<std::size_t>(std::count_if(
                run.begin(), run.end(), [&](const TimelineSegment& shot) { return speaks(shot, document); }));
            if (run.size() >= 2 * speaking)
                found.push_back(run);
        }
        run.clear();
    };
    for (const TimelineSegment& shot : document.tracks[*main].segments) {
        if (!shot.isActive())
            continue;
        if (shot.duration <= burstMaxShot)
            run.push_back(shot);
        else
            close();
    }
    close();
    return found;
}

} // namespace rediv::MontageSound
