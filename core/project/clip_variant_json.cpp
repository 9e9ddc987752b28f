#include "project/clip_variant.h"

#include <algorithm>

#include "runtime/dev_log.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

constexpr std::array<std::string_view, 10> kVariantKeys{"id",           "title",  "angle",      "why",
                                                        "picks",        "exportedPath", "edited", "enrichedAt",
                                                        "handEdited",   "needsCaptions"};

// A field of a stored record: missing or null reads as the fallback;
// anything of the wrong type makes the whole record unreadable, so it is kept
// raw and written back as it was rather than blanked by the next save.
template <JSONCodable T>
Result<T> stored(const JSONValue& object, std::string_view key, T fallback, const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return fallback;
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    if (!read)
        return Error::invalidInput(std::string(key) + ": " + read.error().message);
    return read;
}

// A field of the agent's answer: required keys must be there with their type;
// optional ones may be missing or null.
template <JSONCodable T> Result<T> required(const JSONValue& object, std::string_view key, const JSONDecoder& decoder) {
    return decodeField<T>(object, key, decoder);
}

Result<std::optional<std::string>> optionalText(const JSONValue& object, std::string_view key,
                                                const JSONDecoder& decoder) {
    return stored<std::optional<std::string>>(object, key, std::nullopt, decoder);
}

// A text field of a stored record: missing or null reads as ""; anything but
// text makes the whole record unreadable, so it is kept raw and written back
// as it was rather than blanked by the next save.
Result<std::string> storedText(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::string();
    if (!value->isString())
        return Error::invalidInput(std::string(key) + ": expected text");
    return value->asString();
}

} // namespace

double VariantPick::durationSeconds() const { return std::max(0.0, (sourceEndMS - sourceStartMS) / 1000.0); }

double ClipVariant::durationSeconds() const {
    double total = 0;
    for (const VariantPick& pick : picks)
        total += pick.durationSeconds();
    return total;
}

std::vector<std::string> ClipVariant::sourceClipNames() const {
    std::vector<std::string> names;
    for (const VariantPick& pick : picks) {
        if (std::find(names.begin(), names.end(), pick.clip) == names.end())
            names.push_back(pick.clip);
    }
    return names;
}

ClipVariant VariantWire::model() const {
    ClipVariant variant;
    variant.id = UUID::random();
    variant.title = title;
    variant.angle = angle.value_or("");
    variant.why = why.value_or("");
    for (const Pick& pick : picks)
        variant.picks.push_back({UUID::random(), pick.clip, pick.sourceStartMS, pick.sourceEndMS, pick.note.value_or("")});
    return variant;
}

Result<VariantPick> JSONCoding<VariantPick>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("VariantPick", json);
    Result<std::optional<UUID>> id = stored<std::optional<UUID>>(json, "id", std::nullopt, decoder);
    Result<std::string> clip = storedText(json, "clip");
    Result<double> start = stored<double>(json, "sourceStartMS", 0, decoder);
    Result<double> end = stored<double>(json, "sourceEndMS", 0, decoder);
    Result<std::string> note = storedText(json, "note");
    if (!id)
        return id.error();
    if (!clip)
        return clip.error();
    if (!start)
        return start.error();
    if (!end)
        return end.error();
    if (!note)
        return note.error();
    return VariantPick{id->value_or(UUID::random()), std::move(*clip), *start, *end, std::move(*note)};
}

JSONValue JSONCoding<VariantPick>::encode(const VariantPick& pick) {
    JSONValue::Object out;
    out["id"] = pick.id.uuidString();
    out["clip"] = pick.clip;
    out["sourceStartMS"] = pick.sourceStartMS;
    out["sourceEndMS"] = pick.sourceEndMS;
    out["note"] = pick.note;
    return out;
}

Result<ClipVariant> JSONCoding<ClipVariant>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("ClipVariant", json);
    Result<std::optional<UUID>> id = stored<std::optional<UUID>>(json, "id", std::nullopt, decoder);
    if (!id)
        return id.error();
    ClipVariant variant;
    variant.id = id->value_or(UUID::random());
    for (auto [key, field] : {std::pair{"title", &variant.title}, std::pair{"angle", &variant.angle},
                              std::pair{"why", &variant.why}}) {
        Result<std::string> text = storedText(json, key);
        if (!text)
            return text.error();
        *field = std::move(*text);
    }
    variant.picks = decodeLossyArray<VariantPick>(json, "picks", variant.unreadable, decoder).value_or(std::vector<VariantPick>{});
    variant.exportedPath = decodeOr<std::optional<std::string>>(json, "exportedPath", std::nullopt, decoder);
    if (const JSONValue* edited = json.find("edited"); edited != nullptr && !edited->isNull()) {
        if (Result<TimelineDocument> document = JSONCoding<TimelineDocument>::decode(*edited, decoder))
            variant.edited = std::move(*document);
        else {
            variant.unreadable.values.insert_or_assign("edited", *edited);
            decoder.noteDecodeIssue(defaultIssueLine("edited", "Optional<TimelineDocument>"));
            DevLog::log(DevLog::Level::error, "project",
                        "อ่านการแก้ของคลิป \"" + variant.title + "\" ไม่ได้ — เก็บข้อมูลเดิมไว้ในไฟล์ ไม่เขียนทับ");
        }
    }
    variant.enrichedAt = decodeOr<std::optional<ProjectDate>>(json, "enrichedAt", std::nullopt, decoder);
    // Without a readable flag, an edited document (read or kept) is the
    // user's own edit: it must survive the next apply.
    const bool hasEdited = variant.edited.has_value() || variant.unreadable.values.contains("edited");
    variant.handEdited = decodeOr<std::optional<bool>>(json, "handEdited", std::nullopt, decoder).value_or(hasEdited);
    variant.needsCaptions = decodeOr<bool>(json, "needsCaptions", false, decoder);
    variant.unreadable.unknownKeys = unknownKeys(json, kVariantKeys);
    return variant;
}

JSONValue JSONCoding<ClipVariant>::encode(const ClipVariant& variant) {
    JSONValue::Object out;
    out["id"] = variant.id.uuidString();
    out["title"] = variant.title;
    out["angle"] = variant.angle;
    out["why"] = variant.why;
    const std::vector<PreservedItem>* keptPicks = variant.unreadable.preserved("picks");
    auto keptValue = variant.unreadable.values.find("picks");
    if (variant.picks.empty() && (keptPicks == nullptr || keptPicks->empty()) &&
        keptValue != variant.unreadable.values.end())
        out["picks"] = keptValue->second; // a stored value that was not a list, until picks are added
    else
        encodeMerged<VariantPick>(out, "picks", variant.picks, keptPicks);
    encodeFieldIfPresent(out, "exportedPath", variant.exportedPath);
    if (variant.edited)
        out["edited"] = JSONCoding<TimelineDocument>::encode(*variant.edited);
    else if (auto kept = variant.unreadable.values.find("edited"); kept != variant.unreadable.values.end())
        out["edited"] = kept->second;
    encodeFieldIfPresent(out, "enrichedAt", variant.enrichedAt);
    if (out.contains("edited"))
        out["handEdited"] = variant.handEdited;
    if (variant.needsCaptions)
        out["needsCaptions"] = true;
    encodeUnknownKeys(out, variant.unreadable.unknownKeys, kVariantKeys);
    return out;
}

Result<VariantWire::Pick> VariantWire::Pick::read(const JSONValue& json) {
    const JSONDecoder decoder;
    if (!json.isObject())
        return typeMismatch("VariantWire.Pick", json);
    Result<std::string> clip = required<std::string>(json, "clip", decoder);
    Result<double> start = required<double>(json, "source_start_ms", decoder);
    Result<double> end = required<double>(json, "source_end_ms", decoder);
    Result<std::optional<std::string>> note = optionalText(json, "note", decoder);
    if (!clip)
        return clip.error();
    if (!start)
        return start.error();
    if (!end)
        return end.error();
    if (!note)
        return note.error();
    return Pick{std::move(*clip), *start, *end, std::move(*note)};
}

Result<VariantWire> VariantWire::read(const JSONValue& json) {
    const JSONDecoder decoder;
    if (!json.isObject())
        return typeMismatch("VariantWire", json);
    Result<std::string> title = required<std::string>(json, "title", decoder);
    Result<std::optional<std::string>> angle = optionalText(json, "angle", decoder);
    Result<std::optional<std::string>> why = optionalText(json, "why", decoder);
    if (!title)
        return title.error();
    if (!angle)
        return angle.error();
    if (!why)
        return why.error();
    const JSONValue* picks = json.find("picks");
    if (picks == nullptr)
        return missingKey("picks");
    if (!picks->isArray())
        return typeMismatch("Array<VariantWire.Pick>", *picks);
    VariantWire wire{std::move(*title), std::move(*angle), std::move(*why), {}};
    for (std::size_t i = 0; i < picks->asArray().size(); ++i) {
        Result<Pick> pick = Pick::read(picks->asArray()[i]);
        if (!pick)
            return Error::invalidInput("picks[" + std::to_string(i) + "]: " + pick.error().message);
        wire.picks.push_back(std::move(*pick));
    }
    return wire;
}

Result<std::vector<VariantWire>> VariantWire::readAnswer(const JSONValue& json) {
    if (!json.isArray())
        return Error::invalidInput("คำตอบของ AI อ่านไม่ได้: ต้องเป็นรายการ (JSON array) ของคลิปย่อย");
    std::vector<VariantWire> answer;
    for (std::size_t i = 0; i < json.asArray().size(); ++i) {
        Result<VariantWire> wire = read(json.asArray()[i]);
        if (!wire)
            return Error::invalidInput("คำตอบของ AI อ่านไม่ได้: คลิปย่อยลำดับที่ " + std::to_string(i + 1) + " — " +
                                       wire.error().message);
        answer.push_back(std::move(*wire));
    }
    return answer;
}

} // namespace rediv
