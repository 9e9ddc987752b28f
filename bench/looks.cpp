// Look changes on the generated 10 000-item timeline with 2 000 captions on
// it: planning a set_caption_style for all captions (its dry run included)
// and applying the accepted edit with applyLook. Prints the time per op.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_timeline.h"
#include "editing/edit_command_result.h"
#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "looks/look_apply.h"
#include "looks/look_builders.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;
constexpr int kCaptions = 2000;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TimelineDocument makeDocument() {
    TimelineDocument d = bench::makeTimeline();
    for (int i = 0; i < kCaptions; ++i) {
        OverlayItem caption = OverlayItem::makeText("วันนี้ ลดราคา พิเศษ บรรทัดที่ " + std::to_string(i), i * 1.5, 1.5);
        caption.kind = OverlayKind::caption;
        d.overlays.push_back(caption);
    }
    return d;
}

} // namespace

int main() {
    const TimelineDocument original = makeDocument();
    EditCommandBrief::Op op;
    op.op = "set_caption_style";
    op.all = true;
    op.style = "yellowStrip";
    op.word_colors = std::vector<LookWordColourOp>{{"ลดราคา", "FF0000"}};

    double planned = 0;
    double applied = 0;
    std::string title;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        EditOpApplier::LookProposal proposal = EditOpApplier::captionStyleProposal(op, original);
        planned += seconds(std::chrono::steady_clock::now() - start);
        const auto* edit = std::get_if<PendingEdit>(&proposal);
        if (edit == nullptr) {
            std::printf("refused: %s\n", std::get<LayerOpRefusal>(proposal).message.c_str());
            return 1;
        }
        title = edit->title;
        TimelineDocument document = original;
        const LookEdit& look = std::get<PendingEdit::Kind::Look>(edit->kind.value).value;
        const auto applyStart = std::chrono::steady_clock::now();
        std::optional<std::string> name = applyLook(document, look, EditOpContext{});
        applied += seconds(std::chrono::steady_clock::now() - applyStart);
        if (!name)
            return 1;
    }
    std::printf("%s\n", title.c_str());
    std::printf("set_caption_style, all %d captions (with its dry run): %.1f ms per op\n", kCaptions,
                planned / kRuns * 1000);
    std::printf("applyLook of that edit on the %d-item timeline: %.1f ms per op\n", bench::kTimelineItems,
                applied / kRuns * 1000);
    return 0;
}
