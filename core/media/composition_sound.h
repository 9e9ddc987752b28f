#pragma once

#include <vector>

#include "media/composition_builder.h"

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;
struct TimelineTrack;

// The export sound envelopes read from a timeline document: what a segment
// and a track contribute, as the envelope arithmetic of the platform layer
// takes them.
namespace CompositionBuilder {

// The segment's sound; its fast ranges come from its speed curve unless the
// curve keeps the sound of fast parts.
SegmentSound soundOf(const TimelineSegment& segment);
SoundLane laneOf(const TimelineTrack& track);

ClipGain makeClipGain(const TimelineSegment& segment, double trackVolume);
// The segment's fast-part mute ranges in timeline time.
std::vector<TimeRange> mutesOf(const TimelineSegment& segment);
std::vector<TimeRange> voiceRanges(const TimelineDocument& document);
std::vector<TimeRange> voiceOverRanges(const TimelineDocument& document);

} // namespace CompositionBuilder

} // namespace rediv
