#include "skills/skill_package.h"

#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seeder.h"
#include "skills/skill_prefs.h"
#include "skills/vendor_kit.h"

namespace rediv::SkillLibrary {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (const std::string& text : texts)
        out += (out.empty() ? "" : std::string(separator)) + text;
    return out;
}

Result<void> makeFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Error::fromErrno("mkdir", folder.string(), ec.value());
    return {};
}

fs::path uniqueBackup(const fs::path& folder, const std::string& base) {
    fs::path candidate = folder / base;
    for (int n = 2; pathExistsOrIsLink(candidate); ++n)
        candidate = folder / (base + "-" + std::to_string(n));
    return candidate;
}

Result<InstallResult> install(const SkillCandidate& candidate, const KitLayout& layout,
                              std::chrono::system_clock::time_point now, const std::vector<SkillPack::PublicKey>& keys) {
    if (!candidate.isValid())
        return Error::invalidInput(joined(candidate.errors, " · "));
    if (!candidate.pack)
        return Error::invalidInput(std::string(packOnlyMessage));
    if (Result<void> made = makeFolders(layout.loadedSkills()); !made)
        return made.error();
    const fs::path destination = standardizedPath(layout.loadedSkills() / candidate.name);
    if (Result<void> allowed = guardOutsideVendor(destination, layout); !allowed)
        return allowed.error();
    Result<fs::path> staging = makeWorkFolder(layout.loadedSkills(), ".staging-");
    if (!staging)
        return staging.error();
    const WorkFolderGuard cleanup{*staging};
    const fs::path staged = *staging / candidate.name;
    if (Result<void> copied = copyTree(candidate.folder, staged); !copied)
        return copied.error();
    if (Walk walked = walk(staged); !walked.errors.empty())
        return Error::invalidInput(joined(walked.errors, " · "));
    if (Result<void> proof = SkillPack::writeProof(*candidate.pack, staged); !proof)
        return proof.error();
    if (auto problem = SkillPack::verifyInstalled(staged, keys))
        return Error::invalidInput(*problem);
    std::optional<fs::path> backup;
    if (pathExistsOrIsLink(destination) || KitLinker::isSymlink(destination)) {
        if (Result<void> made = makeFolders(layout.loadedBackups()); !made)
            return made.error();
        backup = uniqueBackup(layout.loadedBackups(), candidate.name + "-" + KitSeeder::timestamp(now));
        if (Result<void> moved = mvNoReplace(*backup, destination); !moved)
            return moved.error();
    }
    if (Result<void> moved = mvNoReplace(destination, staged); !moved) {
        if (backup)
            (void)mvNoReplace(destination, *backup);
        return moved.error();
    }
    return InstallResult{candidate.name, destination, backup, refreshWorkspace(layout)};
}

Result<RemoveResult> remove(const std::string& name, const KitLayout& layout, std::chrono::system_clock::time_point now) {
    const fs::path folder = standardizedPath(layout.loadedSkills() / name);
    if (name.empty() || name.find('/') != std::string::npos || name == ".." || name == "." ||
        !(pathExistsOrIsLink(folder) || KitLinker::isSymlink(folder)))
        return Error::notFound("ไม่มี skill " + name + " ในที่โหลดไว้");
    if (Result<void> allowed = guardOutsideVendor(folder, layout); !allowed)
        return allowed.error();
    if (Result<void> made = makeFolders(layout.loadedBackups()); !made)
        return made.error();
    const fs::path backup =
        uniqueBackup(layout.loadedBackups(), name + "-" + KitSeeder::timestamp(now) + "-removed");
    if (Result<void> moved = mvNoReplace(backup, folder); !moved)
        return moved.error();
    return RemoveResult{backup, refreshWorkspace(layout)};
}

std::string exportFileName(const SkillInfo& skill) {
    return skill.name + "-v" + skill.version.value_or("0") + ".tirroskill.zip";
}

Result<void> exportSkills(const std::vector<SkillInfo>& skills, const fs::path& destination,
                          const std::string& appVersion, std::chrono::system_clock::time_point now,
                          const fs::path& tempRoot) {
    if (skills.empty())
        return Error::invalidInput("ไม่มี skill ให้ส่งออก");
    Result<fs::path> work = makeWorkFolder(tempRoot, "dizezov-export-");
    if (!work)
        return work.error();
    const WorkFolderGuard cleanup{*work};
    const bool single = skills.size() == 1;
    const fs::path copyRoot = single ? *work : *work / "Dizezov skills";
    std::set<std::string> seen;
    const std::set<std::string> extraSkip{std::string(manifestName), std::string(SkillPack::proofDir),
                                          std::string(SkillPack::manifestName), std::string(SkillPack::signatureName)};
    for (const SkillInfo& skill : skills) {
        if (!seen.insert(skill.name).second)
            continue;
        const fs::path copy = copyRoot / skill.name;
        if (Result<void> copied = copyTree(skill.folder, copy, true, extraSkip); !copied)
            return copied.error();
        const Walk walked = walk(copy);
        if (!walked.errors.empty())
            return Error::invalidInput(skill.name + ": " + joined(walked.errors, " · "));
        SkillExportManifest list;
        list.name = skill.name;
        list.version = skill.version;
        list.exportedAt = std::chrono::floor<std::chrono::seconds>(now);
        list.appVersion = appVersion;
        for (const std::string& path : walked.files) {
            if (KitLinker::isSymlink(copy / path))
                continue;
            std::optional<std::string> digest = KitSeeder::sha256(copy / path);
            if (!digest)
                continue;
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(copy / path, ec);
            list.files[path] = {*digest, ec ? 0 : static_cast<std::int64_t>(size)};
        }
        if (Result<void> written = writeFileAtomically(copy / std::string(manifestName), list.encode()); !written)
            return written.error();
    }
    return zip(single ? copyRoot / skills.front().name : copyRoot, destination);
}

} // namespace rediv::SkillLibrary
