#include "mcp/status_tool.h"

#include <algorithm>
#include <set>

#include "platform/app_folders.h"
#include "platform/file_util.h"
#include "runtime/house_scripts.h"
#include "mcp/rediv_live_client.h"
#include "project/project_header.h"

namespace rediv::StatusTool {
namespace fs = std::filesystem;
namespace {

constexpr const char* kWrites =
    "live when the app has the project open (proposals / one undo step), otherwise headless under .rediv.lock "
    "with a project.json.bak copy";

MCPJSON strings(const std::vector<std::string>& texts) {
    MCPJSON list = MCPJSON::array();
    for (const std::string& text : texts)
        list.push(text);
    return list;
}

MCPJSON houseScripts(const fs::path& kitRoot) {
    MCPJSON out = MCPJSON::object();
    for (HouseScript::Value value : HouseScript::allCases) {
        const HouseScript script(value);
        std::optional<HouseScripts::Command> command = HouseScripts::command(script, kitRoot);
        std::string text = "missing";
        if (command)
            text = std::string(HouseScripts::rawValue(command->source)) + " " + command->script.string();
        out[std::string(script.rawValue())] = std::move(text);
    }
    return out;
}

// "disabled" of the skill preferences, once each, sorted; empty when the file
// is missing or is not that record.
std::vector<std::string> disabledSkills(const fs::path& kitHome) {
    Result<std::string> bytes = readFileBytes(kitHome / "skills-state.json");
    Result<JSONValue> value = bytes ? parseJSON(*bytes) : Result<JSONValue>(Error::notFound("none"));
    if (!value || !value->isObject())
        return {};
    const JSONValue* schema = value->find("schema");
    const JSONValue* disabled = value->find("disabled");
    if (!schema || !MCPJSONOps::intValue(*schema) || !disabled || !disabled->isArray())
        return {};
    std::set<std::string> names;
    for (const JSONValue& name : disabled->asArray()) {
        if (!name.isString())
            return {};
        names.insert(name.asString());
    }
    return {names.begin(), names.end()};
}

// The kit home the skill checks use: REDIV_KIT_ROOT when set, else the app's
// workspace folder.
fs::path promptKitHome(const Setting& setting) {
    if (auto root = nonEmptyValue(setting.environment, "REDIV_KIT_ROOT"))
        return *root;
    return AppFolders::data(setting.environment, setting.home, HostPlatforms::current()) / "Workspace";
}

MCPJSON skills(const Setting& setting) {
    const fs::path kitHome = promptKitHome(setting);
    const fs::path loadedDir = kitHome / "loaded skills";
    const std::vector<std::string> disabled = disabledSkills(kitHome);
    MCPJSON out = MCPJSON::object();
    // This build ships no kit seed, so there are no house skills of the app.
    out["bundled"] = MCPJSON::array();
    // A loaded skill counts as valid only once its signed pack is verified;
    // the pack check is not part of this build, so none is reported valid.
    MCPJSON loaded = MCPJSON::array();
    for (const std::string& name : subfolders(loadedDir)) {
        MCPJSON entry = MCPJSON::object();
        entry["name"] = name;
        entry["version"] = MCPJSON();
        entry["valid"] = false;
        entry["overrides_bundled"] = false;
        loaded.push(std::move(entry));
    }
    out["loaded"] = std::move(loaded);
    out["disabled"] = strings(disabled);
    std::vector<std::string> available;
    const fs::path kitSkills = setting.kitRoot / ".agents/skills";
    for (const std::string& name : subfolders(kitSkills)) {
        const bool off = std::binary_search(disabled.begin(), disabled.end(), name);
        if (!off && !name.starts_with("do40-") && pathExists(kitSkills / name / "SKILL.md"))
            available.push_back(name);
    }
    out["available_in_kit_root"] = strings(available);
    out["loadedDir"] = loadedDir.string();
    return out;
}

// live.json as JSON without its "token"; nothing when missing or not JSON.
std::optional<MCPJSON> liveFile(const fs::path& runDir) {
    Result<std::string> bytes = readFileBytes(runDir / "live.json");
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> value = parseJSON(*bytes);
    if (!value)
        return std::nullopt;
    if (value->isObject())
        value->asObject().erase("token");
    return std::move(*value);
}

} // namespace

std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") || name.starts_with("_") || !it->is_directory(ec))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

MCPJSON status(const Setting& setting) {
    MCPJSON out = MCPJSON::object();
    out["server"] = "dizezov " + setting.serverVersion;
    out["kitRoot"] = setting.kitRoot.string();
    out["kitRootLooksValid"] =
        pathExists(setting.kitRoot / "CLAUDE.md") && isDirectory(setting.kitRoot / ".agents/skills");
    out["projectsDir"] = setting.projectsDir.string();
    out["projectsDirExists"] = pathExists(setting.projectsDir);
    out["projectCount"] =
        ProjectStore::recentHeaders(setting.projectsDir, std::numeric_limits<std::size_t>::max(), true).size();
    out["runDir"] = setting.runDir.string();
    out["writes"] = kWrites;
    // The app's live door here is a Unix domain socket.
    out["liveTransport"] = "socket";
    out["houseScripts"] = houseScripts(setting.kitRoot);
    out["skills"] = skills(setting);
    const MCPJSON probe = RedivLiveProbe::probe(setting.runDir, setting.liveProbeTimeout).json();
    for (const auto& [key, value] : probe.asObject())
        out[key] = value;
    if (std::optional<MCPJSON> live = liveFile(setting.runDir))
        out["live"] = std::move(*live);
    return out;
}

} // namespace rediv::StatusTool
