#include "skills/user_skills.h"

#include <algorithm>

#include "base/graphemes.h"
#include "base/text_case.h"
#include "platform/file_util.h"
#include "skills/skill_package.h"
#include "skills/zip_listing.h"

namespace rediv::UserSkills {

namespace fs = std::filesystem;

std::vector<Candidate> Inspection::valid() const {
    std::vector<Candidate> out;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(out),
                 [](const Candidate& candidate) { return candidate.isValid(); });
    return out;
}

void Inspection::cleanup() const { SkillLibrary::removeWorkFolder(workDir); }

std::string readable(const fs::path& folder) {
    std::vector<std::string> others;
    for (const std::string& path : SkillLibrary::walk(folder).files)
        if (path != "SKILL.md" && path != SkillLibrary::manifestName)
            others.push_back(path);
    std::sort(others.begin(), others.end());
    auto textOf = [](const fs::path& file) {
        Result<std::string> bytes = readFileBytes(file, 16u << 20);
        return bytes ? *bytes : std::string();
    };
    std::string out = textOf(folder / "SKILL.md");
    for (const std::string& path : others)
        out += "\n\n──── " + path + " ────\n" + textOf(folder / path);
    return out;
}

Result<Inspection> inspect(const fs::path& file, const KitLayout& layout, const fs::path& tempRoot) {
    Result<std::vector<ZipListing::Entry>> entries = ZipListing::entries(file);
    if (!entries)
        return entries.error();
    if (auto refusal = ZipListing::refusal(*entries, static_cast<std::uint64_t>(maxArchiveBytes)))
        return Error::invalidInput(*refusal);
    Result<fs::path> work = SkillLibrary::makeWorkFolder(tempRoot, "dizezov-myskill-");
    if (!work)
        return work.error();
    const fs::path unpacked = *work / "x";
    if (Result<void> done = ZipListing::extract(file, unpacked, *entries, static_cast<std::uint64_t>(maxArchiveBytes));
        !done) {
        SkillLibrary::removeWorkFolder(*work);
        return done.error();
    }
    const std::vector<fs::path> folders = SkillLibrary::skillFolders(unpacked);
    if (folders.empty()) {
        SkillLibrary::removeWorkFolder(*work);
        return Error::invalidInput("ไม่พบ Skill (โฟลเดอร์ที่มี SKILL.md) ใน " + file.filename().string());
    }
    std::set<std::string> present;
    for (const std::string& name : names(layout))
        present.insert(asciiLowercased(name));
    Inspection inspection{file, {}, *work};
    std::set<std::string> seen;
    for (const fs::path& folder : folders) {
        const SkillCandidate checked = SkillLibrary::check(folder, layout, std::nullopt);
        Candidate candidate;
        candidate.errors = checked.errors;
        if (checked.manifestVerified != true)
            candidate.errors.push_back("ไม่มีรายการไฟล์จากการส่งออกของ Dizezov (dizezov-skill.json) หรือไฟล์ไม่ตรง");
        if (auto problem = nameProblem(checked.name))
            candidate.errors.push_back(*problem);
        if (auto problem = textOnlyProblem(folder, {std::string(SkillLibrary::manifestName)}))
            candidate.errors.push_back(*problem);
        const std::string lowered = asciiLowercased(checked.name);
        if (!seen.insert(lowered).second)
            candidate.errors.push_back("ชื่อ " + checked.name + " ซ้ำกับอีกตัวในไฟล์เดียวกัน");
        candidate.skillText = readable(folder);
        if (const std::size_t count = Graphemes::count(candidate.skillText); count > maxReviewCharacters)
            candidate.errors.push_back("ข้อความยาว " + std::to_string(count) +
                                       " ตัวอักษร — เกินกว่าจะอ่านก่อนรับได้ (ไม่เกิน 300000)");
        candidate.name = checked.name;
        candidate.description = checked.description;
        candidate.folder = folder;
        candidate.fileCount = checked.fileCount;
        candidate.replaces = present.contains(lowered);
        inspection.candidates.push_back(std::move(candidate));
    }
    return inspection;
}

Result<fs::path> accept(const Candidate& candidate, const KitLayout& layout, std::chrono::system_clock::time_point now) {
    if (!candidate.isValid())
        return Error::invalidInput(SkillLibrary::joined(candidate.errors, " · "));
    if (Result<void> made = SkillLibrary::makeFolders(layout.mySkills()); !made)
        return made.error();
    Result<fs::path> staging = SkillLibrary::makeWorkFolder(layout.mySkills(), ".staging-");
    if (!staging)
        return staging.error();
    const SkillLibrary::WorkFolderGuard cleanup{*staging};
    const fs::path target = *staging / candidate.name;
    if (Result<void> copied =
            SkillLibrary::copyTree(candidate.folder, target, false, {std::string(SkillLibrary::manifestName)});
        !copied)
        return copied.error();
    return place(target, candidate.name, layout, now);
}

} // namespace rediv::UserSkills
