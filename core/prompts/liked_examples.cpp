#include "prompts/liked_examples.h"

#include <algorithm>
#include <set>

#include "base/iso_date.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "base/url.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "platform/recycle_bin.h"
#include "timeline/timeline_json.h"

namespace rediv {

namespace fs = std::filesystem;

LikedExample::Counts LikedExample::Counts::of(const TimelineDocument& document) {
    Counts counts;
    auto playing = [](const TimelineTrack& track) {
        return static_cast<std::int64_t>(std::count_if(track.segments.begin(), track.segments.end(), [](const auto& s) {
            return s.state != SegmentState::ignored;
        }));
    };
    if (auto primary = document.primaryIndex())
        counts.shots = playing(document.tracks[*primary]);
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind == TrackKind::overlayVideo)
            counts.inserts += playing(track);
        else if (track.kind == TrackKind::audio)
            counts.sounds += playing(track);
    }
    for (const OverlayItem& item : document.placedOverlays()) {
        if (item.kind == OverlayKind::caption)
            ++counts.captions;
        else if (item.kind == OverlayKind::text)
            ++counts.titles;
        else if (item.kind == OverlayKind::image)
            ++counts.images;
    }
    counts.effects = static_cast<std::int64_t>(std::count_if(document.effects.begin(), document.effects.end(),
                                                             [](const VideoEffect& effect) { return !effect.isCutAway(); }));
    return counts;
}

std::string LikedExample::Counts::summary() const {
    std::string out = std::to_string(shots) + " ช็อต";
    const std::pair<const char*, std::int64_t> pieces[] = {{"ภาพแทรก ", inserts}, {"ซับ ", captions},
                                                           {"ไตเติล ", titles},   {"รูป ", images},
                                                           {"เอฟเฟกต์ ", effects}, {"เสียง ", sounds}};
    for (const auto& [word, count] : pieces)
        if (count > 0)
            out += " · " + std::string(word) + std::to_string(count);
    return out;
}

std::optional<ClipStyle> LikedExample::clipStyle() const {
    return clipStyleFromSlug(style);
}

std::string LikedExample::styleLabel() const {
    if (auto known = clipStyle())
        return std::string(rawValue(*known));
    return style;
}

namespace {

const std::chrono::sys_seconds kEarliest =
    std::chrono::sys_days(std::chrono::year(1) / std::chrono::January / 1);

std::optional<std::vector<std::string>> texts(const JSONValue* value) {
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<std::string> out;
    for (const JSONValue& item : value->asArray()) {
        if (!item.isString())
            return std::nullopt;
        out.push_back(item.asString());
    }
    return out;
}

JSONValue textArray(const std::vector<std::string>& list) {
    JSONValue out = JSONValue::array();
    for (const std::string& text : list)
        out.push(text);
    return out;
}

} // namespace

Result<LikedExample> LikedExample::decode(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    const JSONValue* id = json && json->isObject() ? json->find("id") : nullptr;
    std::optional<UUID> parsedID = id && id->isString() ? UUID::parse(id->asString()) : std::nullopt;
    if (!parsedID)
        return Error::invalidInput("example.json has no id");
    LikedExample out;
    out.id = *parsedID;
    auto string = [&](const char* key) -> std::optional<std::string> {
        const JSONValue* value = json->find(key);
        return value && value->isString() ? std::optional(value->asString()) : std::nullopt;
    };
    auto number = [&](const char* key) -> std::optional<double> {
        const JSONValue* value = json->find(key);
        return value && value->isNumber() ? std::optional(value->asNumber()) : std::nullopt;
    };
    auto date = [&](const char* key) -> std::optional<std::chrono::sys_seconds> {
        std::optional<std::string> value = string(key);
        return value ? parseISODate(*value) : std::nullopt;
    };
    if (const JSONValue* schema = json->find("schemaVersion"); schema && schema->asInt64())
        out.schemaVersion = *schema->asInt64();
    out.name = string("name").value_or(out.name);
    out.style = string("style").value_or(out.style);
    out.why = string("why").value_or("");
    out.tags = texts(json->find("tags")).value_or(std::vector<std::string>{});
    out.createdAt = date("createdAt").value_or(kEarliest);
    out.sourceProjectID = string("sourceProjectID");
    out.sourceProjectName = string("sourceProjectName");
    if (std::optional<std::string> variant = string("sourceVariantID"))
        out.sourceVariantID = UUID::parse(*variant);
    out.sourceVariantTitle = string("sourceVariantTitle");
    out.durationSeconds = number("durationSeconds").value_or(0);
    out.aspect = string("aspect").value_or(out.aspect);
    out.renderWidth = number("renderWidth").value_or(1080);
    out.renderHeight = number("renderHeight").value_or(1920);
    if (const JSONValue* counts = json->find("counts"); counts && counts->isObject()) {
        auto count = [&](const char* key) -> std::int64_t {
            const JSONValue* value = counts->find(key);
            return value && value->isInteger() ? value->asInt64().value_or(0) : 0;
        };
        out.counts = {count("shots"), count("inserts"), count("captions"), count("titles"),
                      count("images"), count("effects"), count("sounds")};
    }
    out.mediaPaths = texts(json->find("mediaPaths")).value_or(std::vector<std::string>{});
    if (const JSONValue* enabled = json->find("enabled"); enabled && enabled->isBool())
        out.enabled = enabled->asBool();
    out.importedFrom = string("importedFrom");
    out.importedAt = date("importedAt");
    return out;
}

std::string LikedExample::encode() const {
    JSONValue json = JSONValue::object();
    json["aspect"] = aspect;
    JSONValue countsJSON = JSONValue::object();
    countsJSON["captions"] = counts.captions;
    countsJSON["effects"] = counts.effects;
    countsJSON["images"] = counts.images;
    countsJSON["inserts"] = counts.inserts;
    countsJSON["shots"] = counts.shots;
    countsJSON["sounds"] = counts.sounds;
    countsJSON["titles"] = counts.titles;
    json["counts"] = std::move(countsJSON);
    json["createdAt"] = isoDateText(createdAt);
    json["durationSeconds"] = durationSeconds;
    json["enabled"] = enabled;
    json["id"] = id.uuidString();
    if (importedAt)
        json["importedAt"] = isoDateText(*importedAt);
    if (importedFrom)
        json["importedFrom"] = *importedFrom;
    json["mediaPaths"] = textArray(mediaPaths);
    json["name"] = name;
    json["renderHeight"] = renderHeight;
    json["renderWidth"] = renderWidth;
    json["schemaVersion"] = schemaVersion;
    if (sourceProjectID)
        json["sourceProjectID"] = *sourceProjectID;
    if (sourceProjectName)
        json["sourceProjectName"] = *sourceProjectName;
    if (sourceVariantID)
        json["sourceVariantID"] = sourceVariantID->uuidString();
    if (sourceVariantTitle)
        json["sourceVariantTitle"] = *sourceVariantTitle;
    json["style"] = style;
    json["tags"] = textArray(tags);
    json["why"] = why;
    return writeJSON(json, {.pretty = true}).value();
}

std::vector<std::string> StoredExample::missingMedia() const {
    std::vector<std::string> out;
    for (const std::string& path : example.mediaPaths)
        if (!pathExists(path))
            out.push_back(path);
    return out;
}

std::optional<fs::path> StoredExample::posterURL() const {
    const fs::path poster = folder / std::string(LikedExamples::posterName);
    return pathExists(poster) ? std::optional(poster) : std::nullopt;
}

namespace LikedExamples {

fs::path defaultDir(const fs::path& home, const EnvironmentMap& environment) {
    if (auto folder = nonEmptyValue(environment, "REDIV_EXAMPLES_DIR"))
        return fs::path(*folder) / "";
    return AppFolders::data(home) / "Examples" / "";
}

JSONDecoder decoder() { return JSONDecoder(std::make_shared<DecodeIssues>()); }

std::vector<StoredExample> loadAll(const fs::path& folder) {
    std::vector<StoredExample> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code kind;
        if (entry.filename().string().starts_with(".") || !it->is_directory(kind))
            continue;
        Result<std::string> text = readFileBytes(entry / std::string(exampleName), 16u << 20);
        if (!text)
            continue;
        if (Result<LikedExample> example = LikedExample::decode(*text))
            out.push_back({std::move(*example), entry});
    }
    std::stable_sort(out.begin(), out.end(), [](const StoredExample& a, const StoredExample& b) {
        return a.example.createdAt > b.example.createdAt;
    });
    return out;
}

Result<void> update(LikedExample record, const fs::path& folder) {
    const fs::path exampleFolder = folder / record.id.uuidString();
    if (!pathExistsOrIsLink(exampleFolder))
        return Error::notFound("ไม่พบ " + exampleFolder.string());
    record.schemaVersion = LikedExample::currentSchema;
    record.tags = cleanTags(record.tags);
    return writeFileAtomically(exampleFolder / std::string(exampleName), record.encode());
}

Result<void> remove(const StoredExample& stored, bool useTrash) {
    if (useTrash) {
        Result<fs::path> moved = mvTrash(stored.folder);
        if (!moved)
            return moved.error();
        return {};
    }
    std::error_code ec;
    fs::remove_all(stored.folder, ec);
    if (ec)
        return Error::fromErrno("remove", stored.folder.string(), ec.value());
    return {};
}

namespace {

std::optional<JSONValue> storedJSON(const StoredExample& stored, std::string_view name) {
    Result<std::string> text = readFileBytes(stored.folder / std::string(name), 256u << 20);
    if (!text)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*text);
    if (!json)
        return std::nullopt;
    return std::move(*json);
}

} // namespace

std::optional<TimelineDocument> timeline(const StoredExample& stored) {
    std::optional<JSONValue> json = storedJSON(stored, timelineName);
    if (!json)
        return std::nullopt;
    Result<TimelineDocument> document = JSONCoding<TimelineDocument>::decode(*json, decoder());
    return document ? std::optional(std::move(*document)) : std::nullopt;
}

std::optional<EditRecipe> recipe(const StoredExample& stored) {
    std::optional<JSONValue> json = storedJSON(stored, recipeName);
    if (!json)
        return std::nullopt;
    Result<EditRecipe> decoded = JSONCoding<EditRecipe>::decode(*json, decoder());
    return decoded ? std::optional(*decoded) : std::nullopt;
}

std::optional<ClipVariant> variant(const StoredExample& stored) {
    std::optional<JSONValue> json = storedJSON(stored, variantName);
    if (!json)
        return std::nullopt;
    Result<ClipVariant> decoded = JSONCoding<ClipVariant>::decode(*json, decoder());
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

std::string brief(const StoredExample& stored) {
    Result<std::string> text = readFileBytes(stored.folder / std::string(briefName), 16u << 20);
    return text ? *text : std::string();
}

std::optional<RedivMode> mode(const StoredExample& stored) {
    std::optional<JSONValue> json = storedJSON(stored, projectMetaName);
    if (!json || !json->isObject())
        return std::nullopt;
    for (const auto& [key, value] : json->asObject())
        if (!value.isString())
            return std::nullopt;
    const JSONValue* id = json->find("mode");
    return id ? redivModeFromID(id->asString()) : std::nullopt;
}

std::string mediaPath(const std::string& source) {
    std::optional<URL> url = URL::parse(source);
    return url && url->isFileURL() ? url->path() : source;
}

std::vector<std::string> mediaPaths(const TimelineDocument& document) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& urlText) {
        std::string path = mediaPath(urlText);
        if (!path.empty() && seen.insert(path).second)
            out.push_back(std::move(path));
    };
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& segment : track.segments)
            add(segment.sourceURL);
    for (const OverlayItem& item : document.overlays)
        if (item.imageURL)
            add(*item.imageURL);
    return out;
}

std::vector<std::string> cleanTags(const std::vector<std::string>& tags) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& tag : tags) {
        const std::size_t begin = tag.find_first_not_of(" #,\n\t");
        if (begin == std::string::npos)
            continue;
        const std::size_t end = tag.find_last_not_of(" #,\n\t");
        std::string clean = tag.substr(begin, end - begin + 1);
        if (seen.insert(caseFolded(clean)).second)
            out.push_back(std::move(clean));
    }
    return out;
}

std::vector<std::string> parseTags(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ',' || c == '#' || c == '\n') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return cleanTags(pieces);
}

} // namespace LikedExamples
} // namespace rediv
