#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "skills/kit_layout.h"
#include "skills/skill_catalog.h"

namespace rediv {

struct StoredExample;

// "--skills": one JSON request line on standard input, one compact JSON
// answer line (keys sorted) on standard output; the exit status is 0 when
// the answer's "ok" is true.
namespace SkillsCLI {

inline constexpr std::string_view flag = "--skills";

struct Inputs {
    KitLayout layout;
    std::optional<std::filesystem::path> seedDir;
    std::filesystem::path notebookFile;
    std::optional<std::filesystem::path> examplesDir;
    std::optional<std::filesystem::path> kitRoot;
    std::optional<std::filesystem::path> claudeJSON;
    std::string appVersion = "0.0.0-dev";
};

// The inputs of the mode, taken from this process: the doctor's layout or
// the prompts' kit home with the app's Workspace, the seed, the notebook,
// the examples folder, the located kit root and ~/.claude.json.
Inputs processInputs(const std::string& appVersion);

int runCLI(const std::vector<std::string>& args, const std::string& appVersion);
// Never fails: a refusal is {"type":"skills","ok":false,"message":…}.
JSONValue handle(const JSONValue& request, const Inputs& inputs);
JSONValue list(const Inputs& inputs);
JSONValue repair(const Inputs& inputs);

// The texts as a JSON array, in order.
JSONValue textList(const std::vector<std::string>& texts);
JSONValue row(const SkillInfo& skill);
JSONValue vendorRow(const SkillInfo& skill);
JSONValue exampleRow(const StoredExample& stored);

} // namespace SkillsCLI
} // namespace rediv
