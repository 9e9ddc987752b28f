#include "editing/color_ops.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <cmath>

#include "base/rediv_format.h"
#include "base/text_case.h"
#include "platform/file_util.h"
#include "timeline/timeline_document.h"

namespace rediv::EditOpApplier {

namespace {

using Op = EditCommandBrief::Op;
using Slider = ColorGrade::Slider;

bool isInsetWord(const std::optional<std::string>& target) {
    if (!target)
        return false;
    const std::string word = lowercased(*target);
    return word == "insert" || word == "broll" || word == "b-roll" || word == "overlay";
}

std::string lookList() {
    std::string out;
    for (ColorFilter filter : EnumCases<ColorFilter>::all)
        out += (out.empty() ? "" : " / ") + std::string(rawValue(filter));
    return out;
}

// Absent: no look word given. Holds none for a word meaning "no look".
struct LookWord {
    bool given = false;
    std::optional<ColorFilter> filter;
    bool unknown = false;
    std::string written;
};

LookWord readLook(const std::optional<std::string>& text, bool trim, const std::vector<std::string_view>& noLook) {
    LookWord out;
    if (!text)
        return out;
    out.given = true;
    out.written = *text;
    std::string key = lowercased(*text);
    if (trim)
        key = std::string(UnicodeText::trimmed(key));
    if (std::find(noLook.begin(), noLook.end(), key) != noLook.end())
        return out;
    out.filter = ColorFilters::parse(*text);
    out.unknown = !out.filter;
    return out;
}

std::optional<double> strengthOf(const std::optional<double>& value) {
    if (!value)
        return std::nullopt;
    const double v = *value > 1 ? *value / 100 : *value;
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

std::vector<std::pair<Slider, double>> controlValues(const Op& op) {
    const std::pair<Slider, std::optional<double>> fields[] = {
        {Slider::exposure, op.exposure},     {Slider::contrast, op.contrast},     {Slider::highlights, op.highlights},
        {Slider::shadows, op.shadows},       {Slider::saturation, op.saturation}, {Slider::vibrance, op.vibrance},
        {Slider::temperature, op.temperature}, {Slider::tint, op.tint_amount},
    };
    std::vector<std::pair<Slider, double>> out;
    for (const auto& [slider, value] : fields) {
        if (value)
            out.emplace_back(slider, *value);
    }
    return out;
}

// The request for one clip off the main track.
ColorAutoRequest otherClip(const Op& op, const UUID& id, const std::optional<ColorFilter>& mood) {
    ColorAutoRequest request;
    request.match = op.match.value_or(false);
    request.mood = mood;
    request.face = op.face;
    request.reason = op.reason.value_or("");
    request.others = {id};
    request.includeMain = false;
    return request;
}

} // namespace

const std::set<std::string>& colorOps() {
    static const std::set<std::string> kOps{"set_color", "match_color", "auto_color"};
    return kOps;
}

std::vector<TimelineSegment> colorTargets(const Op& op, const TimelineDocument& document) {
    if (isInsetWord(op.target)) {
        if (!op.at_ms)
            return {};
        const double t = *op.at_ms / 1000 + 0.001;
        for (const TimelineTrack& track : document.tracks) {
            if (track.kind != TrackKind::overlayVideo)
                continue;
            for (const TimelineSegment& s : track.segments) {
                if (s.isActive() && s.containsTimelineTime(t))
                    return {s};
            }
        }
        return {};
    }
    if (op.all.value_or(false) || op.all_cuts.value_or(false)) {
        const std::optional<std::size_t> main = document.primaryIndex();
        if (!main)
            return {};
        std::vector<TimelineSegment> out;
        for (const TimelineSegment& s : document.tracks[*main].segments) {
            if (isNameableShot(s))
                out.push_back(s);
        }
        return out;
    }
    if (std::optional<ShotTarget> shot = speedTarget(op, document))
        return {shot->segment};
    return {};
}

Built<PendingEdit> colorProposal(const Op& op, const TimelineDocument& document) {
    const std::vector<TimelineSegment> targets = colorTargets(op, document);
    if (targets.empty())
        return ReorderRefusal{"set_color: ไม่พบช็อตที่ระบุ (ใช้ shot [n], at_ms / cut_ms ในช็อต, all:true หรือ target "
                              "insert + at_ms)"};
    const LookWord look = readLook(op.filter, true, {"", "none", "off", "ไม่มี", "ไม่ใช้"});
    if (look.unknown)
        return ReorderRefusal{"set_color: ไม่รู้จักฟิลเตอร์ “" + look.written + "” — ใช้ " + lookList() + " / none"};
    const std::vector<std::pair<Slider, double>> values = controlValues(op);
    const bool reset = op.reset.value_or(false);
    const std::optional<double> strength = strengthOf(op.filter_strength);
    if (values.empty() && !look.given && !reset && !strength)
        return ReorderRefusal{"set_color: ไม่ได้บอกค่าที่จะเปลี่ยน (exposure, contrast, highlights, shadows, saturation, "
                              "vibrance, temperature, tint, filter, filter_strength หรือ reset)"};
    std::vector<ColorChange> changes;
    for (const TimelineSegment& target : targets) {
        ColorGrade grade = reset || !target.color ? ColorGrade::identity : *target.color;
        for (const auto& [slider, value] : values)
            grade.set(slider, value);
        if (look.given) {
            grade.filter = look.filter;
            grade.unknownFilter.reset();
            if (look.filter && !strength)
                grade.filterStrength = 1;
        }
        if (strength)
            grade.filterStrength = *strength;
        std::optional<ColorGrade> next;
        if (!grade.isEmpty())
            next = grade.clamped();
        if (next == target.color)
            continue;
        changes.push_back(ColorChange{pieceOf(target), next, target.color});
    }
    if (changes.empty())
        return ReorderRefusal{"set_color: สีเป็นแบบนี้อยู่แล้ว"};
    const std::string summary = changes.front().grade ? changes.front().grade->summary() : "กลับเป็นสีต้นฉบับ";
    std::string place;
    std::optional<double> at;
    if (targets.size() == 1) {
        const TimelineSegment& only = targets.front();
        at = only.timelineStart;
        if (const std::optional<std::int64_t> n = mainShotNumber(document, only.id))
            place = "ช็อต [" + std::to_string(*n) + "] " + RedivFormat::timecode(only.timelineStart);
        else
            place = "ภาพแทรก " + RedivFormat::timecode(only.timelineStart);
    } else {
        place = "ทุกช็อต (" + std::to_string(changes.size()) + ")";
    }
    return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Color{std::move(changes), at}},
                             "สี " + place + ": " + summary, op.reason.value_or(""));
}

Built<ColorAutoRequest> colorAutoRequest(const Op& op, const TimelineDocument& document) {
    const LookWord look = readLook(op.mood ? op.mood : op.filter, false, {"", "none", "ไม่มี"});
    if (look.unknown)
        return ReorderRefusal{"auto_color: ไม่รู้จักโทน “" + look.written + "”"};
    const std::optional<std::size_t> main = document.primaryIndex();
    if (op.id && !op.id->empty()) {
        const std::optional<UUID> id = UUID::parse(*op.id);
        const std::optional<SegmentLocation> at = id ? document.segment(*id) : std::nullopt;
        if (!at || document.tracks[at->trackIndex].kind == TrackKind::audio)
            return ReorderRefusal{"auto_color: ไม่พบคลิป " + *op.id + " บนไทม์ไลน์"};
        if (!main || at->trackIndex != *main)
            return otherClip(op, *id, look.filter);
        const std::int64_t n = static_cast<std::int64_t>(at->segmentIndex) + 1;
        ColorAutoRequest request;
        request.shots = std::vector<std::int64_t>{n};
        request.pieces = document.shotPieces({n});
        if (!request.pieces)
            return ReorderRefusal{"auto_color: ไม่มีช็อต [" + std::to_string(n) + "] บนไทม์ไลน์"};
        request.match = op.match.value_or(false);
        request.mood = look.filter;
        request.face = op.face;
        request.reason = op.reason.value_or("");
        return request;
    }
    if (isInsetWord(op.target)) {
        const std::vector<TimelineSegment> targets = colorTargets(op, document);
        if (targets.empty())
            return ReorderRefusal{"auto_color: ไม่พบภาพแทรกที่ " + RedivFormat::timecode(op.at_ms.value_or(0) / 1000)};
        return otherClip(op, targets.front().id, look.filter);
    }
    std::optional<std::vector<std::int64_t>> shots;
    bool defaultMatch = true;
    if (op.all.value_or(false)) {
        defaultMatch = true;
    } else if (op.shot) {
        shots = std::vector<std::int64_t>{*op.shot};
        defaultMatch = false;
    } else if (std::optional<ShotTarget> found = (op.cut_ms || op.at_ms) ? speedTarget(op, document) : std::nullopt) {
        shots = std::vector<std::int64_t>{found->index};
        defaultMatch = false;
    } else if (op.order && !op.order->empty()) {
        shots = *op.order;
        defaultMatch = op.order->size() > 1;
    } else if (op.at_ms || op.cut_ms) {
        const double ms = op.at_ms ? *op.at_ms : *op.cut_ms;
        return ReorderRefusal{"auto_color: ไม่พบช็อตที่ " + RedivFormat::timecode(ms / 1000) + " บนภาพหลัก"};
    }
    ColorAutoRequest request;
    request.shots = shots;
    request.match = op.match.value_or(defaultMatch);
    request.mood = look.filter;
    request.face = op.face;
    request.reason = op.reason.value_or("");
    if (shots) {
        request.pieces = document.shotPieces(*shots);
        if (!request.pieces) {
            std::string numbers;
            for (std::int64_t n : unnameableShots(*shots, document))
                numbers += (numbers.empty() ? "[" : " [") + std::to_string(n) + "]";
            return ReorderRefusal{"auto_color: ไม่มีช็อต " + numbers + " บนไทม์ไลน์"};
        }
    }
    return request;
}

Built<ColorMatchRequest> colorMatchRequest(const Op& op) {
    const LookWord look = readLook(op.mood ? op.mood : op.filter, false, {"", "none", "ไม่มี"});
    if (look.unknown)
        return ReorderRefusal{"match_color: ไม่รู้จักโทน “" + look.written + "” — ใช้ " + lookList()};
    ColorMatchRequest request;
    request.mood = look.filter;
    request.moodStrength = strengthOf(op.filter_strength).value_or(0.8);
    request.referenceShot = op.reference ? op.reference : op.shot;
    request.reason = op.reason.value_or("");
    return request;
}

bool planColorOp(const Op& op, const TimelineDocument& document, EditOpPlan& plan) {
    if (op.op == "set_color") {
        Built<PendingEdit> built = colorProposal(op, document);
        if (auto* edit = std::get_if<PendingEdit>(&built))
            plan.pending.push_back(std::move(*edit));
        else
            plan.skipped.push_back(std::get<ReorderRefusal>(built).message);
        return true;
    }
    if (op.op == "auto_color") {
        Built<ColorAutoRequest> built = colorAutoRequest(op, document);
        if (auto* request = std::get_if<ColorAutoRequest>(&built)) {
            if (plan.colorAutoRequests.empty())
                plan.colorAutoRequests.push_back(std::move(*request));
            else
                plan.colorAutoRequests.front().merge(*request);
        } else {
            plan.skipped.push_back(std::get<ReorderRefusal>(built).message);
        }
        return true;
    }
    if (op.op != "match_color")
        return false;
    Built<ColorMatchRequest> built = colorMatchRequest(op);
    auto* request = std::get_if<ColorMatchRequest>(&built);
    if (!request) {
        plan.skipped.push_back(std::get<ReorderRefusal>(built).message);
        return true;
    }
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!request->referenceShot && op.reference_cut_ms && main) {
        const double t = *op.reference_cut_ms / 1000;
        const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (isNameableShot(segments[i]) && segments[i].containsTimelineTime(t)) {
                request->referenceShot = static_cast<std::int64_t>(i) + 1;
                break;
            }
        }
    }
    if (request->referenceShot) {
        if (auto pieces = document.shotPieces({*request->referenceShot}))
            request->referencePiece = pieces->front();
    }
    if (plan.colorMatchRequests.empty())
        plan.colorMatchRequests.push_back(std::move(*request));
    return true;
}

} // namespace rediv::EditOpApplier
