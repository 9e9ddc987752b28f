#include "timeline/color_edits.h"

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool counts(const std::optional<ColorGrade>& grade) { return grade && !grade->isIdentity(); }

TimelineTrack withoutColors(TimelineTrack track) {
    for (TimelineSegment& segment : track.segments)
        segment.color.reset();
    return track;
}

} // namespace

TimelineSegment TimelineSegment::withoutColor() const {
    TimelineSegment copy = *this;
    copy.color.reset();
    return copy;
}

std::map<UUID, ColorGrade> TimelineDocument::colorGrades() const {
    std::map<UUID, ColorGrade> out;
    for (const TimelineTrack& track : tracks) {
        if (track.kind == TrackKind::audio)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && counts(segment.color))
                out.insert_or_assign(segment.id, *segment.color);
        }
    }
    return out;
}

bool TimelineDocument::drawsColorGrades() const {
    for (const TimelineTrack& track : tracks) {
        if (track.kind == TrackKind::audio || track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && counts(segment.color))
                return true;
        }
    }
    return false;
}

std::size_t TimelineDocument::setColor(const std::optional<ColorGrade>& grade, const std::set<UUID>& segmentIDs) {
    std::optional<ColorGrade> normal;
    if (grade && !grade->isEmpty())
        normal = grade->clamped();
    std::size_t changed = 0;
    for (TimelineTrack& track : tracks) {
        if (track.kind == TrackKind::audio)
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (!segmentIDs.contains(segment.id) || segment.color == normal)
                continue;
            segment.color = normal;
            ++changed;
        }
    }
    return changed;
}

std::size_t TimelineDocument::setColors(const std::map<UUID, std::optional<ColorGrade>>& grades) {
    std::size_t changed = 0;
    for (const auto& [id, grade] : grades)
        changed += setColor(grade, {id});
    return changed;
}

std::set<UUID> TimelineDocument::colorSiblings(const UUID& segmentID) const {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].kind == TrackKind::audio)
        return {};
    std::set<UUID> out;
    for (const TimelineSegment& s : tracks[at->trackIndex].segments) {
        if (s.isActive())
            out.insert(s.id);
    }
    return out;
}

TimelineDocument::UndoName TimelineDocument::applyColorChanges(const std::vector<ColorChange>& changes) {
    if (changes.empty())
        return std::nullopt;
    const std::optional<std::size_t> main = primaryIndex();
    std::size_t total = 0;
    for (const ColorChange& change : changes) {
        std::vector<UUID> targets;
        const std::optional<SegmentLocation> own =
            change.shot.segmentID ? segment(*change.shot.segmentID) : std::nullopt;
        if (own && (!main || own->trackIndex != *main))
            targets.push_back(*change.shot.segmentID);
        else
            targets = mainShots(change.shot);
        for (const UUID& id : targets) {
            const TimelineSegment* target = findSegment(id);
            if (!target)
                continue;
            total += setColor(change.gradeOnto(target->color), {id});
        }
    }
    if (total < 1)
        return std::nullopt;
    if (changes.size() == 1)
        return "ปรับสี";
    return "ปรับสี " + std::to_string(total) + " ช็อต";
}

bool ColorOnlyChange::between(const std::vector<TimelineTrack>& before, const std::vector<TimelineTrack>& after) {
    if (before.empty() || after.empty() || before.size() != after.size() || before == after)
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        if (before[i].segments.size() != after[i].segments.size())
            return false;
        if (withoutColors(before[i]) != withoutColors(after[i]))
            return false;
    }
    return true;
}

} // namespace rediv
