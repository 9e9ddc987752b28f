#include "kit/run_folder_catalog.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/utf8_repair.h"
#include "kit/kit_paths.h"
#include "platform/file_util.h"
#include "runtime/house_scripts.h"
#include "runtime/kit_linker.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> listNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

void appendEntry(std::string& text, const KitPack::Reader& reader, const std::string& path) {
    Result<std::string> bytes = reader.data(path);
    if (!bytes)
        return;
    text += repairUTF8(*bytes);
    text += "\n";
}

} // namespace

bool RunSkillCatalog::isNameChar(char32_t c) {
    if (c == '-' || c == '_')
        return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool RunSkillCatalog::mentions(std::string_view text, std::string_view name) {
    if (name.empty())
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(name, from);
        if (at == std::string_view::npos)
            return false;
        bool glued = false;
        if (at > 0) {
            auto index = static_cast<std::int32_t>(at);
            UChar32 before = 0;
            U8_PREV(bytes, 0, index, before);
            glued = before >= 0 && isNameChar(static_cast<char32_t>(before));
        }
        std::size_t end = at + name.size();
        if (!glued && end < text.size()) {
            auto index = static_cast<std::int32_t>(end);
            UChar32 after = 0;
            U8_NEXT(bytes, index, length, after);
            glued = after >= 0 && isNameChar(static_cast<char32_t>(after));
        }
        if (!glued)
            return true;
        from = end;
    }
}

RunSkillCatalog RunSkillCatalog::make(const fs::path& workspace, std::shared_ptr<const KitPack::Reader> reader,
                                      const fs::path& kitHome) {
    RunSkillCatalog catalog;
    const std::string kitPhysical = KitLinker::physical(kitHome);
    const std::string vazuPrefix = kitPhysical + "/vazu skills/";
    const std::string bundledPrefix = kitPhysical + "/do40-bundled/";
    const fs::path skillsFolder = workspace / ".agents" / "skills";

    std::map<std::string, std::string> recorded;
    if (reader) {
        for (const std::string& path : reader->paths()) {
            std::vector<std::string> parts = relativeComponents(path);
            if (parts.size() >= 4 && parts[0] == "KitSeed" && parts[1] == "vazu skills")
                recorded[parts[2]] = "KitSeed/vazu skills/" + parts[2] + "/";
            else if (parts.size() >= 6 && parts[0] == "KitSeed" && parts[1] == "do40" && parts[2] == ".agents" &&
                     parts[3] == "skills")
                recorded[parts[4]] = "KitSeed/do40/.agents/skills/" + parts[4] + "/";
        }
    }
    std::set<std::string> candidates;
    for (const std::string& name : listNames(skillsFolder))
        candidates.insert(name);
    for (const auto& [name, prefix] : recorded)
        candidates.insert(name);
    for (const std::string& name : candidates) {
        const fs::path link = skillsFolder / name;
        const std::string physical = KitLinker::physical(link);
        const bool exists = pathExists(link);
        const bool builtIn = physical.starts_with(vazuPrefix) || physical.starts_with(bundledPrefix);
        if (builtIn || !exists) {
            if (reader && recorded.contains(name))
                catalog.packed[name] = recorded[name];
            else if (exists)
                catalog.onDisk[name] = physical;
            continue;
        }
        catalog.onDisk[name] = physical;
    }

    const std::string rules = KitLinker::physical(workspace / "CLAUDE.md");
    if (reader && (rules.starts_with(bundledPrefix) || !pathExists(workspace / "CLAUDE.md"))) {
        catalog.rulesFromPack = true;
        appendEntry(catalog.rulesText, *reader, "KitSeed/do40/CLAUDE.md");
        appendEntry(catalog.rulesText, *reader, "KitSeed/do40/.agents/house-rules.md");
    } else {
        for (const char* file : {"CLAUDE.md", "AGENTS.md"}) {
            Result<std::string> bytes = readFileBytes(workspace / file);
            if (!bytes || !isValidUTF8(*bytes))
                continue;
            catalog.rulesText += *bytes;
            catalog.rulesText += "\n";
        }
    }
    catalog.reader = std::move(reader);
    return catalog;
}

std::vector<std::string> RunSkillCatalog::allNames() const {
    std::set<std::string> names;
    for (const auto& [name, prefix] : packed)
        names.insert(name);
    for (const auto& [name, path] : onDisk)
        names.insert(name);
    return {names.begin(), names.end()};
}

std::set<std::string> RunSkillCatalog::scan(std::string_view text) const {
    std::set<std::string> found;
    for (const std::string& name : allNames())
        if (mentions(text, name))
            found.insert(name);
    return found;
}

std::string RunSkillCatalog::skillText(const std::string& name) const {
    if (auto it = packed.find(name); it != packed.end() && reader) {
        std::string text;
        for (const std::string& path : reader->paths())
            if (path.starts_with(it->second) && (path.ends_with(".md") || path.ends_with(".txt")))
                appendEntry(text, *reader, path);
        return text;
    }
    if (auto it = onDisk.find(name); it != onDisk.end()) {
        Result<std::string> bytes = readFileBytes(fs::path(it->second) / "SKILL.md");
        return bytes && isValidUTF8(*bytes) ? *bytes : std::string();
    }
    return {};
}

std::vector<std::string> RunSkillCatalog::needed(std::string_view text, const std::vector<std::string>& extra) const {
    const std::vector<std::string> all = allNames();
    const std::set<std::string> known(all.begin(), all.end());
    std::set<std::string> result;
    std::set<std::string> found;
    for (const std::string& name : extra)
        if (known.contains(name))
            found.insert(name);
    found.merge(scan(text));
    found.merge(scan(rulesText));
    for (HouseScript::Value value : HouseScript::allCases) {
        HouseScript script(value);
        if (text.find(script.rawValue()) == std::string_view::npos)
            continue;
        found.insert(relativeComponents(script.rawValue()).front());
        for (const std::string& dependency : script.vendorDependencies()) {
            std::vector<std::string> parts = relativeComponents(dependency);
            if (parts.size() >= 3)
                found.insert(parts[2]);
        }
    }
    std::set<std::string> frontier;
    for (const std::string& name : found)
        if (known.contains(name))
            frontier.insert(name);
    while (!frontier.empty()) {
        result.insert(frontier.begin(), frontier.end());
        std::set<std::string> next;
        for (const std::string& name : frontier)
            for (const std::string& mentioned : scan(skillText(name)))
                if (!result.contains(mentioned))
                    next.insert(mentioned);
        frontier = std::move(next);
    }
    if (known.contains("_shared"))
        result.insert("_shared");
    return {result.begin(), result.end()};
}

} // namespace rediv
