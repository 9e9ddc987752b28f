#include "overlays/picture_keeping.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kTolerance = 0.001;
// Below this the picture counts as gone, and nothing is trimmed to it.
constexpr double kShortestPicture = 0.05;

bool staysInsidePicture(TrackKind kind) { return kind != TrackKind::primaryVideo && kind != TrackKind::alternate; }

// The segment becomes the first `length` clip seconds of the whole clip; its
// timeline start and source start stay.
void fitPictureTrim(TimelineSegment& segment, double length, const PictureTrim& whole) {
    if (whole.speedCurve) {
        TimelineSegment wholeClip = segment;
        wholeClip.duration = whole.duration;
        wholeClip.speed = whole.speed;
        wholeClip.speedCurve = whole.speedCurve;
        const TimelineSegment part = wholeClip.retimedPart(0, length);
        segment.speedCurve = part.speedCurve;
        segment.speed = part.speed;
    } else {
        segment.speed = whole.speed;
        segment.speedCurve.reset();
    }
    segment.duration = length;
    if (whole.fadeOut) {
        const double fade = *whole.fadeOut;
        segment.audioFadeOut =
            length >= whole.duration - 0.001 ? fade : std::max(fade, std::min(1.5, 0.15 * length));
    }
}

void giveBack(TimelineSegment& segment, const PictureTrim& whole) {
    segment.duration = whole.duration;
    segment.speed = whole.speed;
    segment.speedCurve = whole.speedCurve;
    if (whole.fadeOut)
        segment.audioFadeOut = *whole.fadeOut;
    segment.pictureTrim.reset();
}

bool stillHolds(const PictureTrim& whole, const TimelineSegment& segment, double oldEnd) {
    if (!whole.matches(segment))
        return false;
    if (whole.parkedFrom)
        return segment.state == SegmentState::ignored;
    return std::abs(segment.timelineEnd() - oldEnd) <= kTolerance;
}

void givePictureTrimsBack(TimelineDocument& doc, double oldEnd, double newEnd, double minimum) {
    for (TimelineTrack& track : doc.tracks) {
        if (!staysInsidePicture(track.kind))
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (!segment.pictureTrim)
                continue;
            PictureTrim whole = *segment.pictureTrim;
            if (!stillHolds(whole, segment, oldEnd)) {
                segment.pictureTrim.reset();
                continue;
            }
            const double length = newEnd - segment.timelineStart;
            if (!(length >= minimum))
                continue;
            if (whole.parkedFrom) {
                segment.state = *whole.parkedFrom;
                whole.parkedFrom.reset();
                segment.pictureTrim = whole;
            }
            const double fitted = std::min(length, whole.duration);
            if (fitted >= whole.duration - kTolerance)
                giveBack(segment, whole);
            else
                fitPictureTrim(segment, fitted, whole);
        }
    }
}

void trimToPicture(TimelineSegment& segment, double newEnd, double minimum) {
    const PictureTrim whole = segment.pictureTrim && segment.pictureTrim->matches(segment)
                                  ? *segment.pictureTrim
                                  : PictureTrim::of(segment);
    segment.pictureTrim = whole;
    const double length = newEnd - segment.timelineStart;
    if (!(length >= minimum)) {
        segment.pictureTrim->parkedFrom = segment.state;
        segment.state = SegmentState::ignored;
        return;
    }
    fitPictureTrim(segment, length, whole);
}

} // namespace

void keepClipsInsidePicture(TimelineDocument& doc, const TimelineDocument& before) {
    const std::optional<std::size_t> mainBefore = before.primaryIndex();
    const std::optional<std::size_t> mainNow = doc.primaryIndex();
    if (!mainBefore || !mainNow)
        return;
    const double oldEnd = before.tracks[*mainBefore].duration();
    const double newEnd = doc.tracks[*mainNow].duration();
    const double minimum = doc.oneFrame();
    if (newEnd > oldEnd + kTolerance) {
        givePictureTrimsBack(doc, oldEnd, newEnd, minimum);
        return;
    }
    if (!(newEnd > kShortestPicture && newEnd < oldEnd - kTolerance))
        return;

    std::unordered_map<UUID, double> wasEnd;
    for (const TimelineTrack& track : before.tracks) {
        if (track.kind == TrackKind::primaryVideo)
            continue;
        for (const TimelineSegment& segment : track.segments)
            wasEnd.emplace(segment.id, segment.timelineEnd());
    }
    for (TimelineTrack& track : doc.tracks) {
        if (!staysInsidePicture(track.kind))
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (!segment.isActive())
                continue;
            const auto was = wasEnd.find(segment.id);
            if (was == wasEnd.end() || !(was->second <= oldEnd + kTolerance))
                continue;
            if (segment.timelineEnd() > newEnd + kTolerance)
                trimToPicture(segment, newEnd, minimum);
        }
    }
}

} // namespace rediv
