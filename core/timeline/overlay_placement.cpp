#include "timeline/overlay_placement.h"

#include "base/graphemes.h"
#include "timeline/record_json.h"

namespace rediv {

namespace OverlayPlacement {

std::string Report::summary() const {
    if (note)
        return *note;
    std::string line = "ตรวจ " + std::to_string(checked) + " ชิ้น · " + std::to_string(frames) + " เฟรม";
    if (!moves.empty())
        line += " · ย้าย " + std::to_string(moves.size());
    else if (unresolved.empty())
        line += " · ไม่มีอะไรทับหน้า/ปาก";
    if (!unresolved.empty())
        line += " · ยังทับอยู่ " + std::to_string(unresolved.size());
    return line;
}

std::vector<std::string> describe(const Report& report) {
    std::vector<std::string> lines;
    for (const Move& move : report.moves) {
        std::string reasons;
        for (const std::string& reason : move.reasons)
            reasons += (reasons.empty() ? "" : "/") + reason;
        lines.push_back("“" + Graphemes::prefix(move.text, 24) + "” " + reasons);
    }
    lines.insert(lines.end(), report.resized.begin(), report.resized.end());
    return lines;
}

std::string_view rawValue(ZoneKind kind) {
    switch (kind) {
    case ZoneKind::mouth: return "mouth";
    case ZoneKind::face: return "face";
    case ZoneKind::subject: return "subject";
    }
    return "face";
}

} // namespace OverlayPlacement

namespace {

using OverlayPlacement::Point;

Error missing(std::string_view type, std::string_view key) {
    return Error::invalidInput(std::string(type) + ": missing or unreadable \"" + std::string(key) + "\"");
}

JSONValue pointJSON(const Point& point) { return JSONValue::Array{point.x, point.y}; }

MemberRead point(const JSONValue& object, std::string_view key, Point& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isArray() || value->asArray().size() != 2 || !value->asArray()[0].isNumber() ||
        !value->asArray()[1].isNumber())
        return MemberRead::Bad;
    out = {value->asArray()[0].asNumber(), value->asArray()[1].asNumber()};
    return MemberRead::Ok;
}

Result<void> numbers(const JSONValue& json, std::string_view type,
                     std::initializer_list<std::pair<std::string_view, double*>> fields) {
    for (auto [key, field] : fields) {
        if (readNumber(json, key, *field) != MemberRead::Ok)
            return missing(type, key);
    }
    return {};
}

Result<std::vector<std::string>> texts(const JSONValue& json, std::string_view type, std::string_view key,
                                       const JSONDecoder& decoder) {
    const JSONValue* value = presentMember(json, key);
    if (value == nullptr)
        return missing(type, key);
    return JSONCoding<std::vector<std::string>>::decode(*value, decoder);
}

} // namespace

Result<OverlayPlacement::Move> JSONCoding<OverlayPlacement::Move>::decode(const JSONValue& json,
                                                                          const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("Move", json);
    OverlayPlacement::Move move;
    if (readUUID(json, "id", move.id) != MemberRead::Ok)
        return missing("Move", "id");
    if (readText(json, "text", move.text) != MemberRead::Ok)
        return missing("Move", "text");
    if (point(json, "from", move.from) != MemberRead::Ok)
        return missing("Move", "from");
    if (point(json, "to", move.to) != MemberRead::Ok)
        return missing("Move", "to");
    Result<std::vector<std::string>> reasons = texts(json, "Move", "reasons", decoder);
    if (!reasons)
        return reasons.error();
    move.reasons = std::move(*reasons);
    if (Result<void> r = numbers(json, "Move",
                                 {{"start", &move.start}, {"costBefore", &move.costBefore}, {"costAfter", &move.costAfter}});
        !r)
        return r.error();
    return move;
}

JSONValue JSONCoding<OverlayPlacement::Move>::encode(const OverlayPlacement::Move& move) {
    JSONValue::Object object;
    encodeField(object, "id", move.id);
    object["text"] = move.text;
    object["start"] = move.start;
    object["from"] = pointJSON(move.from);
    object["to"] = pointJSON(move.to);
    encodeField(object, "reasons", move.reasons);
    object["costBefore"] = move.costBefore;
    object["costAfter"] = move.costAfter;
    return object;
}

Result<OverlayPlacement::ItemCost> JSONCoding<OverlayPlacement::ItemCost>::decode(const JSONValue& json,
                                                                                  const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("ItemCost", json);
    OverlayPlacement::ItemCost cost;
    if (readText(json, "text", cost.text) != MemberRead::Ok)
        return missing("ItemCost", "text");
    if (Result<void> r = numbers(json, "ItemCost",
                                 {{"start", &cost.start},
                                  {"mouthBefore", &cost.mouthBefore},
                                  {"faceBefore", &cost.faceBefore},
                                  {"textBefore", &cost.textBefore},
                                  {"unsafeBefore", &cost.unsafeBefore},
                                  {"mouthAfter", &cost.mouthAfter},
                                  {"faceAfter", &cost.faceAfter},
                                  {"textAfter", &cost.textAfter},
                                  {"unsafeAfter", &cost.unsafeAfter}});
        !r)
        return r.error();
    return cost;
}

JSONValue JSONCoding<OverlayPlacement::ItemCost>::encode(const OverlayPlacement::ItemCost& cost) {
    JSONValue::Object object;
    object["text"] = cost.text;
    object["start"] = cost.start;
    object["mouthBefore"] = cost.mouthBefore;
    object["faceBefore"] = cost.faceBefore;
    object["textBefore"] = cost.textBefore;
    object["unsafeBefore"] = cost.unsafeBefore;
    object["mouthAfter"] = cost.mouthAfter;
    object["faceAfter"] = cost.faceAfter;
    object["textAfter"] = cost.textAfter;
    object["unsafeAfter"] = cost.unsafeAfter;
    return object;
}

Result<OverlayPlacement::Report> JSONCoding<OverlayPlacement::Report>::decode(const JSONValue& json,
                                                                              const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("Report", json);
    OverlayPlacement::Report report;
    if (readInteger(json, "checked", report.checked) != MemberRead::Ok)
        return missing("Report", "checked");
    if (readInteger(json, "frames", report.frames) != MemberRead::Ok)
        return missing("Report", "frames");
    Result<std::vector<OverlayPlacement::Move>> moves = decodeField<std::vector<OverlayPlacement::Move>>(json, "moves", decoder);
    if (!moves)
        return moves.error();
    report.moves = std::move(*moves);
    Result<std::vector<std::string>> unresolved = texts(json, "Report", "unresolved", decoder);
    if (!unresolved)
        return unresolved.error();
    report.unresolved = std::move(*unresolved);
    std::string note;
    switch (readText(json, "note", note)) {
    case MemberRead::Ok: report.note = note; break;
    case MemberRead::Bad: return missing("Report", "note");
    case MemberRead::Missing: break;
    }
    Result<std::vector<std::string>> resized = texts(json, "Report", "resized", decoder);
    if (!resized)
        return resized.error();
    report.resized = std::move(*resized);
    Result<std::vector<OverlayPlacement::ItemCost>> items =
        decodeField<std::vector<OverlayPlacement::ItemCost>>(json, "items", decoder);
    if (!items)
        return items.error();
    report.items = std::move(*items);
    return report;
}

JSONValue JSONCoding<OverlayPlacement::Report>::encode(const OverlayPlacement::Report& report) {
    JSONValue::Object object;
    object["checked"] = report.checked;
    object["frames"] = report.frames;
    encodeField(object, "moves", report.moves);
    encodeField(object, "unresolved", report.unresolved);
    encodeFieldIfPresent(object, "note", report.note);
    encodeField(object, "resized", report.resized);
    encodeField(object, "items", report.items);
    return object;
}

} // namespace rediv

std::size_t std::hash<rediv::OverlayPlacement::CaptionBandKey>::operator()(
    const rediv::OverlayPlacement::CaptionBandKey& key) const noexcept {
    std::size_t h = std::hash<std::string>()(key.font);
    for (double number : {key.size, key.width, key.x, key.y, key.outline})
        h = h * 31 + std::hash<double>()(number);
    h = h * 31 + std::hash<std::string>()(key.style);
    return h * 31 + (key.shadow ? 1 : 0);
}
