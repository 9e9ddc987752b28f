#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"

namespace rediv::test {

// A segment with the given place; everything else at its defaults.
TimelineSegment makeSegment(double duration, double timelineStart = 0, const std::string& url = "file:///clips/a.mp4",
                            SegmentState state = SegmentState::active);
TimelineTrack makeTrack(TrackKind kind, std::vector<TimelineSegment> segments, bool magnetic = false,
                        const std::string& name = "");
// A document with one magnetic main track of segments of these lengths, laid out.
TimelineDocument mainTrackDocument(const std::vector<double>& durations);

// A shot of `url` playing source seconds sourceStart … sourceStart + duration.
TimelineSegment makeShot(const std::string& url, double sourceStart, double duration);
// A gap clip of the main track.
TimelineSegment makeGap(double duration);
// A document whose magnetic main track holds these segments, laid out.
TimelineDocument shotsDocument(std::vector<TimelineSegment> shots);
// Appends a row of the kind with these segments (placed as given); its index.
std::size_t addRow(TimelineDocument& document, TrackKind kind, std::vector<TimelineSegment> segments);

// Checks what every edit must keep: magnetic starts are the sums of the playing
// lengths before them, segment, item and track ids are unique, groups name only
// groupable items and have two members or more, and the document writes (no
// NaN or infinity anywhere).
void expectInvariants(const TimelineDocument& document);

// One row of an edit table: a document, an edit, the undo name it must answer
// (none for a refusal, which must leave the document unchanged) and a check of
// the result. Every row ends with expectInvariants.
struct EditCase {
    const char* name;
    std::function<TimelineDocument()> make;
    std::function<TimelineDocument::UndoName(TimelineDocument&)> edit;
    std::optional<std::string> undo;
    std::function<void(const TimelineDocument& before, const TimelineDocument& after)> check = {};
};

void runEditCases(std::span<const EditCase> cases);

// The id of the segment at (track, index).
inline UUID segmentID(const TimelineDocument& d, std::size_t track, std::size_t index) {
    return d.tracks.at(track).segments.at(index).id;
}

} // namespace rediv::test
