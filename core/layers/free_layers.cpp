#include "layers/free_layers.h"

#include <algorithm>

#include "layers/document_access.h"
#include "layers/layer_rows.h"
#include "layers/row_placement.h"

namespace rediv {


namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string_view kindWord(TrackKind kind) {
    switch (kind) {
    case TrackKind::primaryVideo:
        return "วิดีโอ";
    case TrackKind::overlayVideo:
        return "ภาพแทรก";
    case TrackKind::audio:
        return "เสียงประกอบ";
    case TrackKind::alternate:
        return "เทคสำรอง";
    case TrackKind::backgroundVideo:
        return "พื้นหลัง";
    }
    return "";
}

bool isEffectsRow(const TimelineDocument& doc, std::size_t i) {
    const TimelineTrack& track = doc.tracks[i];
    if (track.kind != TrackKind::audio || track.duckedByVoice || doc.isVoiceOverLane(i) || doc.isFootageSoundLane(i))
        return false;
    if (track.segments.empty())
        return startsWith(track.name, "เสียงประกอบ");
    return std::all_of(track.segments.begin(), track.segments.end(),
                       [](const TimelineSegment& s) { return s.duration <= soundEffectMaxSeconds; });
}

std::size_t countNamed(const TimelineDocument& doc, std::string_view word) {
    return static_cast<std::size_t>(std::count_if(doc.tracks.begin(), doc.tracks.end(), [&](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && startsWith(t.name, word);
    }));
}

} // namespace

bool isLayered(TrackKind kind) {
    return kind == TrackKind::overlayVideo || kind == TrackKind::audio || kind == TrackKind::backgroundVideo;
}

std::optional<std::pair<double, double>> spanOf(const TimelineDocument& doc, const LayerItemRef& ref) {
    switch (ref.family) {
    case LayerItemRef::Family::segment:
        if (auto at = doc.segment(ref.id)) {
            const TimelineSegment& s = doc.tracks[at->trackIndex].segments[at->segmentIndex];
            return std::pair{s.timelineStart, s.duration};
        }
        return std::nullopt;
    case LayerItemRef::Family::overlay:
        for (const OverlayItem& o : doc.overlays) {
            if (o.id == ref.id)
                return std::pair{o.start, o.duration};
        }
        return std::nullopt;
    case LayerItemRef::Family::effect:
        for (const VideoEffect& e : doc.effects) {
            if (e.id == ref.id)
                return std::pair{e.start, e.duration};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::size_t> sameKindOutward(const TimelineDocument& doc, std::size_t track) {
    const TrackKind kind = doc.tracks[track].kind;
    auto matches = [&](std::size_t i) { return doc.tracks[i].kind == kind && !isItemRowTrack(doc.tracks[i]); };
    std::vector<std::size_t> rows;
    if (kind == TrackKind::audio) {
        for (std::size_t i = track + 1; i < doc.tracks.size(); ++i) {
            if (matches(i))
                rows.push_back(i);
        }
    } else {
        for (std::size_t i = track; i-- > 0;) {
            if (matches(i))
                rows.push_back(i);
        }
    }
    return rows;
}

std::size_t newLayer(TimelineDocument& doc, std::size_t like, bool above) {
    const TimelineTrack& shape = doc.tracks[like];
    const std::size_t n = static_cast<std::size_t>(std::count_if(doc.tracks.begin(), doc.tracks.end(), [&](const TimelineTrack& t) {
        return t.kind == shape.kind && !t.isItemRow;
    }));
    TimelineTrack row;
    row.kind = shape.kind;
    row.name = std::string(kindWord(shape.kind)) + " " + std::to_string(n + 1);
    row.isMagnetic = false;
    row.isHidden = false;
    row.isLocked = false;
    row.isItemRow = false;
    row.isMuted = shape.isMuted;
    row.includesSourceAudio = shape.includesSourceAudio;
    row.volume = shape.volume;
    row.duckedByVoice = shape.duckedByVoice;
    const std::size_t at = above ? like : like + 1;
    doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return at;
}

std::string soundRowName(const TimelineDocument& doc, const TimelineSegment& clip) {
    std::string_view word = "เสียงประกอบ";
    if (clip.voiceOver == true)
        word = "เสียงพากย์";
    else if (clip.stem == SoundStem::ambience)
        word = "บรรยากาศ";
    else if (clip.fromFootage == true)
        word = "เสียงจากคลิป";
    else if (clip.duration > soundEffectMaxSeconds)
        word = "เพลงประกอบ";
    const std::size_t count = countNamed(doc, word);
    return count == 0 ? std::string(word) : std::string(word) + " " + std::to_string(count + 1);
}

TimelineTrack soundRow(const TimelineTrack& like, std::string name) {
    TimelineTrack row;
    row.kind = TrackKind::audio;
    row.name = std::move(name);
    row.isMagnetic = false;
    row.isHidden = false;
    row.isLocked = false;
    row.isItemRow = false;
    row.isMuted = like.isMuted;
    row.includesSourceAudio = like.includesSourceAudio;
    row.volume = like.volume;
    row.duckedByVoice = like.duckedByVoice;
    row.duckDB = like.duckDB;
    row.musicStyle = like.musicStyle;
    row.forward = like.forward;
    return row;
}

void dropEmptyExtraLayers(TimelineDocument& doc, TrackKind kind) {
    if (!isLayered(kind))
        return;
    while (true) {
        auto free = [&](const TimelineTrack& t) { return t.kind == kind && !t.isItemRow; };
        if (std::count_if(doc.tracks.begin(), doc.tracks.end(), free) < 2)
            return;
        const std::set<UUID> holding = rowsHoldingItems(doc);
        std::optional<std::size_t> empty;
        for (std::size_t i = doc.tracks.size(); i-- > 0;) {
            const TimelineTrack& t = doc.tracks[i];
            if (free(t) && t.holdsNoSegments() && !holding.contains(t.id)) {
                empty = i;
                break;
            }
        }
        if (!empty)
            return;
        doc.tracks.erase(doc.tracks.begin() + static_cast<std::ptrdiff_t>(*empty));
    }
}

void dropEmptyRows(TimelineDocument& doc) {
    const std::set<UUID> holding = rowsHoldingItems(doc);
    std::erase_if(doc.tracks, [&](const TimelineTrack& t) {
        return isLayerRow(t) && t.holdsNoSegments() && !holding.contains(t.id) && doc.captionRowID != t.id;
    });
}

bool isCaption(const TimelineDocument& doc, const LayerItemRef& ref) {
    if (!ref.isOverlay())
        return false;
    for (const OverlayItem& o : doc.overlays) {
        if (o.id == ref.id)
            return o.kind == OverlayKind::caption;
    }
    return false;
}

LayerItemSort sortOf(const TimelineDocument& doc, const LayerItemRef& ref) {
    switch (ref.family) {
    case LayerItemRef::Family::segment:
        return LayerItemSort::video;
    case LayerItemRef::Family::effect:
        return LayerItemSort::effect;
    case LayerItemRef::Family::overlay:
        for (const OverlayItem& o : doc.overlays) {
            if (o.id == ref.id)
                return layerItemSort(o.kind);
        }
        return LayerItemSort::text;
    }
    return LayerItemSort::text;
}

std::optional<std::size_t> reorderSlot(const TimelineDocument& doc, const UUID& segmentID, double centre) {
    auto at = doc.segment(segmentID);
    if (!at)
        return std::nullopt;
    const TimelineTrack& track = doc.tracks[at->trackIndex];
    if (!track.isMagnetic)
        return std::nullopt;
    for (std::size_t i = 0; i < track.segments.size(); ++i) {
        const TimelineSegment& s = track.segments[i];
        if (!isPlaying(s) && s.id != segmentID)
            continue;
        if (s.timelineStart + s.duration > centre)
            return i;
    }
    return track.segments.empty() ? 0 : track.segments.size() - 1;
}

// The document's free-row members.

std::optional<std::size_t> TimelineDocument::baseLayer(TrackKind kind) const {
    if (kind == TrackKind::audio) {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].kind == TrackKind::audio && !isVoiceOverLane(i) && !isFootageSoundLane(i))
                return i;
        }
        return std::nullopt;
    }
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == kind && !tracks[i].isItemRow)
            last = i;
    }
    return last;
}

std::vector<TimeRange> TimelineDocument::occupied(std::size_t trackIndex, const std::optional<UUID>& except) const {
    std::vector<TimeRange> spans;
    for (const TimelineSegment& s : tracks[trackIndex].segments) {
        if (!isPlaying(s) || (except && s.id == *except))
            continue;
        spans.push_back({s.timelineStart, s.timelineStart + s.duration});
    }
    if (!isLayerRow(tracks[trackIndex]))
        return spans;
    for (const RowItem& item : rowItems(*this, trackIndex)) {
        if (item.sort == LayerItemSort::video)
            continue;
        if (except && (item.ref == LayerItemRef::overlay(*except) || item.ref == LayerItemRef::effect(*except)))
            continue;
        spans.push_back({item.start, item.end});
    }
    return spans;
}

void TimelineDocument::insertByTime(TimelineSegment segment, std::size_t trackIndex) {
    auto& segments = tracks[trackIndex].segments;
    auto at = std::find_if(segments.begin(), segments.end(),
                           [&](const TimelineSegment& s) { return s.timelineStart > segment.timelineStart; });
    segments.insert(at, std::move(segment));
}

bool TimelineDocument::placeOnFreeLayer(TimelineSegment segment, TrackKind kind) {
    const std::optional<std::size_t> base = baseLayer(kind);
    if (!base)
        return false;
    if (kind == TrackKind::overlayVideo) {
        const RowChoice choice =
            placeNew(*this, LayerItemSort::video, segment.timelineStart, segment.timelineStart + segment.duration);
        const TimelineTrack shape = tracks[*base];
        const std::size_t row = takeRow(*this, choice, LayerItemSort::video, &shape);
        insertByTime(withDefaultInsertFrame(std::move(segment)), row);
        return true;
    }

    std::vector<std::size_t> rows{*base};
    for (std::size_t i : sameKindOutward(*this, *base))
        rows.push_back(i);
    std::erase_if(rows, [&](std::size_t i) { return tracks[i].isLocked; });
    std::size_t last = rows.empty() ? *base : rows.back();

    if (kind == TrackKind::audio && segment.duration > soundEffectMaxSeconds) {
        std::vector<std::size_t> musicRows;
        for (std::size_t i : rows) {
            if (!isEffectsRow(*this, i))
                musicRows.push_back(i);
        }
        const bool anyClips = std::any_of(rows.begin(), rows.end(), [&](std::size_t i) { return !tracks[i].segments.empty(); });
        if (musicRows.empty() && anyClips) {
            const std::size_t named = countNamed(*this, "เพลงประกอบ");
            TimelineTrack music = soundRow(TimelineTrack{}, named == 0 ? "เพลงประกอบ" : "เพลงประกอบ " + std::to_string(named + 1));
            music.duckedByVoice = true;
            music.volume = 1.0;
            music.isMuted = false;
            music.includesSourceAudio = false;
            music.segments.push_back(std::move(segment));
            tracks.push_back(std::move(music));
            return true;
        }
        if (!musicRows.empty())
            rows = musicRows;
        auto ducked = std::find_if(rows.rbegin(), rows.rend(), [&](std::size_t i) { return tracks[i].duckedByVoice; });
        last = ducked != rows.rend() ? *ducked : rows.empty() ? *base : rows.back();
    }

    for (std::size_t i : rows) {
        if (IntervalCollision::fits(segment.timelineStart, segment.duration, occupied(i, std::nullopt))) {
            insertByTime(std::move(segment), i);
            return true;
        }
    }
    const std::size_t row = newLayer(*this, last, kind != TrackKind::audio);
    tracks[row].segments = {std::move(segment)};
    return true;
}

} // namespace rediv
