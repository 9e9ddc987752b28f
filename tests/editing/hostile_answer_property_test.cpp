#include <gtest/gtest.h>

#include <random>

#include "editing/edit_command_brief.h"
#include "editing/edit_command_context.h"
#include "editing/edit_reorder_gate.h"
#include "timeline/source_transcripts.h"
#include "sound/sound_library.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

const char* kValues[] = {"1e300", "-1e300", "\"nan\"", "\"inf\"", "null", "true", "\"#3\"", "[1,\"x\",null]",
                         "{}", "\"\"", "\" 12 \"", "-0", "9223372036854775808", "[[0,1],{\"at\":\"nan\"}]", "\"a,b c\""};
const char* kKeys[] = {"op", "start_ms", "end_ms", "at_ms", "shot", "order", "shots", "ids", "points", "tint",
                       "word_colors", "values", "layer", "mute", "all", "target", "cut_ms", "caption_start_ms"};
const char* kOps[] = {"\"reorder\"", "\"move_shot\"", "\"set_speed\"", "\"stabilize\"", "\"auto_color\"", "\"\"", "7"};

TimelineDocument smallDocument() {
    TimelineDocument doc;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    for (int i = 0; i < 3; ++i) {
        TimelineSegment s;
        s.sourceURL = "file:///clips/a.mov";
        s.sourceStart = i * 2.0;
        s.duration = 2;
        s.timelineStart = i * 2.0;
        main.segments.push_back(s);
    }
    doc.tracks = {main};
    return doc;
}

// Hostile answers are read, limited and gated and the brief is written again;
// the document they concern is never changed and nothing fails hard.
TEST(HostileAnswers, NeverChangeTheDocument) {
    const TimelineDocument original = smallDocument();
    const TimelineDocument doc = original;
    const std::string briefBefore = EditCommandBrief::text(doc, {}, {}, {}, {}, {});
    std::mt19937 random(20261217);
    auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    for (int round = 0; round < 400; ++round) {
        std::string text = "{\"summary\":\"s\",\"ops\":[";
        const int ops = static_cast<int>(random() % 4);
        for (int i = 0; i < ops; ++i) {
            text += i ? ",{" : "{";
            text += std::string("\"op\":") + pick(kOps);
            for (int k = 0; k < 4; ++k)
                text += std::string(",\"") + pick(kKeys) + "\":" + pick(kValues);
            text += "}";
        }
        text += "]}";
        if (random() % 5 == 0)
            text.erase(random() % text.size());
        rediv::Result<EditCommandBrief::Result> answer = EditCommandBrief::Result::read(std::string_view(text));
        if (!answer)
            continue;
        auto [kept, notes] = EditCommandBrief::limited(*answer, TimeRange{1, 3}, &doc);
        auto [gated, dropped] = EditReorderGate::gate(kept, "ใส่ซับ");
        EXPECT_LE(gated.ops->size() + dropped + notes.size(), answer->ops ? answer->ops->size() : 0);
    }
    EXPECT_EQ(doc, original);
    EXPECT_EQ(EditCommandBrief::text(doc, {}, {}, {}, {}, {}), briefBefore);
}

} // namespace
} // namespace rediv
