#include "editing/edit_command_context.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>

#include "editing/edit_command_brief.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

std::string ms(double seconds) { return std::to_string(EditCommandBrief::milliseconds(seconds)); }

bool isIn(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const std::vector<std::string> kWholeWithoutPlace{"auto_color", "set_color",      "set_speed", "split_background",
                                                  "split_speakers", "audio_clip", "stabilize"};
const std::vector<std::string> kStabilizeOps{"stabilize", "stabilise", "deshake"};

bool targetsAll(const std::optional<std::string>& target) {
    if (!target || target->size() < 4)
        return false;
    std::string prefix = target->substr(0, 4);
    for (char& c : prefix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return prefix == "all_";
}

// Why the operation leaves the range, or nothing when it stays.
std::optional<std::string> dropNote(const EditCommandBrief::Op& op, TimeRange range, const TimelineDocument* document) {
    std::vector<std::int64_t> shots;
    if (op.shot)
        shots.push_back(*op.shot);
    if ((op.op == "auto_color" || isIn(kStabilizeOps, op.op)) && op.order)
        shots.insert(shots.end(), op.order->begin(), op.order->end());
    std::vector<double> positions;
    for (const std::optional<double>& p : {op.start_ms, op.end_ms, op.at_ms, op.caption_start_ms, op.cut_ms}) {
        if (p)
            positions.push_back(*p);
    }
    const bool wholeClip = isIn(EditCommandBrief::wholeClipOps(), op.op) || op.all_cuts.value_or(false) ||
                           op.all.value_or(false) || targetsAll(op.target) ||
                           (positions.empty() && shots.empty() && isIn(kWholeWithoutPlace, op.op));
    if (wholeClip)
        return op.op + " (ทั้งคลิป)";
    if (!shots.empty() && document != nullptr) {
        std::optional<std::size_t> mainIndex = document->primaryIndex();
        const std::vector<TimelineSegment>* main = mainIndex ? &document->tracks[*mainIndex].segments : nullptr;
        const std::size_t count = main ? main->size() : 0;
        auto inside = [&](std::int64_t n) {
            if (n < 1 || static_cast<std::uint64_t>(n) > count)
                return false;
            const TimelineSegment& segment = (*main)[static_cast<std::size_t>(n - 1)];
            if (!segment.isActive())
                return false;
            const double s = segment.timelineStart;
            const double d = segment.duration;
            return std::min(range.upper + 0.05, s + d) - std::max(range.lower - 0.05, s) >= 0.5 * d;
        };
        if (!std::all_of(shots.begin(), shots.end(), inside)) {
            std::string note = op.op;
            for (std::int64_t n : shots)
                note += " [" + std::to_string(n) + "]";
            return note + " (นอกช่วง)";
        }
    }
    const double lo = range.lower * 1000 - 50;
    const double hi = range.upper * 1000 + 50;
    for (double p : positions) {
        if (p < lo || p > hi) {
            char where[400]; // room for any double in %.1f
            std::snprintf(where, sizeof where, " @%.1f วิ", positions.front() / 1000);
            return op.op + where;
        }
    }
    return std::nullopt;
}

} // namespace

std::string EditCommandContext::promptBlock() const {
    if (!playhead && focus.empty() && !range)
        return soundReport.value_or("");
    std::string out = "สิ่งที่ผู้ใช้ชี้อยู่ตอนพิมพ์ (ใช้ตีความคำว่า \"ตรงนี้\" \"อันนี้\" \"ซับนี้\" \"ช็อตนี้\"):";
    if (playhead)
        out += "\n- หัวอ่านอยู่ที่ " + ms(*playhead) + " ms";
    for (const std::string& item : focus)
        out += "\n- เลือกอยู่: " + item;
    if (range && onlyInRange)
        out += "\n- **ขอบเขต: แก้เฉพาะช่วง " + ms(range->lower) + "\u2013" + ms(range->upper) +
               " ms เท่านั้น** ห้ามเสนออะไรนอกช่วงนี้ (ห้าม reorder / all_cuts) \u2014 ข้อเสนอที่อยู่นอกช่วงแอปจะทิ้งเอง";
    else if (range)
        out += "\n- ช่วงที่ผู้ใช้เลือกไว้: " + ms(range->lower) + "\u2013" + ms(range->upper) + " ms";
    if (soundReport)
        out += "\n\n" + *soundReport;
    return out;
}

namespace EditCommandBrief {

const std::vector<std::string>& wholeClipOps() {
    static const std::vector<std::string> names{"reorder",      "move_shot",    "level_speech",
                                                "lane_level",   "add_music",    "fit_music",
                                                "extend_music", "voice_isolation", "match_color"};
    return names;
}

std::pair<Result, std::vector<std::string>> limited(const Result& answer, TimeRange range,
                                                    const TimelineDocument* document) {
    Result kept{answer.summary, std::vector<Op>{}, answer.unsupported};
    std::vector<std::string> dropped;
    if (!answer.ops)
        return {std::move(kept), std::move(dropped)};
    for (const Op& op : *answer.ops) {
        if (std::optional<std::string> note = dropNote(op, range, document))
            dropped.push_back(std::move(*note));
        else
            kept.ops->push_back(op);
    }
    return {std::move(kept), std::move(dropped)};
}

} // namespace EditCommandBrief
} // namespace rediv
