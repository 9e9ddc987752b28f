#include "overlays/main_followers.h"

#include <cmath>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::addRow;
using test::makeSegment;
using test::makeShot;

constexpr const char* kBed = "file:///music/bed.m4a";

// A 12 s picture with a row of `kind` holding these clips.
TimelineDocument withRow(std::vector<TimelineSegment> clips, TrackKind kind = TrackKind::audio) {
    TimelineDocument doc = test::shotsDocument({makeShot("file:///clips/a.mp4", 0, 12)});
    addRow(doc, kind, std::move(clips));
    return doc;
}

TEST(MainFollowers, AnswersByPinRowAndChain) {
    struct Case {
        const char* name;
        std::function<TimelineDocument()> make;
        std::size_t clip;
        bool follows;
    };
    const Case cases[] = {
        {"bed over the whole picture stays", [] { return withRow({makeSegment(12, 0, kBed)}); }, 0, false},
        {"bed to nine tenths stays", [] { return withRow({makeSegment(10.8, 0, kBed)}); }, 0, false},
        {"bed short of nine tenths follows", [] { return withRow({makeSegment(10.7, 0, kBed)}); }, 0, true},
        {"bed starting late follows", [] { return withRow({makeSegment(11.94, 0.06, kBed)}); }, 0, true},
        {"middle piece of a loop stays",
         [] { return withRow({makeSegment(4, 0, kBed), makeSegment(4, 4.03, kBed), makeSegment(4, 8.05, kBed)}); },
         1, false},
        {"a set-aside piece breaks the chain",
         [] {
             return withRow({makeSegment(4, 0, kBed), makeSegment(4, 4, kBed, SegmentState::ignored),
                             makeSegment(4, 8, kBed)});
         },
         0, true},
        {"the set-aside piece itself is inside the chain",
         [] {
             return withRow({makeSegment(4, 0, kBed), makeSegment(4, 4, kBed, SegmentState::ignored),
                             makeSegment(4, 8, kBed)});
         },
         1, false},
        {"another source does not chain",
         [] { return withRow({makeSegment(6, 0, kBed), makeSegment(6, 6, "file:///music/other.m4a")}); }, 0, true},
        {"short sound effect follows", [] { return withRow({makeSegment(0.5, 5, "file:///sfx/pop.wav")}); }, 0, true},
        {"pinned to follow",
         [] {
             TimelineSegment bed = makeSegment(12, 0, kBed);
             bed.linkedToMain = true;
             return withRow({bed});
         },
         0, true},
        {"ducked row stays",
         [] {
             TimelineDocument doc = withRow({makeSegment(0.5, 5, "file:///sfx/pop.wav")});
             doc.tracks[1].duckedByVoice = true;
             return doc;
         },
         0, false},
        {"overlay row follows", [] { return withRow({makeSegment(12, 0, kBed)}, TrackKind::overlayVideo); }, 0, true},
        {"no main track",
         [] {
             TimelineDocument doc = withRow({makeSegment(12, 0, kBed)});
             doc.tracks.erase(doc.tracks.begin());
             return doc;
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineDocument doc = c.make();
        const TimelineSegment& clip = doc.tracks.back().segments[c.clip];
        EXPECT_EQ(followsMain(doc, clip.id), c.follows);
    }
    EXPECT_TRUE(followsMain(withRow({}), UUID::random()));
}

// The chain walk exactly as the rule states it, clip by clip.
bool literalFollows(const TimelineDocument& doc, const TimelineTrack& track, const TimelineSegment& seg) {
    const double picture = doc.tracks[*doc.primaryIndex()].duration();
    std::vector<const TimelineSegment*> run;
    for (const TimelineSegment& s : track.segments) {
        if (s.isActive() && s.sourceURL == seg.sourceURL)
            run.push_back(&s);
    }
    const TimelineSegment* head = &seg;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const TimelineSegment* next = nullptr;
        for (const TimelineSegment* c : run) {
            if (c != head && c != &seg && std::abs(c->timelineEnd() - head->timelineStart) < 0.05) {
                next = c;
                break;
            }
        }
        if (!next)
            break;
        head = next;
    }
    const TimelineSegment* tail = &seg;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const TimelineSegment* next = nullptr;
        for (const TimelineSegment* c : run) {
            if (c != tail && c != &seg && std::abs(c->timelineStart - tail->timelineEnd()) < 0.05) {
                next = c;
                break;
            }
        }
        if (!next)
            break;
        tail = next;
    }
    return head->timelineStart > 0.05 || tail->timelineEnd() < 0.9 * picture;
}

TEST(MainFollowers, GivesTheAnswersOfTheClipByClipWalk) {
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<int> count(1, 10);
    std::uniform_int_distribution<int> slot(0, 12);
    std::uniform_int_distribution<int> length(0, 6);
    for (int round = 0; round < 400; ++round) {
        std::vector<TimelineSegment> clips;
        for (int i = count(random); i > 0; --i) {
            // Starts and lengths on a grid of 0.02 s and of 2 s, so chains,
            // tiny clips and loops back onto themselves all occur.
            const double start = random() % 2 ? slot(random) * 0.02 : slot(random) * 1.0;
            const double duration = random() % 2 ? length(random) * 0.02 : length(random) * 2.0;
            const SegmentState state = random() % 5 ? SegmentState::active : SegmentState::ignored;
            clips.push_back(makeSegment(duration, start, random() % 4 ? kBed : "file:///music/b.m4a", state));
        }
        const TimelineDocument doc = withRow(std::move(clips));
        const MainFollowers followers(doc);
        for (const TimelineSegment& s : doc.tracks[1].segments) {
            SCOPED_TRACE(testing::Message() << "round " << round << " clip at " << s.timelineStart << " for "
                                            << s.duration);
            EXPECT_EQ(followers.follows(s.id), literalFollows(doc, doc.tracks[1], s));
        }
    }
}

} // namespace
} // namespace rediv
