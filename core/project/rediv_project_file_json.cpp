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

template <typename Fields>
void writeHeldOrKept(Fields& out, std::string_view key, const std::optional<JSONValue>& value,
                     const UnreadableJSON& unreadable) {
    if (value) {
        out.raw(key, *value);
        return;
    }
    if (auto kept = unreadable.values.find(key); kept != unreadable.values.end())
        out.raw(key, kept->second);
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

template <typename Fields>
void writeTimeline(Fields& out, std::string_view key, const std::optional<TimelineDocument>& value,
                   const UnreadableJSON& unreadable) {
    if (value) {
        out.field(key, *value);
        return;
    }
    if (auto kept = unreadable.values.find(key); kept != unreadable.values.end())
        out.raw(key, kept->second);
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

namespace {

template <typename Fields> void projectFileFields(Fields& out, const RedivProjectFile& file) {
    // In key byte order, so the text is written in one pass (see JSONTextWriter).
    const UnreadableJSON& held = file.unreadable;
    out.fieldIfPresent("analyzeSessionID", file.analyzeSessionID);
    out.fieldIfPresent("brollSessionID", file.brollSessionID);
    mergedListField(out, "clipPaths", file.clipPaths, held.preserved("clipPaths"));
    out.fieldIfPresent("createdAt", file.createdAt);
    out.fieldIfPresent("cutSessionID", file.cutSessionID);
    mergedListField(out, "excludedPaths", file.excludedPaths, held.preserved("excludedPaths"));
    out.field("lastPhase", file.lastPhase);
    LayerRowsTimelinesView timelines;
    timelines.timeline = file.timeline ? &*file.timeline : nullptr;
    timelines.mainTimeline = file.mainTimeline ? &*file.mainTimeline : nullptr;
    if (file.variants) {
        for (const ClipVariant& variant : *file.variants)
            timelines.variants.emplace_back(variant.id, variant.edited ? &*variant.edited : nullptr);
    }
    if (std::optional<LayerRowsSidecar> sidecar = layerRowsSidecar(timelines))
        out.raw("layerRows", encodeLayerRowsSidecar(*sidecar));
    writeTimeline(out, "mainTimeline", file.mainTimeline, held);
    out.fieldIfPresent("mainTimelineSource", file.mainTimelineSource);
    if (file.mode)
        out.field("mode", *file.mode);
    else if (auto kept = held.values.find("mode"); kept != held.values.end())
        out.raw("mode", kept->second);
    out.fieldIfPresent("name", file.name);
    if (auto keptRecipe = held.values.find("recipe");
        keptRecipe != held.values.end() && file.recipe == EditRecipe::defaults())
        out.raw("recipe", keptRecipe->second);
    else
        out.field("recipe", file.recipe);
    if (file.sessionBackends && !file.sessionBackends->empty())
        out.field("sessionBackends", *file.sessionBackends);
    writeTimeline(out, "timeline", file.timeline, held);
    out.fieldIfPresent("timelineSource", file.timelineSource);
    out.field("updatedAt", file.updatedAt);
    const std::vector<PreservedItem>* keptVariants = held.preserved("variants");
    if (keptVariants != nullptr && keptVariants->empty())
        keptVariants = nullptr;
    if (file.variants || keptVariants != nullptr)
        mergedListField(out, "variants", file.variants.value_or(std::vector<ClipVariant>{}), keptVariants);
    out.field("version", file.version);
    writeHeldOrKept(out, "wordSets", file.wordSets, held);
    unknownKeyFields(out, held.unknownKeys, projectFileKeys);
}

} // namespace

JSONValue JSONCoding<RedivProjectFile>::encode(const RedivProjectFile& file) {
    JSONObjectFields out;
    projectFileFields(out, file);
    return std::move(out.object);
}

void JSONCoding<RedivProjectFile>::write(JSONTextWriter& writer, const RedivProjectFile& file) {
    JSONTextFields out(writer);
    projectFileFields(out, file);
    out.close();
}

} // namespace rediv
