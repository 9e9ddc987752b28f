// Relinking over seeded random edit batches of the main track.
#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "overlays/overlay_relink.h"
#include "relink_fixture.h"
#include "support/test_support.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

using test::RelinkScene;

class Editor {
public:
    explicit Editor(std::uint64_t seed) : random_(seed) {}

    // One edit of the main track: cut, restore, trim a head or a tail, change
    // a speed, reorder, or insert a gap.
    void edit(TimelineDocument& doc) {
        std::vector<TimelineSegment>& shots = doc.tracks[0].segments;
        TimelineSegment& s = shots[pick(shots.size())];
        switch (pick(7)) {
        case 0:
            s.state = SegmentState::ignored;
            break;
        case 1:
            s.state = SegmentState::active;
            break;
        case 2: {
            const double cut = real(0, s.duration * 0.9);
            s.sourceStart += cut * s.speed;
            s.duration -= cut;
            break;
        }
        case 3:
            s.duration *= real(0.1, 1);
            break;
        case 4: {
            const double consumed = s.duration * s.speed;
            s.speed = real(0.5, 3);
            s.duration = consumed / s.speed;
            break;
        }
        case 5:
            std::rotate(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(pick(shots.size())), shots.end());
            break;
        default:
            shots.insert(shots.begin() + static_cast<std::ptrdiff_t>(pick(shots.size())), test::makeGap(real(0.1, 2)));
            break;
        }
        doc.relayout();
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

    std::mt19937_64 random_;
};

std::set<UUID> idsOf(const TimelineDocument& doc) {
    std::set<UUID> ids;
    for (const TimelineTrack& t : doc.tracks)
        for (const TimelineSegment& s : t.segments)
            ids.insert(s.id);
    for (const OverlayItem& o : doc.overlays)
        ids.insert(o.id);
    for (const VideoEffect& e : doc.effects)
        ids.insert(e.id);
    return ids;
}

// Word times are checked on items that followed their footage in this batch:
// an item that comes back from being parked keeps its word times as they were.
void expectSound(const TimelineDocument& doc, const TimelineDocument& before, const std::set<UUID>& ids) {
    EXPECT_EQ(idsOf(doc), ids);
    for (std::size_t i = 0; i < doc.overlays.size(); ++i) {
        const OverlayItem& o = doc.overlays[i];
        EXPECT_GE(o.start, 0) << o.text;
        if (!o.wordTimes || o.isCutAway() || before.overlays[i].isCutAway())
            continue;
        double previous = 0;
        for (const OverlayWordTime& w : *o.wordTimes) {
            EXPECT_GE(w.start, previous) << w.text;
            EXPECT_LE(w.start, w.end) << w.text;
            EXPECT_LE(w.end, o.duration + 1e-9) << w.text;
            previous = w.start;
        }
    }
    for (const VideoEffect& e : doc.effects)
        EXPECT_GE(e.start, 0);
    for (const TimelineTrack& t : doc.tracks)
        for (const TimelineSegment& s : t.segments)
            EXPECT_GE(s.timelineStart, 0);
}

TimelineDocument roundTrip(const TimelineDocument& doc) {
    Result<std::string> text = encodeJSONText(doc);
    EXPECT_OK(text);
    JSONDecoder decoder;
    decoder.setUserInfo(std::string(redivSkipLayerSettle), true);
    Result<TimelineDocument> back = decodeJSONText<TimelineDocument>(*text, decoder);
    EXPECT_OK(back);
    return back ? *back : TimelineDocument{};
}

TEST(RelinkOverlaysProperty, RandomBatchesLoseNothingAndRoundTrip) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Editor editor(seed);
        RelinkScene scene;
        const std::set<UUID> ids = [&] {
            std::set<UUID> all = idsOf(scene.doc);
            return all;
        }();
        TimelineDocument doc = scene.doc;
        for (int batch = 0; batch < 6; ++batch) {
            const TimelineDocument before = doc;
            for (int i = 0; i < 3; ++i)
                editor.edit(doc);
            relinkOverlays(doc, before);
            std::set<UUID> now = ids;
            for (const TimelineSegment& s : doc.tracks[0].segments)
                now.insert(s.id); // gap clips the batch inserted
            expectSound(doc, before, now);
            EXPECT_EQ(roundTrip(doc), doc);

            TimelineDocument again = doc;
            relinkOverlays(again, doc);
            EXPECT_EQ(again, doc) << "an unchanged main track changes nothing";
        }
    }
}

TEST(RelinkOverlaysProperty, ATitleWithinOneShotReturnsAfterCutAndRestore) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 random(seed);
        RelinkScene scene;
        TimelineDocument& doc = scene.doc;
        const std::size_t shot = random() % 3;
        const double start = doc.tracks[0].segments[shot].timelineStart +
                             std::uniform_real_distribution<double>(0, 3)(random);
        doc.overlays[0].start = start;
        doc.overlays[0].duration = std::uniform_real_distribution<double>(0.1, 4 - (start - 4.0 * shot))(random);
        const OverlayItem title = doc.overlays[0];

        TimelineDocument before = doc;
        doc.tracks[0].segments[shot].state = SegmentState::ignored;
        doc.relayout();
        relinkOverlays(doc, before);
        EXPECT_TRUE(doc.overlays[0].isCutAway());

        before = doc;
        doc.tracks[0].segments[shot].state = SegmentState::active;
        doc.relayout();
        relinkOverlays(doc, before);
        EXPECT_NEAR(doc.overlays[0].start, title.start, 1e-9);
        EXPECT_NEAR(doc.overlays[0].duration, title.duration, 1e-9);
        EXPECT_FALSE(doc.overlays[0].isCutAway());
    }
}

} // namespace
} // namespace rediv
