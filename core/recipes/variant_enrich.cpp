#include "recipes/variant_enrich.h"

#include <algorithm>
#include <cmath>

#include "base/url.h"
#include "layers/layer_rows.h"
#include "layers/row_placement.h"
#include "overlays/main_followers.h"
#include "timeline/timeline_document.h"

namespace rediv::VariantEnrich {
namespace {

// The copies move only their start and are cut at the variant's end; these
// leads keep a sliver of a title or a clip from landing on the last frame.
constexpr double kOverlayLead = 0.05;
constexpr double kClipLead = 0.02;

// A file URL text of a path, or the text's own file URL standardised.
std::string standardFileURL(std::string_view text) {
    if (std::optional<URL> url = URL::parse(text); url && url->scheme() == "file")
        return URL::fileURL(url->path()).absoluteString;
    return URL::fileURL(text).absoluteString;
}

void addPart(std::string& out, std::int64_t count, std::string_view head, std::string_view tail = "") {
    if (count <= 0)
        return;
    if (!out.empty())
        out += " · ";
    out += std::string(head) + std::to_string(count) + std::string(tail);
}

void copyOverlays(TimelineDocument& variant, const TimelineDocument& main, double end, Report& report) {
    for (const OverlayItem& item : main.overlays) {
        if (item.kind == OverlayKind::caption || item.isCutAway())
            continue;
        double start = item.start;
        if (item.linkedToMain) {
            std::optional<double> mapped = map(item.start, main, variant);
            if (!mapped)
                continue;
            start = *mapped;
        }
        if (!(start < end - kOverlayLead))
            continue;
        OverlayItem copy = item;
        copy.id = UUID::random();
        copy.start = start;
        copy.duration = std::min(end - start, item.duration);
        copy.cutAway.reset();
        copy.trackID.reset();
        variant.overlays.push_back(std::move(copy));
        if (item.kind == OverlayKind::text)
            ++report.titles;
        else
            ++report.stickersAndImages;
    }
}

void copyEffects(TimelineDocument& variant, const TimelineDocument& main, double end, Report& report) {
    for (const VideoEffect& effect : main.effects) {
        if (effect.isCutAway())
            continue;
        std::optional<double> start = map(effect.start, main, variant);
        if (!start || !(*start < end - kClipLead))
            continue;
        VideoEffect copy = effect;
        copy.id = UUID::random();
        copy.start = *start;
        copy.duration = std::min(end - *start, effect.duration);
        copy.cutAway.reset();
        copy.trackID.reset();
        variant.effects.push_back(std::move(copy));
        ++report.effects;
    }
}

// One clip of a main lane as the variant gets it, or none.
std::optional<TimelineSegment> copiedClip(const TimelineSegment& segment, const TimelineDocument& main,
                                          const MainFollowers& followers, const TimelineDocument& variant,
                                          double end) {
    TimelineSegment piece = segment;
    std::optional<PictureTrim> trim;
    if (segment.pictureTrim && segment.pictureTrim->matches(segment))
        trim = segment.pictureTrim;
    if (trim) {
        piece.duration = trim->duration;
        piece.speed = trim->speed;
        piece.speedCurve = trim->speedCurve;
        if (trim->parkedFrom)
            piece.state = *trim->parkedFrom;
    }
    piece.pictureTrim.reset();
    if (piece.state == SegmentState::ignored)
        return std::nullopt;
    double at = piece.timelineStart;
    if (segment.isFromFootage() || (!segment.isVoiceOver() && followers.follows(segment.id))) {
        std::optional<double> mapped = map(piece.timelineStart, main, variant);
        if (!mapped)
            return std::nullopt;
        at = *mapped;
    }
    if (!(at < end - kClipLead))
        return std::nullopt;
    TimelineSegment copy = piece;
    copy.id = UUID::random();
    copy.timelineStart = at;
    double room = end - at;
    if (trim && trim->duration > room) {
        if (trim->speedCurve) {
            TimelineSegment part = piece.retimedPart(0, room);
            copy.speedCurve = part.speedCurve;
            copy.speed = part.speed;
        } else {
            copy.speed = trim->speed;
            copy.speedCurve.reset();
        }
        copy.duration = room;
        if (trim->fadeOut) {
            copy.audioFadeOut = room >= trim->duration - 0.001 ? *trim->fadeOut
                                                               : std::max(*trim->fadeOut, std::min(0.15 * room, 1.5));
        }
    } else {
        copy.duration = std::min(room, piece.duration);
    }
    return copy;
}

void copyLanes(TimelineDocument& variant, const TimelineDocument& main, double end, Report& report) {
    const MainFollowers followers(main);
    for (const TimelineTrack& track : main.tracks) {
        const bool insert = track.kind == TrackKind::overlayVideo;
        if (!insert && track.kind != TrackKind::audio)
            continue;
        std::vector<TimelineSegment> kept;
        for (const TimelineSegment& segment : track.segments) {
            if (std::optional<TimelineSegment> copy = copiedClip(segment, main, followers, variant, end))
                kept.push_back(std::move(*copy));
        }
        if (kept.empty() || (insert && track.isItemRow))
            continue;
        TimelineTrack lane = track;
        lane.id = UUID::random();
        const auto count = static_cast<std::int64_t>(kept.size());
        lane.segments = std::move(kept);
        if (insert) {
            std::size_t at = std::min(newClipLaneIndex(variant), variant.tracks.size());
            variant.tracks.insert(variant.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(lane));
            report.broll += count;
        } else {
            variant.tracks.push_back(std::move(lane));
            report.sounds += count;
        }
    }
}

} // namespace

std::string Report::summary() const {
    std::string out;
    addPart(out, titles, "ไตเติล ");
    addPart(out, stickersAndImages, "ตัวหนังสือ/สติกเกอร์ ");
    addPart(out, effects, "เอฟเฟกต์ ");
    addPart(out, sounds, "เสียงประกอบ ");
    addPart(out, broll, "ภาพแทรก ");
    addPart(out, voiceClips, "เสียงพูดที่ปรับแล้ว ", " คลิป");
    addPart(out, colors, "สีของช็อต ", " ช็อต");
    return out.empty() ? "ไม่มีอะไรตรงช่วงที่คลิปนี้ใช้" : out;
}

std::optional<SourceTime> source(double t, const TimelineDocument& doc) {
    std::optional<std::size_t> primary = doc.primaryIndex();
    if (!primary)
        return std::nullopt;
    for (const TimelineSegment& segment : doc.tracks[*primary].segments) {
        if (!segment.isActive())
            continue;
        if (segment.timelineStart - 0.001 <= t && t < segment.timelineStart + segment.duration)
            return SourceTime{segment.sourceURL, segment.sourceTimeAtClipTime(t - segment.timelineStart)};
    }
    return std::nullopt;
}

std::optional<double> map(double t, const TimelineDocument& main, const TimelineDocument& variant) {
    std::optional<SourceTime> shown = source(t, main);
    std::optional<std::size_t> primary = variant.primaryIndex();
    if (!shown || !primary)
        return std::nullopt;
    for (const TimelineSegment& segment : variant.tracks[*primary].segments) {
        if (!segment.isActive() || segment.sourceURL != shown->url)
            continue;
        if (segment.sourceStart - 0.001 <= shown->time && shown->time < segment.sourceEnd())
            return segment.timelineStart + segment.clipTimeAtSourceTime(shown->time);
    }
    return std::nullopt;
}

Report enrich(TimelineDocument& variant, const TimelineDocument& main) {
    Report report;
    const double end = variant.duration();
    if (!(end > 0))
        return report;
    for (const auto& [clip, voice] : main.voiceAudio) {
        if (variant.voiceAudio.emplace(clip, voice).second)
            ++report.voiceClips;
    }
    copyOverlays(variant, main, end, report);
    copyEffects(variant, main, end, report);
    variant.effectsHidden = main.effectsHidden;
    copyLanes(variant, main, end, report);
    report.colors = carryColors(variant, main);
    (void)assignUnplacedItems(variant);
    return report;
}

std::int64_t carryColors(TimelineDocument& variant, const TimelineDocument& main) {
    std::optional<std::size_t> vi = variant.primaryIndex();
    std::optional<std::size_t> mi = main.primaryIndex();
    if (!vi || !mi)
        return 0;
    std::vector<const TimelineSegment*> colored;
    for (const TimelineSegment& segment : main.tracks[*mi].segments) {
        if (segment.color)
            colored.push_back(&segment);
    }
    if (colored.empty())
        return 0;
    std::int64_t count = 0;
    for (TimelineSegment& segment : variant.tracks[*vi].segments) {
        if (segment.color)
            continue;
        const TimelineSegment* best = nullptr;
        double bestOverlap = 0.001;
        for (const TimelineSegment* candidate : colored) {
            if (candidate->sourceURL != segment.sourceURL)
                continue;
            double overlap = std::min(segment.sourceEnd(), candidate->sourceEnd()) -
                             std::max(segment.sourceStart, candidate->sourceStart);
            if (overlap > bestOverlap) {
                best = candidate;
                bestOverlap = overlap;
            }
        }
        if (best != nullptr) {
            segment.color = best->color;
            ++count;
        }
    }
    return count;
}

bool isBare(const TimelineDocument& doc) {
    return doc.overlays.empty() && doc.effects.empty() && doc.voiceAudio.empty() &&
           std::all_of(doc.tracks.begin(), doc.tracks.end(),
                       [](const TimelineTrack& track) { return track.kind == TrackKind::primaryVideo; });
}

bool isUntouchedBuild(const TimelineDocument& doc, const std::vector<Pick>& picks) {
    if (!isBare(doc))
        return false;
    std::optional<std::size_t> primary = doc.primaryIndex();
    if (!primary)
        return false;
    const std::vector<TimelineSegment>& segments = doc.tracks[*primary].segments;
    if (segments.empty() || segments.size() != picks.size())
        return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TimelineSegment& segment = segments[i];
        const Pick& pick = picks[i];
        if (!segment.isActive() || segment.speedCurve || !(std::fabs(segment.speed - 1) <= 0.001))
            return false;
        if (standardFileURL(segment.sourceURL) != standardFileURL(pick.url.string()))
            return false;
        if (!(std::fabs(segment.sourceStart - pick.start) <= 0.002) ||
            !(std::fabs(segment.duration - pick.duration) <= 0.002))
            return false;
    }
    return true;
}

} // namespace rediv::VariantEnrich
