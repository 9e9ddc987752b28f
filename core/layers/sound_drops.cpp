#include "layers/sound_drops.h"

#include <algorithm>
#include <cmath>

#include "layers/document_access.h"
#include "timeline/interval_collision.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

constexpr std::string_view kMusicName = "เพลงประกอบ";
constexpr std::string_view kEffectName = "เสียงประกอบ";

bool isAudioRow(const TimelineDocument& doc, std::optional<std::size_t> row) {
    return row && doc.tracks[*row].kind == TrackKind::audio;
}

std::string numberedName(std::string_view word, std::size_t count) {
    return count == 0 ? std::string(word) : std::string(word) + " " + std::to_string(count + 1);
}

TimelineTrack soundTrack(std::string name, bool ducked) {
    TimelineTrack row = newLayerRow(std::move(name), false);
    row.kind = TrackKind::audio;
    row.duckedByVoice = ducked;
    return row;
}

std::vector<std::size_t> musicRows(const TimelineDocument& doc) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        const TimelineTrack& t = doc.tracks[i];
        if (t.kind != TrackKind::audio || t.isLocked || doc.isVoiceOverLane(i) || doc.isFootageSoundLane(i) ||
            doc.isAmbienceLane(i))
            continue;
        const bool music = t.segments.empty() ? t.name.starts_with(kMusicName) : !doc.isEffectLane(i);
        if (music)
            rows.push_back(i);
    }
    return rows;
}

TimelineTrack newMusicRow(const TimelineDocument& doc, std::optional<std::size_t> model) {
    const auto count = static_cast<std::size_t>(std::count_if(doc.tracks.begin(), doc.tracks.end(), [](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && t.name.starts_with(kMusicName);
    }));
    TimelineTrack row = soundTrack(numberedName(kMusicName, count), true);
    if (model && soundRowTakes(doc, *model, true) && !doc.tracks[*model].segments.empty()) {
        const TimelineTrack& from = doc.tracks[*model];
        row.volume = from.volume;
        row.duckDB = from.duckDB;
        row.musicStyle = from.musicStyle;
        row.forward = from.forward;
    }
    return row;
}

bool fitsOn(const TimelineDocument& doc, std::size_t row, const TimelineSegment& clip) {
    return IntervalCollision::fits(clip.timelineStart, clip.duration, doc.occupied(row, std::nullopt));
}

UUID insertRow(TimelineDocument& doc, TimelineTrack row, TimelineSegment clip, std::size_t at) {
    const UUID id = clip.id;
    row.segments.push_back(std::move(clip));
    doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(std::min(at, doc.tracks.size())), std::move(row));
    return id;
}

std::optional<UUID> songOnNewRow(TimelineDocument& doc, TimelineSegment clip, const UUID& beside, bool above) {
    const std::optional<std::size_t> b = trackIndexWithID(doc, beside);
    if (!isAudioRow(doc, b))
        return std::nullopt;
    return insertRow(doc, newMusicRow(doc, b), std::move(clip), above ? *b : *b + 1);
}

std::optional<UUID> songAutomatically(TimelineDocument& doc, TimelineSegment clip) {
    const std::vector<std::size_t> rows = musicRows(doc);
    for (std::size_t row : rows) {
        if (fitsOn(doc, row, clip)) {
            const UUID id = clip.id;
            doc.insertByTime(std::move(clip), row);
            doc.tracks[row].duckedByVoice = true;
            return id;
        }
    }
    if (rows.empty())
        return insertRow(doc, newMusicRow(doc, std::nullopt), std::move(clip), doc.tracks.size());
    return insertRow(doc, newMusicRow(doc, rows.back()), std::move(clip), rows.back() + 1);
}

std::optional<UUID> effectOnNewRow(TimelineDocument& doc, TimelineSegment clip, const UUID& beside, bool above,
                                   double volume) {
    const std::optional<std::size_t> b = trackIndexWithID(doc, beside);
    if (!isAudioRow(doc, b))
        return std::nullopt;
    std::size_t lanesNow = 0;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i)
        lanesNow += doc.isEffectLane(i) ? 1 : 0;
    clip.audioVolume = volume;
    return insertRow(doc, soundTrack(numberedName(kEffectName, lanesNow), false), std::move(clip), above ? *b : *b + 1);
}

} // namespace

SoundDropHover soundDropHover(const std::vector<RowBand>& bands, double y, double spacing) {
    std::vector<RowBand> audio;
    std::copy_if(bands.begin(), bands.end(), std::back_inserter(audio),
                 [](const RowBand& b) { return b.kind == TrackKind::audio; });
    if (audio.empty() || !std::isfinite(y) || !std::isfinite(spacing))
        return {};
    auto under = std::find_if(audio.begin(), audio.end(), [&](const RowBand& b) { return b.holds(y, spacing); });
    if (under == audio.end()) {
        if (y >= audio.back().maxY)
            return {SoundDropHover::Kind::newRow, audio.back().id, false};
        return {};
    }
    const double zone = rowEdgeZone(under->height());
    if (y < under->minY + zone)
        return {SoundDropHover::Kind::newRow, under->id, true};
    if (y >= under->maxY - zone)
        return {SoundDropHover::Kind::newRow, under->id, false};
    return {SoundDropHover::Kind::row, under->id, y < under->midY()};
}

bool isSong(double seconds) { return seconds > TimelineDocument::effectMaxSeconds; }

bool soundRowTakes(const TimelineDocument& doc, std::size_t row, bool song) {
    const TimelineTrack& t = doc.tracks[row];
    if (t.kind != TrackKind::audio || t.isLocked)
        return false;
    if (t.segments.empty())
        return !doc.isVoiceOverLane(row) && !doc.isFootageSoundLane(row) && !doc.isAmbienceLane(row);
    if (doc.isVoiceOverLane(row) || doc.isFootageSoundLane(row) || doc.isAmbienceLane(row))
        return false;
    return song != doc.isEffectLane(row);
}

double droppedSongLength(const TimelineDocument& doc, double fileSeconds, double start) {
    const double end = doc.pictureEnd();
    if (start < end - 0.5)
        return std::min(end - start, fileSeconds);
    return fileSeconds;
}

SoundDropTarget resolveSoundDrop(const TimelineDocument& doc, bool song, double start, std::optional<double> duration,
                                 const SoundDropHover& hover) {
    const std::optional<std::size_t> row = trackIndexWithID(doc, hover.row);
    switch (hover.kind) {
    case SoundDropHover::Kind::automatic:
        return {};
    case SoundDropHover::Kind::newRow:
        if (!isAudioRow(doc, row))
            return {};
        return {SoundDropTarget::Kind::newRow, hover.row, hover.above};
    case SoundDropHover::Kind::row: {
        if (!isAudioRow(doc, row) || !std::isfinite(start))
            return {};
        const double s = std::max(0.0, start);
        double length = duration.value_or(0.05);
        if (song && duration)
            length = droppedSongLength(doc, *duration, s);
        if (soundRowTakes(doc, *row, song) &&
            IntervalCollision::fits(s, length, doc.occupied(*row, std::nullopt)))
            return {SoundDropTarget::Kind::row, hover.row, false};
        return {SoundDropTarget::Kind::newRow, hover.row, hover.above};
    }
    }
    return {};
}

std::optional<UUID> placeDroppedSong(TimelineDocument& doc, const std::string& url, double fileSeconds,
                                     const std::string& label, double at, const SoundDropTarget& target) {
    if (!(fileSeconds > 0.5) || !std::isfinite(fileSeconds) || !std::isfinite(at))
        return std::nullopt;
    const double start = std::max(0.0, at);
    const double length = droppedSongLength(doc, fileSeconds, start);
    if (!(length > 0.5))
        return std::nullopt;
    TimelineSegment clip;
    clip.sourceURL = url;
    clip.duration = length;
    clip.timelineStart = start;
    clip.provenance = Provenance::manual;
    clip.label = label;
    clip.audioVolume = 0.25;
    clip.audioFadeIn = start > 0.05 ? std::min(0.1 * length, 0.3) : 0.0;
    clip.audioFadeOut = length < fileSeconds - 0.05 ? std::min(0.15 * length, 1.5) : 0.1;
    clip.linkedToMain = false;

    switch (target.kind) {
    case SoundDropTarget::Kind::row: {
        const std::optional<std::size_t> row = trackIndexWithID(doc, target.row);
        if (!row)
            return songAutomatically(doc, std::move(clip));
        if (soundRowTakes(doc, *row, true) && fitsOn(doc, *row, clip)) {
            const UUID id = clip.id;
            doc.insertByTime(std::move(clip), *row);
            doc.tracks[*row].duckedByVoice = true;
            return id;
        }
        return songOnNewRow(doc, std::move(clip), target.row, false);
    }
    case SoundDropTarget::Kind::newRow:
        return songOnNewRow(doc, std::move(clip), target.row, target.above);
    case SoundDropTarget::Kind::automatic:
        return songAutomatically(doc, std::move(clip));
    }
    return std::nullopt;
}

std::optional<UUID> placeDroppedEffect(TimelineDocument& doc, const std::string& url, double at,
                                       const SFXPolicy::Shape& shape, const std::string& label,
                                       const SoundDropTarget& target) {
    if (!(shape.duration > 0.02) || !std::isfinite(shape.duration) || !std::isfinite(at))
        return std::nullopt;
    TimelineSegment clip;
    clip.sourceURL = url;
    clip.duration = shape.duration;
    clip.timelineStart = std::max(0.0, at);
    clip.provenance = Provenance::manual;
    clip.label = label;
    clip.audioFadeIn = shape.fadeIn;
    clip.audioFadeOut = shape.fadeOut;
    clip.linkedToMain = true;

    const std::optional<std::size_t> row =
        target.kind == SoundDropTarget::Kind::automatic ? std::nullopt : trackIndexWithID(doc, target.row);
    if (target.kind == SoundDropTarget::Kind::automatic ||
        (target.kind == SoundDropTarget::Kind::row && !row))
        return doc.addSoundEffect(url, at, shape, label);
    if (target.kind == SoundDropTarget::Kind::newRow)
        return effectOnNewRow(doc, std::move(clip), target.row, target.above, shape.volume);
    if (soundRowTakes(doc, *row, false) && fitsOn(doc, *row, clip)) {
        TimelineTrack& lane = doc.tracks[*row];
        if (lane.segments.empty()) {
            lane.volume = 1.0;
            lane.duckedByVoice = false;
        }
        if (std::abs(lane.volume - shape.volume) > 0.001)
            clip.audioVolume = shape.volume;
        const UUID id = clip.id;
        doc.insertByTime(std::move(clip), *row);
        return id;
    }
    return effectOnNewRow(doc, std::move(clip), target.row, false, shape.volume);
}

} // namespace rediv
