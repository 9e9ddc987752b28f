#include "document_builders.h"

#include <set>

#include "timeline/timeline_json.h"

namespace rediv::test {

TimelineSegment makeSegment(double duration, double timelineStart, const std::string& url, SegmentState state) {
    TimelineSegment s;
    s.sourceURL = url;
    s.duration = duration;
    s.timelineStart = timelineStart;
    s.state = state;
    return s;
}

TimelineTrack makeTrack(TrackKind kind, std::vector<TimelineSegment> segments, bool magnetic, const std::string& name) {
    TimelineTrack t;
    t.kind = kind;
    t.name = name;
    t.isMagnetic = magnetic;
    t.segments = std::move(segments);
    return t;
}

TimelineDocument mainTrackDocument(const std::vector<double>& durations) {
    std::vector<TimelineSegment> segments;
    for (double d : durations)
        segments.push_back(makeSegment(d));
    TimelineDocument document;
    TimelineTrack main = makeTrack(TrackKind::primaryVideo, std::move(segments), true, "วิดีโอ");
    main.includesSourceAudio = true;
    document.tracks.push_back(std::move(main));
    document.relayout();
    return document;
}

TimelineSegment makeShot(const std::string& url, double sourceStart, double duration) {
    TimelineSegment s = makeSegment(duration, 0, url);
    s.sourceStart = sourceStart;
    return s;
}

TimelineSegment makeGap(double duration) { return makeSegment(duration, 0, "dizezov-gap:///"); }

TimelineDocument shotsDocument(std::vector<TimelineSegment> shots) {
    TimelineDocument document;
    TimelineTrack main = makeTrack(TrackKind::primaryVideo, std::move(shots), true, "วิดีโอ");
    main.includesSourceAudio = true;
    document.tracks.push_back(std::move(main));
    document.relayout();
    return document;
}

std::size_t addRow(TimelineDocument& document, TrackKind kind, std::vector<TimelineSegment> segments) {
    document.tracks.push_back(makeTrack(kind, std::move(segments)));
    return document.tracks.size() - 1;
}

void expectInvariants(const TimelineDocument& document) {
    std::set<UUID> ids;
    std::set<UUID> trackIDs;
    for (const TimelineTrack& t : document.tracks) {
        EXPECT_TRUE(trackIDs.insert(t.id).second) << "track id repeated: " << t.id.uuidString();
        double position = 0;
        for (const TimelineSegment& s : t.segments) {
            EXPECT_TRUE(ids.insert(s.id).second) << "segment id repeated: " << s.id.uuidString();
            if (!t.isMagnetic)
                continue;
            EXPECT_DOUBLE_EQ(s.timelineStart, position) << "magnetic start of " << s.label;
            if (s.isActive())
                position += s.duration;
        }
    }
    for (const OverlayItem& o : document.overlays)
        EXPECT_TRUE(ids.insert(o.id).second) << "overlay id repeated: " << o.id.uuidString();
    for (const VideoEffect& e : document.effects)
        EXPECT_TRUE(ids.insert(e.id).second) << "effect id repeated: " << e.id.uuidString();
    const std::set<UUID> groupable = document.groupableItemIDs();
    for (const TimelineGroup& g : document.groups) {
        EXPECT_GE(g.members.size(), 2u) << g.name;
        for (const UUID& m : g.members)
            EXPECT_TRUE(groupable.count(m)) << g.name << " names " << m.uuidString();
    }
    Result<std::string> written = writeJSON(JSONCoding<TimelineDocument>::encode(document));
    EXPECT_TRUE(written.ok()) << "the document does not write";
}

void runEditCases(std::span<const EditCase> cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineDocument before = c.make();
        TimelineDocument after = before;
        TimelineDocument::UndoName undo = c.edit(after);
        EXPECT_EQ(undo, c.undo);
        if (!c.undo) {
            EXPECT_TRUE(after == before) << "a refusal changed the document";
        }
        if (c.check)
            c.check(before, after);
        expectInvariants(after);
    }
}

} // namespace rediv::test
