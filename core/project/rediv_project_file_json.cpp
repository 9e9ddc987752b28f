#include "project/rediv_project_file.h"

#include "layers/layer_rows_restore.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

using Keys = std::array<std::string_view, 20>;

// The word-set choice's check: what its own reader refuses as a whole.
// Everything else inside it is kept as read.
bool isWordSets(const JSONValue& json) {
    if (!json.isObject())
        return false;
    if (const JSONValue* use = json.find("use"); use != nullptr && !use->isNull()) {
        if (!use->isArray())
            return false;
        for (const JSONValue& word : use->asArray()) {
            if (!word.isString())
                return false;
        }
    }
    const JSONValue* recordTo = json.find("recordTo");
    return recordTo == nullptr || recordTo->isNull() || recordTo->isString();
}

// A held record: absent or null gives nothing; a value the check refuses is
// kept in `values` with the forgiving read's line.
std::optional<JSONValue> readHeld(const JSONValue& object, std::string_view key, std::string_view typeName,
                                  bool (*accepts)(const JSONValue&), UnreadableJSON& into,
                                  const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::nullopt;
    if (accepts(*value))
        return *value;
    into.values.insert_or_assign(std::string(key), *value);
    decoder.noteDecodeIssue(defaultIssueLine(key, typeName));
    return std::nullopt;
}

void writeHeldOrKept(JSONValue::Object& out, std::string_view key, const std::optional<JSONValue>& value,
                     const UnreadableJSON& unreadable) {
    if (value) {
        out.insert_or_assign(std::string(key), *value);
        return;
    }
    if (auto kept = unreadable.values.find(key); kept != unreadable.values.end())
        out.insert_or_assign(std::string(key), kept->second);
}

// A timeline document; one that does not read is held with the forgiving
// read's line and written back while the field stays absent.
std::optional<TimelineDocument> readTimeline(const JSONValue& object, std::string_view key, UnreadableJSON& into,
                                             const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::nullopt;
    if (Result<TimelineDocument> document = JSONCoding<TimelineDocument>::decode(*value, decoder))
        return std::move(*document);
    into.values.insert_or_assign(std::string(key), *value);
    decoder.noteDecodeIssue(defaultIssueLine(key, "Optional<TimelineDocument>"));
    return std::nullopt;
}

void writeTimeline(JSONValue::Object& out, std::string_view key, const std::optional<TimelineDocument>& value,
                   const UnreadableJSON& unreadable) {
    if (value) {
        out.insert_or_assign(std::string(key), JSONCoding<TimelineDocument>::encode(*value));
        return;
    }
    if (auto kept = unreadable.values.find(key); kept != unreadable.values.end())
        out.insert_or_assign(std::string(key), kept->second);
}

} // namespace

const std::array<std::string_view, 20> projectFileKeys{
    "version",  "clipPaths",      "excludedPaths", "recipe",       "analyzeSessionID",   "cutSessionID",
    "brollSessionID", "lastPhase", "updatedAt",    "timeline",     "variants",           "name",
    "mode",     "createdAt",      "timelineSource", "mainTimeline", "mainTimelineSource", "sessionBackends",
    "layerRows", "wordSets"};

Result<ProjectDate> JSONCoding<ProjectDate>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("Date", json);
    std::optional<ProjectDate> date = parseISODate(json.asString());
    if (!date)
        return Error::invalidInput("not an ISO 8601 date: '" + json.asString() + "'");
    return *date;
}

Result<RedivProjectFile> JSONCoding<RedivProjectFile>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("RedivProjectFile", json);
    RedivProjectFile file;
    UnreadableJSON& held = file.unreadable;
    file.version = decodeOr<std::int64_t>(json, "version", 1, decoder);
    file.clipPaths = decodeLossyArray<std::string>(json, "clipPaths", held, decoder).value_or(std::vector<std::string>{});
    file.excludedPaths =
        decodeLossyArray<std::string>(json, "excludedPaths", held, decoder).value_or(std::vector<std::string>{});
    file.recipe = decodeForgiving<EditRecipe>(json, "recipe", EditRecipe::defaults(), held, decoder);
    file.analyzeSessionID = decodeOr<std::optional<std::string>>(json, "analyzeSessionID", std::nullopt, decoder);
    file.cutSessionID = decodeOr<std::optional<std::string>>(json, "cutSessionID", std::nullopt, decoder);
    file.brollSessionID = decodeOr<std::optional<std::string>>(json, "brollSessionID", std::nullopt, decoder);
    file.lastPhase = decodeOr<std::string>(json, "lastPhase", "", decoder);
    file.updatedAt = decodeOr<ProjectDate>(json, "updatedAt", ProjectDate{}, decoder);
    file.timeline = readTimeline(json, "timeline", held, decoder);
    file.variants = decodeLossyArray<ClipVariant>(json, "variants", held, decoder);
    if (held.values.contains("variants"))
        file.variants.reset(); // not a list: held, and no list
    file.name = decodeOr<std::optional<std::string>>(json, "name", std::nullopt, decoder);
    file.mode = decodeForgiving<std::optional<RedivMode>>(json, "mode", std::nullopt, held, decoder);
    file.createdAt = decodeOr<std::optional<ProjectDate>>(json, "createdAt", std::nullopt, decoder);
    file.timelineSource = decodeOr<std::optional<std::string>>(json, "timelineSource", std::nullopt, decoder);
    file.mainTimeline = readTimeline(json, "mainTimeline", held, decoder);
    file.mainTimelineSource =
        decodeOr<std::optional<std::string>>(json, "mainTimelineSource", std::nullopt, decoder);
    if (const JSONValue* backends = json.find("sessionBackends"); backends != nullptr && !backends->isNull()) {
        using Backends = std::map<std::string, std::string>;
        if (Result<Backends> read = JSONCoding<Backends>::decode(*backends, decoder))
            file.sessionBackends = std::move(*read);
        else
            decoder.noteDecodeIssue(
                fallbackIssueLine("sessionBackends", JSONCoding<std::optional<Backends>>::typeName(), "nil"));
    }
    file.wordSets = readHeld(json, "wordSets", "Optional<ProjectWordSets>", isWordSets, held, decoder);
    held.unknownKeys = unknownKeys(json, projectFileKeys);
    // The saved row layout goes back into the timelines that lost it; an
    // unreadable record counts as none, and the next save writes a fresh one.
    if (!decoder.flag(redivSkipLayerSettle)) {
        if (const JSONValue* rows = json.find("layerRows"); rows != nullptr && !rows->isNull()) {
            if (Result<LayerRowsSidecar> sidecar = decodeLayerRowsSidecar(*rows)) {
                LayerRowsTimelines timelines;
                timelines.timeline = file.timeline ? &*file.timeline : nullptr;
                timelines.mainTimeline = file.mainTimeline ? &*file.mainTimeline : nullptr;
                if (file.variants) {
                    for (ClipVariant& variant : *file.variants)
                        timelines.variants.emplace_back(variant.id, variant.edited ? &*variant.edited : nullptr);
                }
                logLayerRowsRestored(restoreLayerRows(timelines, *sidecar));
            }
        }
    }
    return file;
}

JSONValue JSONCoding<RedivProjectFile>::encode(const RedivProjectFile& file) {
    const UnreadableJSON& held = file.unreadable;
    JSONValue::Object out;
    encodeField(out, "version", file.version);
    encodeMerged<std::string>(out, "clipPaths", file.clipPaths, held.preserved("clipPaths"));
    encodeMerged<std::string>(out, "excludedPaths", file.excludedPaths, held.preserved("excludedPaths"));
    auto keptRecipe = held.values.find("recipe");
    out.insert_or_assign("recipe", keptRecipe != held.values.end() && file.recipe == EditRecipe::defaults()
                                       ? keptRecipe->second
                                       : JSONCoding<EditRecipe>::encode(file.recipe));
    encodeFieldIfPresent(out, "analyzeSessionID", file.analyzeSessionID);
    encodeFieldIfPresent(out, "cutSessionID", file.cutSessionID);
    encodeFieldIfPresent(out, "brollSessionID", file.brollSessionID);
    encodeField(out, "lastPhase", file.lastPhase);
    encodeField(out, "updatedAt", file.updatedAt);
    writeTimeline(out, "timeline", file.timeline, held);
    const std::vector<PreservedItem>* keptVariants = held.preserved("variants");
    if (keptVariants != nullptr && keptVariants->empty())
        keptVariants = nullptr;
    if (file.variants || keptVariants != nullptr)
        encodeMerged<ClipVariant>(out, "variants", file.variants.value_or(std::vector<ClipVariant>{}), keptVariants);
    encodeFieldIfPresent(out, "name", file.name);
    if (file.mode)
        encodeField(out, "mode", *file.mode);
    else if (auto kept = held.values.find("mode"); kept != held.values.end())
        out.insert_or_assign("mode", kept->second);
    encodeFieldIfPresent(out, "createdAt", file.createdAt);
    encodeFieldIfPresent(out, "timelineSource", file.timelineSource);
    writeTimeline(out, "mainTimeline", file.mainTimeline, held);
    encodeFieldIfPresent(out, "mainTimelineSource", file.mainTimelineSource);
    if (file.sessionBackends && !file.sessionBackends->empty())
        encodeField(out, "sessionBackends", *file.sessionBackends);
    writeHeldOrKept(out, "wordSets", file.wordSets, held);
    LayerRowsTimelinesView timelines;
    timelines.timeline = file.timeline ? &*file.timeline : nullptr;
    timelines.mainTimeline = file.mainTimeline ? &*file.mainTimeline : nullptr;
    if (file.variants) {
        for (const ClipVariant& variant : *file.variants)
            timelines.variants.emplace_back(variant.id, variant.edited ? &*variant.edited : nullptr);
    }
    if (std::optional<LayerRowsSidecar> sidecar = layerRowsSidecar(timelines))
        out.insert_or_assign("layerRows", encodeLayerRowsSidecar(*sidecar));
    encodeUnknownKeys(out, held.unknownKeys, projectFileKeys);
    return out;
}

} // namespace rediv
