// Fuzz target: any bytes as an agent's answer. Reading either fails as a
// whole or gives operations that the range limit and the reorder gate take
// without a crash, and a read answer keeps every operation it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editing/edit_command_context.h"
#include "editing/edit_reorder_gate.h"
#include "timeline/timeline_document.h"

using namespace rediv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rediv::Result<EditCommandBrief::Result> answer = EditCommandBrief::Result::read(text);
    if (!answer)
        return 0;
    static const TimelineDocument document = [] {
        TimelineDocument doc;
        TimelineTrack main;
        main.kind = TrackKind::primaryVideo;
        TimelineSegment shot;
        shot.duration = 4;
        main.segments = {shot, shot};
        main.segments[1].timelineStart = 4;
        doc.tracks = {main};
        return doc;
    }();
    auto [kept, notes] = EditCommandBrief::limited(*answer, TimeRange{0, 5}, &document);
    auto [gated, dropped] = EditReorderGate::gate(kept, "");
    const std::size_t read = answer->ops ? answer->ops->size() : 0;
    if (gated.ops->size() + dropped + notes.size() != read)
        std::abort();
    return 0;
}
