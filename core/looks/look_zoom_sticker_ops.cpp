#include <cmath>
#include <filesystem>

#include "base/graphemes.h"
#include "base/rediv_format.h"
#include "base/text_case.h"
#include "editing/look_edit.h"
#include "editing/media_file.h"
#include "editing/op_vocabulary.h"
#include "editing/shot_target.h"
#include "layers/layer_rows.h"
#include "looks/look_builders.h"
#include "picture/shot_zoom.h"
#include "looks/looks_text.h"
#include "platform/file_util.h"
#include "timeline/timeline_document.h"

// The look side of the "zoom" and "add_sticker" ops.

namespace rediv::EditOpApplier {
namespace {

std::optional<ShotZoom::Move> zoomMove(const std::optional<std::string>& style) {
    if (!style)
        return std::nullopt;
    const std::string word = lettersOnly(*style);
    for (std::string_view name : {"push", "pushin", "slowin", "kenburns"}) {
        if (word == name)
            return ShotZoom::Move::push;
    }
    for (std::string_view name : {"pull", "pullout", "slowout"}) {
        if (word == name)
            return ShotZoom::Move::pull;
    }
    for (std::string_view name : {"off", "remove", "none", "reset", "เอาออก", "ปิด"}) {
        if (word == name)
            return ShotZoom::Move::remove;
    }
    return std::nullopt;
}

std::optional<ShotZoom::Strength> zoomStrength(const std::string& level) {
    const std::string word = lowercased(level);
    for (std::string_view name : {"light", "low", "เบา", "1"}) {
        if (word == name)
            return ShotZoom::Strength::light;
    }
    for (std::string_view name : {"medium", "กลาง", "2", ""}) {
        if (word == name)
            return ShotZoom::Strength::medium;
    }
    for (std::string_view name : {"strong", "high", "แรง", "3"}) {
        if (word == name)
            return ShotZoom::Strength::strong;
    }
    return std::nullopt;
}

} // namespace

std::optional<LookProposal> zoomStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    const std::optional<ShotZoom::Move> move = zoomMove(op.style);
    if (!move)
        return std::nullopt;
    const std::optional<ShotTarget> shot = speedTarget(op, doc);
    if (!shot)
        return LookProposal{LayerOpRefusal{
            "ซูมไม่ได้: ไม่พบช็อต — บอก shot [n] จากรายการภาพหลัก หรือ at_ms ที่อยู่ในช็อต"}};
    const std::string number = std::to_string(shot->index);
    if (isLocked(doc, LayerItemRef::segment(shot->segment.id)))
        return LookProposal{LayerOpRefusal{"ซูมไม่ได้: ช็อต [" + number + "] อยู่ในแถวที่ล็อก"}};
    const std::optional<ShotZoom::Strength> strength = zoomStrength(op.level.value_or("medium"));
    if (!strength)
        return LookProposal{LayerOpRefusal{"ซูมไม่ได้: level ของซูมใช้ light | medium | strong"}};
    const double playhead = shot->segment.timelineStart + shot->segment.duration * 0.5;
    TimelineDocument copy = doc;
    const ShotZoom::Outcome outcome = copy.applyShotZoom(*move, *strength, shot->segment.id, playhead);
    if (!outcome.isDone())
        return LookProposal{LayerOpRefusal{"ซูมไม่ได้: " + outcome.message()}};
    std::string title;
    const std::string q = std::to_string(ShotZoom::percent(*strength, *move).value_or(100));
    const std::string strengthWord(ShotZoom::label(*strength));
    if (*move == ShotZoom::Move::remove)
        title = "เอาซูมออก ช็อต [" + number + "] (เดิม: " +
                TimelineDocument::zoomLabel(shot->segment).value_or("ซูม") + ")";
    else if (*move == ShotZoom::Move::push)
        title = "ค่อยๆ ซูมเข้า ช็อต [" + number + "] · " + strengthWord + " (100% → " + q + "%)";
    else
        title = "ค่อยๆ ซูมออก ช็อต [" + number + "] · " + strengthWord + " (" + q + "% → 100%)";
    LookEdit edit{LookEdit::Zoom{shot->segment.id, *move, *strength}, playhead};
    return LookProposal{lookPending(std::move(edit), std::move(title), op)};
}

std::optional<LookProposal> placedStickerProposal(const EditCommandBrief::Op& op) {
    const std::optional<double> size = op.scale_pct ? op.scale_pct : op.size_pct ? op.size_pct : op.width_pct;
    if (!size && !op.x_pct && !op.y_pct)
        return std::nullopt;
    if (!op.at_ms)
        return LookProposal{LayerOpRefusal{"ใส่สติกเกอร์ไม่ได้: ไม่ได้บอกเวลา (at_ms)"}};
    const double at = *op.at_ms / 1000;
    LookEdit::Sticker sticker;
    sticker.at = at;
    std::vector<std::string> place;
    if (op.x_pct) {
        sticker.x = limitedTo(*op.x_pct / 100, 0.02, 0.98);
        place.push_back("x" + wholePercent(*sticker.x));
    }
    if (op.y_pct) {
        sticker.y = limitedTo(*op.y_pct / 100, 0.02, 0.98);
        place.push_back("y" + wholePercent(*sticker.y));
    }
    const std::string where = place.empty() ? "" : " · ที่ " + (place.size() == 2 ? place[0] + " " + place[1] : place[0]);
    const std::string path(op.path ? trimBlanks(*op.path) : std::string_view());
    const auto held = [&](double fallback) {
        return op.duration_ms ? limitedTo(*op.duration_ms / 1000, 0.3, 10) : fallback;
    };
    std::string title;
    if (!path.empty()) {
        auto file = mediaFile(path, stillExtensions());
        if (auto* error = std::get_if<MediaFileError>(&file))
            return LookProposal{LayerOpRefusal{"ใส่สติกเกอร์ไม่ได้: " + error->message}};
        const URL url = std::get<URL>(file);
        sticker.url = url;
        sticker.duration = held(2.5);
        title = "สติกเกอร์ " + std::filesystem::path(url.path()).stem().string() + " " + RedivFormat::timecode(at);
        if (size) {
            const double width = *size / 100;
            sticker.size = std::isfinite(width) ? limitedTo(width, 0.03, 4.0) : 0.03;
            title += " · กว้าง " + printfNumber("%.0f", *sticker.size * 100) + "%";
        }
    } else {
        const std::string emoji(op.emoji ? trimBlanks(*op.emoji) : std::string_view());
        if (emoji.empty() || Graphemes::count(emoji) > 3)
            return LookProposal{LayerOpRefusal{"ใส่สติกเกอร์ไม่ได้: ต้องมี emoji (1 ตัว) หรือ path ของรูป"}};
        sticker.emoji = emoji;
        sticker.duration = held(1.5);
        title = "สติกเกอร์ " + emoji + " " + RedivFormat::timecode(at);
        if (size) {
            sticker.size = limitedTo(*size / 100, 0.02, 0.4);
            title += " · ขนาด " + printfNumber("%.0f", *sticker.size * 100) + "%";
        }
    }
    title += where;
    LookEdit edit{std::move(sticker), at};
    return LookProposal{lookPending(std::move(edit), std::move(title), op)};
}

} // namespace rediv::EditOpApplier
