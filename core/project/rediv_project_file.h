#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "base/json_value.h"
#include "base/lenient_json.h"
#include "project/clip_variant.h"
#include "project/project_date_json.h"
#include "timeline/timeline_document.h"
#include "project/rediv_mode.h"
#include "recipes/edit_recipe.h"

namespace rediv {

// The content of a project's project.json, shared by every process that
// opens the project. Reading is lenient and loses nothing: a missing key takes
// its default, a bad value its fallback with an issue line, and what cannot
// be read is held in `unreadable` and written back on the next save.
//
// The word-set choice is a record of another area; until it is part of the
// core it is held here as the JSON it was read as and written back unchanged.
struct RedivProjectFile {
    std::int64_t version = 1;
    std::vector<std::string> clipPaths;
    std::vector<std::string> excludedPaths;
    // A recipe that does not read is the default one here; its JSON is held
    // in `unreadable` and written back for as long as the recipe stays the default.
    EditRecipe recipe;
    std::optional<std::string> analyzeSessionID;
    std::optional<std::string> cutSessionID;
    std::optional<std::string> brollSessionID;
    std::string lastPhase;
    ProjectDate updatedAt{};
    std::optional<TimelineDocument> timeline;
    std::optional<std::vector<ClipVariant>> variants;
    std::optional<std::string> name;
    std::optional<RedivMode> mode;
    std::optional<ProjectDate> createdAt;
    // What `timeline` holds: "variant", "raw" or another maker's mark.
    std::optional<std::string> timelineSource;
    std::optional<TimelineDocument> mainTimeline;
    std::optional<std::string> mainTimelineSource;
    // Agent session id → the agent backend that holds it.
    std::optional<std::map<std::string, std::string>> sessionBackends;
    // The word-set choice's JSON object ({"use": [...], "recordTo": "..."}).
    std::optional<JSONValue> wordSets;
    UnreadableJSON unreadable;

    friend bool operator==(const RedivProjectFile&, const RedivProjectFile&) = default;
};

// The twenty keys of project.json (the nineteen fields and "layerRows").
extern const std::array<std::string_view, 20> projectFileKeys;

// Reading fails only for a top level that is not an object; writing fails
// only on a NaN or infinity (see NonFiniteHeal).
template <> struct JSONCoding<RedivProjectFile> {
    static std::string typeName() { return "RedivProjectFile"; }
    static Result<RedivProjectFile> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RedivProjectFile& file);
    static void write(JSONTextWriter& out, const RedivProjectFile& file);
};

} // namespace rediv
