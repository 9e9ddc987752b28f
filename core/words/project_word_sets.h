#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// The word sets a project uses and the set that receives its learned fixes:
// the member "wordSets" of project.json and nowhere else.
struct ProjectWordSets {
    std::optional<std::vector<std::string>> use; // absent: every enabled set
    std::optional<std::string> recordTo;         // absent or "general": the general set

    bool isDefault() const { return !use && (!recordTo || *recordTo == "general"); }

    // Both keys optional, null counts as absent; a key of the wrong type fails.
    static Result<ProjectWordSets> decode(const JSONValue& json);
    // Only the fields that are present.
    JSONValue encode() const;
    // The member of `projectDir`/project.json alone; none when the file, the
    // member or its decoding is missing or bad. Never writes.
    static std::optional<ProjectWordSets> read(const std::filesystem::path& projectDir);

    friend bool operator==(const ProjectWordSets&, const ProjectWordSets&) = default;
};

} // namespace rediv
