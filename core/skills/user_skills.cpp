#include "skills/user_skills.h"

#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/skill_frontmatter.h"
#include "skills/skill_prefs.h"

namespace rediv::UserSkills {

namespace fs = std::filesystem;

std::vector<std::string> names(const KitLayout& layout) {
    std::vector<std::string> out;
    for (const std::string& name : KitLinker::subfolders(layout.mySkills()))
        if (!name.starts_with(".") && pathExists(layout.mySkills() / name / "SKILL.md"))
            out.push_back(name);
    return out;
}

std::optional<std::string> nameProblem(std::string_view name) {
    if (auto problem = SkillLibrary::nameProblem(name))
        return problem;
    if (name.starts_with(namePrefix) && name.size() > namePrefix.size())
        return std::nullopt;
    return "ชื่อ Skill ของคุณต้องขึ้นต้นด้วย " + std::string(namePrefix) + " (เช่น " + std::string(namePrefix) +
           "food-notes)";
}

std::vector<SkillInfo> list(const KitLayout& layout) {
    const std::set<std::string> disabled = SkillLibrary::disabledNames(layout);
    std::vector<SkillInfo> out;
    for (const std::string& name : names(layout)) {
        SkillInfo info;
        info.name = name;
        info.origin = SkillInfo::Origin::mine;
        info.folder = layout.mySkills() / name;
        info.version = SkillLibrary::readVersion(info.folder);
        if (auto map = SkillLibrary::frontmatter(info.folder))
            if (auto it = map->find("description"); it != map->end())
                info.description = it->second;
        if (auto problem = nameProblem(name))
            info.problems.push_back(*problem);
        if (auto problem = verify(name, info.folder, layout))
            info.problems.push_back(*problem);
        info.status = info.problems.empty() ? SkillInfo::Status::active : SkillInfo::Status::invalid;
        info.enabled = !disabled.contains(name);
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<NamedFolder> usable(const KitLayout& layout) {
    std::vector<NamedFolder> out;
    for (const std::string& name : names(layout)) {
        const fs::path folder = layout.mySkills() / name;
        if (!nameProblem(name) && !verify(name, folder, layout))
            out.emplace_back(name, folder);
    }
    return out;
}

} // namespace rediv::UserSkills
