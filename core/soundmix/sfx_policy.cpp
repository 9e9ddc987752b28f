#include "soundmix/sfx_policy.h"

#include <algorithm>
#include <cmath>

#include "picture/short_form_rules.h"
#include "soundmix/sfx_cues.h"
#include "timeline/file_names.h"

namespace rediv::SFXPolicy {

namespace {

// A distance exactly one gap away is allowed.
constexpr double kGapSlack = 0.0001;

} // namespace

double playedSeconds(SoundCategory category) { return category == SoundCategory::riser ? maxRiser : maxOneShot; }

Shape shape(double fileSeconds, SoundCategory category, std::optional<double> accentLevel, double voiceLUFS,
            std::optional<double> asked) {
    const double longest = playedSeconds(category);
    Shape result;
    result.duration = fileSeconds < longest ? fileSeconds : longest;
    result.fadeIn = std::min(result.duration / 4, fadeIn);
    result.fadeOut = fileSeconds > longest + 0.01 ? fadeOut : std::min(result.duration / 4, 0.075);

    double ceiling = unmeasuredCeiling;
    if (accentLevel && *accentLevel > quietAccentDB) {
        // The effect's loudest moment lands at the category's accent level
        // beside the voice (the one table of offsets the short-form rules hold).
        const double matching =
            std::pow(10.0, (ShortFormRules::accentTarget(category, voiceLUFS) - *accentLevel) / 20.0);
        if (!std::isnan(matching))
            ceiling = std::min(matching, maxGain);
    }
    const double wanted = asked && !std::isnan(*asked) ? std::max(minGain, *asked) : (asked ? minGain : ceiling);
    result.volume = std::min(ceiling, wanted);
    return result;
}

std::vector<Placed> existing(const TimelineDocument& document) {
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        if (!document.isEffectLane(i))
            continue;
        for (const TimelineSegment& clip : document.tracks[i].segments) {
            if (!clip.isActive())
                continue;
            SoundCategory category = guessSoundCategory(clip.label);
            if (category == SoundCategory::other)
                category = guessSoundCategory(stemOf(clip.sourceURL));
            placed.push_back({clip.timelineStart, category});
        }
    }
    return placed;
}

std::vector<double> events(const TimelineDocument& document) {
    std::vector<double> times;
    for (const OverlayItem& item : document.placedOverlays()) {
        if (item.kind == OverlayKind::text)
            times.push_back(item.start);
    }
    if (std::optional<std::size_t> main = document.primaryIndex()) {
        const std::vector<TimelineSegment> shots = document.tracks[*main].activeSegments();
        for (std::size_t i = 0; i + 1 < shots.size(); ++i)
            times.push_back(shots[i].timelineEnd());
    }
    // NaN sorts last, so a broken time cannot break the ordering.
    std::stable_sort(times.begin(), times.end(),
                     [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    return times;
}

double snap(double time, const std::vector<double>& events, SoundCategory category) {
    if (category == SoundCategory::whoosh || category == SoundCategory::riser || events.empty())
        return time;
    const double* nearest = nullptr;
    for (const double& event : events) {
        if (nearest == nullptr || std::fabs(event - time) < std::fabs(*nearest - time))
            nearest = &event;
    }
    return std::fabs(*nearest - time) <= snapWindow ? *nearest : time;
}

bool crowded(double time, SoundCategory category, const std::vector<Placed>& among) {
    std::vector<double> starts;
    starts.reserve(among.size());
    for (const Placed& p : among)
        starts.push_back(p.start);
    if (SFXCues::overfull(time, starts))
        return true;
    const double sameGap = ShortFormRules::minGap(category) - kGapSlack;
    for (const Placed& p : among) {
        const double distance = std::fabs(p.start - time);
        if (distance < SFXCues::anyGap - kGapSlack)
            return true;
        if (p.category == category && distance < sameGap)
            return true;
    }
    return false;
}

} // namespace rediv::SFXPolicy
