#include "editing/motion_sticker_ops.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/graphemes.h"
#include "base/rediv_format.h"
#include "base/unicode_text.h"
#include "editing/edit_op_plan.h"
#include "platform/user_temporary.h"

namespace rediv {

namespace {

std::optional<std::string> stickerID(const EditCommandBrief::Op& op) {
    for (const std::optional<std::string>& field : {op.emoji, op.path}) {
        if (!field)
            continue;
        const std::string trimmed(UnicodeText::trimmed(*field));
        if (trimmed.starts_with(MotionSticker::prefix))
            return trimmed;
    }
    return std::nullopt;
}

double fraction(double percent, double lo, double hi) { return std::min(std::max(percent / 100, lo), hi); }

} // namespace

std::filesystem::path EditOpContext::motionStickerFolder(const MotionSticker& sticker) const {
    std::filesystem::path base;
    if (stickerDirectory)
        base = *stickerDirectory;
    else if (cutoutDirectory)
        base = cutoutDirectory->parent_path().parent_path() / "stickers";
    else
        base = userTemporaryFolder("rediv-stickers");
    return base / "anim" / sticker.slug;
}

std::optional<std::variant<PendingEdit, LayerOpRefusal>>
EditOpApplier::motionStickerProposal(const EditCommandBrief::Op& op, const MotionStickerLookup& find) {
    const std::optional<std::string> id = stickerID(op);
    if (!id)
        return std::nullopt;
    const std::optional<MotionSticker> sticker = find(*id);
    if (!sticker)
        return LayerOpRefusal{"ใส่สติกเกอร์ไม่ได้: ไม่รู้จัก “" + Graphemes::prefix(*id, 40) +
                              "” — ดูรหัส anim:… จาก list_stickers"};
    if (!op.at_ms)
        return LayerOpRefusal{"ใส่สติกเกอร์ไม่ได้: ไม่ได้บอกเวลา (at_ms)"};
    const double at = *op.at_ms / 1000;
    double duration = MotionSticker::defaultSeconds;
    if (op.duration_ms)
        duration = std::max(*op.duration_ms / 1000, 0.3);
    duration = std::min(duration, 10.0);
    std::string title = "สติกเกอร์ขยับ " + sticker->name + " " + RedivFormat::timecode(at);
    const std::string detail = op.reason.value_or("");
    const std::string emoji = sticker->id();

    const std::optional<double> width = op.scale_pct ? op.scale_pct : op.size_pct ? op.size_pct : op.width_pct;
    if (!width && !op.x_pct && !op.y_pct)
        return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Sticker{at, emoji, duration}}, title, detail);

    LookEdit::Sticker change{at, emoji, std::nullopt, duration, std::nullopt, std::nullopt, std::nullopt};
    if (width) {
        const double size = *width / 100;
        const double held = std::isfinite(size) ? std::min(std::max(size, 0.03), 4.0) : 0.03;
        change.size = held;
        title += fmt::format(" · กว้าง {:.0f}%", held * 100);
    }
    if (op.x_pct)
        change.x = fraction(*op.x_pct, 0.02, 0.98);
    if (op.y_pct)
        change.y = fraction(*op.y_pct, 0.02, 0.98);
    return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Look{LookEdit{std::move(change), at}}},
                             std::move(title), detail);
}

} // namespace rediv
