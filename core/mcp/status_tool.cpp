#include "mcp/status_tool.h"

#include <algorithm>
#include <set>

#include "platform/app_folders.h"
#include "prompts/rediv_prompts.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seed_source.h"
#include "skills/skill_catalog.h"
#include "skills/skill_prefs.h"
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

// The layout the skill checks use: the doctor's when it set one, else the
// prompts' kit home with the app's own Workspace.
KitLayout skillLayout(const Setting& setting) {
    if (auto layout = KitDoctor::overrideKitLayout())
        return *layout;
    return {SkillLibrary::promptKitHome(setting.environment, setting.home),
            KitLayout::appSupport(setting.home).workspace};
}

MCPJSON skills(const Setting& setting) {
    const KitLayout layout = skillLayout(setting);
    const std::optional<fs::path> seedDir = KitSeedSource::bundledSeedDir(setting.environment);
    const std::set<std::string> disabled = SkillLibrary::disabledNames(layout);
    MCPJSON out = MCPJSON::object();
    out["bundled"] = strings(KitSeedSource::skillNames(seedDir));
    MCPJSON loaded = MCPJSON::array();
    for (const SkillInfo& skill : SkillLibrary::loaded(layout, seedDir)) {
        MCPJSON entry = MCPJSON::object();
        entry["name"] = skill.name;
        entry["version"] = skill.version ? MCPJSON(*skill.version) : MCPJSON();
        entry["valid"] = skill.status != SkillInfo::Status::invalid;
        entry["overrides_bundled"] = skill.overridesBundled;
        loaded.push(std::move(entry));
    }
    out["loaded"] = std::move(loaded);
    out["disabled"] = strings({disabled.begin(), disabled.end()});
    std::vector<std::string> available;
    for (const std::string& name : KitLinker::subfolders(setting.kitRoot / ".agents/skills"))
        if (!name.starts_with("do40-") && RedivPrompts::hasSkill(name, setting.kitRoot, disabled))
            available.push_back(name);
    out["available_in_kit_root"] = strings(available);
    out["loadedDir"] = standardizedPath(layout.loadedSkills()).string();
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
