#include "skill_kit_fixture.h"

#include "base/content_hash.h"
#include "skills/kit_seeder.h"
#include "skills/skill_connector.h"

namespace rediv::test {

namespace fs = std::filesystem;

void writeSeed(const fs::path& seed, const std::string& version, const std::map<std::string, std::string>& files,
               const std::set<std::string>& wrongDigest) {
    SeedManifest manifest;
    manifest.version = version;
    for (const auto& [path, content] : files) {
        if (!path.starts_with("/") && path.find("..") == std::string::npos)
            writeFile(seed / path, content);
        manifest.files[path] = {wrongDigest.contains(path) ? std::string(64, '0') : sha256Hex(content), std::nullopt};
    }
    writeFile(seed / "seed-manifest.json", manifest.encode());
}

std::map<std::string, std::string> completeSeed() {
    return {
        {"do40/CLAUDE.md", "# Kit rules\n"},
        {"do40/doctor.py", "print('ok')\n"},
        {"do40/.agents/house-rules.md", "# House rules\n"},
        {"do40/.agents/skills/do40-analyze/SKILL.md", "---\nname: do40-analyze\ndescription: analyse\n---\n"},
        {"vazu skills/vazu-brief/SKILL.md", "---\nname: vazu-brief\ndescription: brief\nversion: 1.2\n---\n"},
        {"vazu skills/vazu-captions/SKILL.md", "---\nname: vazu-captions\ndescription: captions\n---\n"},
    };
}

SkillKit::SkillKit() { writeSeed(seed, "1.0", completeSeed()); }

std::vector<SetupAction> SkillKit::launch() {
    return SkillConnector::launchSync(layout, seed, std::nullopt, std::nullopt);
}

std::vector<std::tuple<SetupAction::Kind, std::string, std::string>> described(const std::vector<SetupAction>& actions,
                                                                              const fs::path& root) {
    std::vector<std::tuple<SetupAction::Kind, std::string, std::string>> out;
    for (const SetupAction& action : actions) {
        std::string path = action.path;
        const std::string prefix = root.string() + "/";
        if (path.starts_with(prefix))
            path = path.substr(prefix.size());
        std::string detail = action.detail;
        for (std::size_t at = detail.find(prefix); at != std::string::npos; at = detail.find(prefix))
            detail.erase(at, prefix.size());
        out.emplace_back(action.kind, path, detail);
    }
    return out;
}

void writeSkill(const fs::path& folder, const std::string& name, const std::string& description,
                const std::map<std::string, std::string>& extra) {
    writeFile(folder / "SKILL.md", "---\nname: " + name + "\ndescription: " + description + "\n---\nBody\n");
    for (const auto& [path, content] : extra)
        writeFile(folder / path, content);
}

} // namespace rediv::test
