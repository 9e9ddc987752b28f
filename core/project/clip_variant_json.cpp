#include "project/clip_variant.h"

#include <algorithm>

#include "timeline/timeline_json.h"

namespace rediv {
namespace {

constexpr std::array<std::string_view, 10> kVariantKeys{"id",           "title",  "angle",      "why",
                                                        "picks",        "exportedPath", "edited", "enrichedAt",
                                                        "handEdited",   "needsCaptions"};

Result<double> number(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || !value->isNumber())
        return Error::invalidInput(std::string(key) + ": expected a number");
    return value->asNumber();
}

std::string textOr(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value != nullptr && value->isString() ? value->asString() : std::string();
}

// A text field of a stored record: missing or null reads as "", anything but
// text makes the record unreadable, so the lenient reader keeps it raw rather
// than blank it on the next save.
Result<std::string> storedText(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::string();
    if (!value->isString())
        return Error::invalidInput(std::string(key) + ": expected text");
    return value->asString();
}

} // namespace

double ClipVariant::durationSeconds() const {
    double total = 0;
    for (const VariantPick& pick : picks)
        total += std::max(0.0, (pick.sourceEndMS - pick.sourceStartMS) / 1000.0);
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
    Result<UUID> id = decodeField<UUID>(json, "id", decoder);
    Result<double> start = number(json, "sourceStartMS");
    Result<double> end = number(json, "sourceEndMS");
    if (!id)
        return id.error();
    if (!start)
        return start.error();
    if (!end)
        return end.error();
    Result<std::string> clip = storedText(json, "clip");
    if (!clip)
        return clip.error();
    Result<std::string> note = storedText(json, "note");
    if (!note)
        return note.error();
    return VariantPick{*id, std::move(*clip), *start, *end, std::move(*note)};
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
    Result<UUID> id = decodeField<UUID>(json, "id", decoder);
    if (!id)
        return id.error();
    ClipVariant variant;
    variant.id = *id;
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
        }
    }
    variant.enrichedAt = decodeOr<std::optional<ProjectDate>>(json, "enrichedAt", std::nullopt, decoder);
    // A file with an edited document but no "handEdited" key predates the
    // flag: the edit is the user's and must survive the next apply.
    const JSONValue* editedValue = json.find("edited");
    const bool hasEdited = editedValue != nullptr && !editedValue->isNull();
    variant.handEdited = decodeOr<bool>(json, "handEdited", hasEdited, decoder);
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
    encodeMerged<VariantPick>(out, "picks", variant.picks, variant.unreadable.preserved("picks"));
    encodeFieldIfPresent(out, "exportedPath", variant.exportedPath);
    if (variant.edited)
        out["edited"] = JSONCoding<TimelineDocument>::encode(*variant.edited);
    else if (auto kept = variant.unreadable.values.find("edited"); kept != variant.unreadable.values.end())
        out["edited"] = kept->second;
    encodeFieldIfPresent(out, "enrichedAt", variant.enrichedAt);
    out["handEdited"] = variant.handEdited;
    out["needsCaptions"] = variant.needsCaptions;
    encodeUnknownKeys(out, variant.unreadable.unknownKeys, kVariantKeys);
    return out;
}

Result<VariantWire> JSONCoding<VariantWire>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("VariantWire", json);
    VariantWire wire;
    wire.title = textOr(json, "title");
    if (const JSONValue* angle = json.find("angle"); angle != nullptr && angle->isString())
        wire.angle = angle->asString();
    if (const JSONValue* why = json.find("why"); why != nullptr && why->isString())
        wire.why = why->asString();
    if (const JSONValue* picks = json.find("picks"); picks != nullptr && picks->isArray()) {
        for (const JSONValue& pick : picks->asArray()) {
            Result<double> start = number(pick, "source_start_ms");
            Result<double> end = number(pick, "source_end_ms");
            if (!pick.isObject() || !start || !end)
                continue;
            VariantWire::Pick out{textOr(pick, "clip"), *start, *end, std::nullopt};
            if (const JSONValue* note = pick.find("note"); note != nullptr && note->isString())
                out.note = note->asString();
            wire.picks.push_back(std::move(out));
        }
    }
    return wire;
}

JSONValue JSONCoding<VariantWire>::encode(const VariantWire& wire) {
    JSONValue::Object out;
    out["title"] = wire.title;
    if (wire.angle)
        out["angle"] = *wire.angle;
    if (wire.why)
        out["why"] = *wire.why;
    JSONValue::Array picks;
    for (const VariantWire::Pick& pick : wire.picks) {
        JSONValue::Object p;
        p["clip"] = pick.clip;
        p["source_start_ms"] = pick.sourceStartMS;
        p["source_end_ms"] = pick.sourceEndMS;
        if (pick.note)
            p["note"] = *pick.note;
        picks.push_back(std::move(p));
    }
    out["picks"] = std::move(picks);
    return out;
}

} // namespace rediv
