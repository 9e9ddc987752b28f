// Overlay items, inserts on the overlay-video rows and caption edits. Which
// row an item or insert lands on is the layer rows' choice (placeNew, takeRow,
// placeOverlayOnRow); these edits say when to ask and what to do with it.
#include <algorithm>
#include <cmath>

#include "layers/layer_rows.h"
#include "layers/row_placement.h"
#include "timeline/file_names.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// A time or source position below 0 (or NaN) becomes 0.
double atLeastZero(double value) { return std::isnan(value) ? 0.0 : std::max(0.0, value); }

// The sound settings a new insert row copies from.
TimelineTrack rowTemplate(bool muted, bool sourceAudio) {
    TimelineTrack shape;
    shape.kind = TrackKind::overlayVideo;
    shape.isMuted = muted;
    shape.includesSourceAudio = sourceAudio;
    shape.volume = 1.0;
    shape.duckedByVoice = false;
    return shape;
}

TimelineSegment insertSegment(const std::string& url, double sourceStart, double duration, double at,
                              const std::string& label, Provenance provenance) {
    TimelineSegment segment;
    segment.sourceURL = url;
    segment.sourceStart = atLeastZero(sourceStart);
    segment.duration = duration;
    segment.timelineStart = atLeastZero(at);
    segment.label = label;
    segment.provenance = provenance;
    segment.scale = 1;
    return segment;
}

double centre(const TimelineSegment& segment) { return segment.timelineStart + segment.duration / 2; }

// Where a clip centred at `clipCentre` goes on the main track: before the first
// playing segment whose centre lies after it, else at the end.
std::size_t mainInsertIndex(const TimelineTrack& main, double clipCentre) {
    for (std::size_t i = 0; i < main.segments.size(); ++i) {
        const TimelineSegment& s = main.segments[i];
        if (s.isActive() && centre(s) > clipCentre)
            return i;
    }
    return main.segments.size();
}

// A new file keeps only the named filter of a grade: the manual controls were
// set for the old footage.
std::optional<ColorGrade> gradeForNewFile(const std::optional<ColorGrade>& grade) {
    if (!grade || !grade->filter)
        return std::nullopt;
    ColorGrade kept;
    kept.filter = grade->filter;
    kept.filterStrength = grade->filterStrength;
    return kept;
}

} // namespace

TimelineSegment TimelineDocument::withDefaultInsertFrame(TimelineSegment segment) const {
    if (!segment.insertFrame && insertFrameDefault)
        segment.insertFrame = insertFrameDefault;
    return segment;
}

std::vector<OverlayItem> TimelineDocument::placedOverlays() const {
    std::vector<OverlayItem> placed;
    for (const OverlayItem& item : overlays) {
        if (!item.cutAway)
            placed.push_back(item);
    }
    return placed;
}

std::vector<OverlayItem> TimelineDocument::visibleOverlays() const {
    std::set<UUID> hiddenRows;
    for (const TimelineTrack& t : tracks) {
        if (t.kind == TrackKind::overlayVideo && t.isHidden)
            hiddenRows.insert(t.id);
    }
    std::vector<OverlayItem> shown;
    for (const OverlayItem& item : overlays) {
        if (item.cutAway)
            continue;
        if (std::find(hiddenOverlayKinds.begin(), hiddenOverlayKinds.end(), item.kind) != hiddenOverlayKinds.end())
            continue;
        if (item.trackID && hiddenRows.contains(*item.trackID))
            continue;
        shown.push_back(item);
    }
    return shown;
}

namespace {

std::set<MatteKey> matteKeys(const std::vector<TimelineTrack>& tracks, bool skipHidden) {
    std::set<MatteKey> keys;
    for (const TimelineTrack& t : tracks) {
        if (t.kind != TrackKind::primaryVideo && t.kind != TrackKind::overlayVideo)
            continue;
        if (skipHidden && t.isHidden)
            continue;
        for (const TimelineSegment& s : t.segments) {
            if (s.isActive() && s.backgroundRemoval)
                keys.insert(MatteKey{s.sourceURL, s.backgroundRemoval->mode});
        }
    }
    return keys;
}

} // namespace

std::set<MatteKey> TimelineDocument::neededMattes() const { return matteKeys(tracks, false); }

std::vector<MatteKey> TimelineDocument::pendingMattes(const std::map<MatteKey, std::string>& ready) const {
    std::vector<MatteKey> pending;
    for (const MatteKey& key : matteKeys(tracks, true)) {
        if (!ready.contains(key))
            pending.push_back(key);
    }
    return pending;
}

TimelineDocument::UndoName TimelineDocument::addOverlay(const std::string& url, double at, double requested) {
    const double length = duration();
    double start = 0;
    double limit = 0.5;
    if (length > 0.5) {
        start = std::isnan(at) ? 0.0 : std::clamp(at, 0.0, std::max(length - 0.5, 0.0));
        limit = length;
    }
    const double asked = std::isnan(requested) ? 1.0 : std::max(requested, 1.0);
    OverlayItem item;
    item.kind = OverlayKind::image;
    item.imageURL = url;
    item.label = stemOf(url);
    item.start = start;
    item.duration = std::min(std::max(limit - start, 1.0), asked);
    overlays.push_back(std::move(item));
    placeOverlayOnRow(*this, overlays.size() - 1);
    return "ใส่ภาพซ้อน";
}

namespace {

// Puts an insert on a free insert row; without any insert row, on the row the
// layer rows choose.
void placeInsert(TimelineDocument& document, TimelineSegment segment, const TimelineTrack& shape) {
    if (document.placeOnFreeLayer(segment, TrackKind::overlayVideo))
        return;
    const RowChoice choice = placeNew(document, LayerItemSort::video, segment.timelineStart,
                                      segment.timelineStart + segment.duration);
    const std::size_t row = takeRow(document, choice, LayerItemSort::video, &shape);
    // A new row holds just this segment; an existing row keeps what it has.
    document.tracks[row].segments.push_back(document.withDefaultInsertFrame(std::move(segment)));
}

} // namespace

TimelineDocument::UndoName TimelineDocument::addOverlayWithSourceStart(const std::string& url, double sourceStart,
                                                                       double at, double duration,
                                                                       const std::string& label) {
    if (!(duration > 0))
        return std::nullopt;
    placeInsert(*this, insertSegment(url, sourceStart, duration, at, label, Provenance::ai),
                rowTemplate(false, false));
    return "เพิ่มภาพแทรก";
}

TimelineDocument::UndoName TimelineDocument::addOverlayVideo(const std::string& url, double at, double duration,
                                                             const std::string& label) {
    if (!(duration > 0))
        return std::nullopt;
    placeInsert(*this, insertSegment(url, 0, duration, at, label, Provenance::manual), rowTemplate(false, true));
    return "ใส่ภาพแทรก";
}

TimelineDocument::UndoName TimelineDocument::moveOverlay(const UUID& itemID, double to) {
    auto item = std::find_if(overlays.begin(), overlays.end(), [&](const OverlayItem& o) { return o.id == itemID; });
    if (item == overlays.end())
        return std::nullopt;
    const double latest = std::max(duration() - 0.2, 0.0);
    item->start = std::isnan(to) ? 0.0 : std::clamp(to, 0.0, latest);
    return "ย้ายภาพซ้อน";
}

TimelineDocument::UndoName TimelineDocument::resizeOverlay(const UUID& itemID, double length) {
    auto item = std::find_if(overlays.begin(), overlays.end(), [&](const OverlayItem& o) { return o.id == itemID; });
    if (item == overlays.end())
        return std::nullopt;
    item->duration = std::isnan(length) ? 0.4 : std::max(length, 0.4);
    return "ปรับความยาวภาพซ้อน";
}

TimelineDocument::UndoName TimelineDocument::removeOverlay(const UUID& itemID) {
    const auto removed = std::erase_if(overlays, [&](const OverlayItem& o) { return o.id == itemID; });
    if (removed == 0)
        return std::nullopt;
    pruneGroups();
    return "ลบภาพซ้อน";
}

TimelineDocument::UndoName TimelineDocument::editCaption(double near, const std::optional<std::string>& text,
                                                         std::optional<double> start, std::optional<double> end) {
    OverlayItem* nearest = nullptr;
    double nearestDistance = 0;
    for (OverlayItem& item : overlays) {
        if (item.kind != OverlayKind::caption || item.cutAway)
            continue;
        const double distance = std::abs(item.start - near);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &item;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    OverlayItem& caption = *nearest;
    // Written so that a NaN time is neither near nor inside.
    const bool near35 = nearestDistance < 0.35;
    const bool inside = caption.start <= near && near < caption.start + caption.duration;
    if (!near35 && !inside)
        return std::nullopt;
    if (caption.trackID) {
        for (const TimelineTrack& t : tracks) {
            if (t.kind == TrackKind::overlayVideo && t.id == *caption.trackID) {
                if (t.isLocked)
                    return std::nullopt;
                break;
            }
        }
    }
    if (text && !text->empty())
        caption.text = *text;
    if (start && end && *end - *start > 0.1) {
        // A start before 0 keeps the requested end: the caption runs from 0 to it.
        caption.start = atLeastZero(*start);
        caption.duration = *end - caption.start;
    } else if (start) {
        caption.start = atLeastZero(*start);
    } else if (end) {
        const double length = *end - caption.start;
        if (length > 0.1)
            caption.duration = length;
    }
    return "แก้ซับ";
}

TimelineDocument::UndoName TimelineDocument::setInsert(double at, const std::string& url, double sourceStart,
                                                       double duration, const std::string& label) {
    if (!(duration > 0.05))
        return std::nullopt;
    for (TimelineTrack& t : tracks) {
        if (t.kind != TrackKind::overlayVideo)
            continue;
        for (TimelineSegment& s : t.segments) {
            if (!s.isActive() || !(s.timelineStart <= at + 0.001 && at + 0.001 < s.timelineStart + s.duration))
                continue;
            if (url != s.sourceURL)
                s.color = gradeForNewFile(s.color);
            s.sourceURL = url;
            s.sourceStart = atLeastZero(sourceStart);
            s.duration = duration;
            s.timelineStart = atLeastZero(at);
            s.speed = 1;
            s.speedCurve.reset();
            s.audioFadeIn = 0;
            s.audioFadeOut = 0;
            s.backgroundRemoval.reset();
            s.keyframes.clear();
            s.label = label;
            s.provenance = Provenance::ai;
            return "เปลี่ยน B-roll";
        }
    }
    placeOnOverlay(insertSegment(url, sourceStart, duration, at, label, Provenance::ai));
    return "ใส่ B-roll";
}

void TimelineDocument::placeOnOverlay(TimelineSegment segment) {
    segment = withDefaultInsertFrame(std::move(segment));
    const RowChoice choice =
        placeNew(*this, LayerItemSort::video, segment.timelineStart, segment.timelineStart + segment.duration);
    const TimelineTrack shape = rowTemplate(true, true);
    const std::size_t row = takeRow(*this, choice, LayerItemSort::video, &shape);
    tracks[row].segments.push_back(std::move(segment));
}

TimelineDocument::UndoName TimelineDocument::liftToOverlay(const UUID& segmentID, double at) {
    std::optional<SegmentLocation> where = segment(segmentID);
    if (!where)
        return std::nullopt;
    auto& segments = tracks[where->trackIndex].segments;
    const auto playing = std::count_if(segments.begin(), segments.end(), [](const auto& s) { return s.isActive(); });
    if (tracks[where->trackIndex].kind != TrackKind::primaryVideo || playing <= 1)
        return std::nullopt;
    TimelineSegment lifted = std::move(segments[where->segmentIndex]);
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(where->segmentIndex));
    lifted.state = SegmentState::active;
    lifted.provenance = Provenance::manual;
    lifted.transitionOutSeconds = 0;
    lifted.timelineStart = atLeastZero(at);
    relayout();
    placeOnOverlay(std::move(lifted));
    return "ยกขึ้นเป็นภาพซ้อน";
}

TimelineDocument::UndoName TimelineDocument::copyToOverlay(const UUID& segmentID, double at) {
    std::optional<SegmentLocation> where = segment(segmentID);
    if (!where || tracks[where->trackIndex].kind == TrackKind::audio)
        return std::nullopt;
    TimelineSegment copy = tracks[where->trackIndex].segments[where->segmentIndex];
    copy.id = UUID::random();
    copy.state = SegmentState::active;
    copy.provenance = Provenance::manual;
    copy.transitionOutSeconds = 0;
    copy.timelineStart = atLeastZero(at);
    placeOnOverlay(std::move(copy));
    return "คัดลอกเป็นภาพซ้อน";
}

TimelineDocument::UndoName TimelineDocument::lowerToMain(const UUID& segmentID, double at) {
    std::optional<SegmentLocation> where = segment(segmentID);
    std::optional<std::size_t> main = primaryIndex();
    if (!where || !main || tracks[where->trackIndex].kind != TrackKind::overlayVideo)
        return std::nullopt;
    auto& rowSegments = tracks[where->trackIndex].segments;
    TimelineSegment lowered = std::move(rowSegments[where->segmentIndex]);
    rowSegments.erase(rowSegments.begin() + static_cast<std::ptrdiff_t>(where->segmentIndex));
    lowered.scale = 1;
    lowered.offsetX = 0;
    lowered.offsetY = 0;
    lowered.rotationDegrees = 0;
    lowered.opacity = 1;
    lowered.keyframes.clear();
    lowered.provenance = Provenance::manual;

    auto& mainSegments = tracks[*main].segments;
    const std::size_t index = mainInsertIndex(tracks[*main], at + lowered.duration / 2);
    mainSegments.insert(mainSegments.begin() + static_cast<std::ptrdiff_t>(index), std::move(lowered));

    const TimelineTrack& row = tracks[where->trackIndex];
    if (row.holdsNoSegments() && !rowsHoldingItems(*this).contains(row.id))
        tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(where->trackIndex));
    relayout();
    return "ย้ายลงภาพหลัก";
}

std::optional<UUID> TimelineDocument::insertOnMain(const std::string& url, double sourceStart, double duration,
                                                   double at, const std::string& label) {
    std::optional<std::size_t> main = primaryIndex();
    if (!(duration > 0.05) || !main)
        return std::nullopt;
    TimelineSegment segment = insertSegment(url, sourceStart, duration, 0, label, Provenance::manual);
    const UUID id = segment.id;
    auto& segments = tracks[*main].segments;
    const std::size_t index = mainInsertIndex(tracks[*main], at);
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    relayout();
    return id;
}

} // namespace rediv
