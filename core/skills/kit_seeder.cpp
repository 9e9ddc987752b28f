#include "skills/kit_seeder.h"

#include <algorithm>
#include <set>

#include "base/uuid.h"
#include "kit/kit_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_links.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"

namespace rediv::KitSeeder {

namespace fs = std::filesystem;

namespace {

using Kind = SetupAction::Kind;

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isUnder(const std::string& path, const std::string& root) {
    return path == root || path.starts_with(root + "/");
}

Result<void> replaceFile(const fs::path& destination, const fs::path& source) {
    const fs::path tmp = destination.parent_path() /
                         ("." + destination.filename().string() + ".seedtmp-" + UUID::random().uuidString().substr(0, 8));
    std::error_code ec;
    const fs::path real = fs::canonical(source, ec);
    if (ec)
        return Error::io("copy " + source.string() + ": " + ec.message());
    fs::copy_file(real, tmp, ec); // never over an existing entry
    if (ec)
        return Error::io("copy " + source.string() + ": " + ec.message());
    auto discard = [&](Error error) -> Result<void> {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return error;
    };
    if (!pathExists(destination)) {
        const bool linkLeft = fs::is_symlink(fs::symlink_status(destination, ec)) ||
                              FileLinks::recordedDestination(destination).has_value();
        if (!linkLeft) {
            if (Result<void> moved = mvNoReplace(destination, tmp); !moved)
                return discard(moved.error());
            return {};
        }
    }
    if (isDirectory(destination)) {
        fs::remove_all(destination, ec);
        if (ec)
            return discard(Error::io("remove " + destination.string() + ": " + ec.message()));
        if (Result<void> moved = mvNoReplace(destination, tmp); !moved)
            return discard(moved.error());
        return {};
    }
    if (Result<void> replaced = mvReplace(destination, tmp); !replaced)
        return discard(replaced.error());
    return {};
}

} // namespace

Result<Report> sync(const fs::path& seedDir, const fs::path& kitHome, bool dryRun, bool force,
                    std::chrono::system_clock::time_point now) {
    const fs::path manifestFile = seedDir / std::string(manifestName);
    if (!pathExists(manifestFile))
        return Error::notFound("ไม่พบ seed-manifest.json ใน " + seedDir.string());
    Result<std::string> manifestText = readFileBytes(manifestFile);
    Result<SeedManifest> manifest =
        manifestText ? SeedManifest::decode(*manifestText) : Result<SeedManifest>(manifestText.error());
    if (!manifest)
        return Error::invalidInput("อ่าน seed-manifest.json ไม่ได้: " + manifest.error().message);

    const fs::path stateFile = kitHome / std::string(stateName);
    std::optional<SeedState> state;
    if (Result<std::string> text = readFileBytes(stateFile); text)
        if (Result<SeedState> decoded = SeedState::decode(*text); decoded)
            state = std::move(*decoded);

    Report report;
    report.toVersion = manifest->version;
    if (state)
        report.fromVersion = state->version;
    if (state && !force && compareVersions(state->version, manifest->version) >= 0) {
        report.upToDate = true;
        return report;
    }

    std::vector<std::string> vendorRoots;
    const std::string bundled = KitLinker::physical(kitHome / std::string(bundledKitName));
    for (std::string root : {standardizedPath(kitHome / "do40").string(), KitLinker::physical(kitHome / "do40")})
        if (root != bundled && std::find(vendorRoots.begin(), vendorRoots.end(), root) == vendorRoots.end())
            vendorRoots.push_back(root);

    const std::string stamp = timestamp(now);
    std::map<std::string, std::string> files = state ? state->files : std::map<std::string, std::string>{};
    std::set<std::string> reported;
    const std::string kitText = kitHome.string();
    auto& actions = report.actions;

    for (const auto& [seedPath, entry] : manifest->files) {
        const std::string rel = destination(seedPath);
        if (!isSafeRelativePath(seedPath) || !isSafeRelativePath(rel)) {
            actions.emplace_back(Kind::refuse, seedPath, "path ไม่ปลอดภัย (absolute หรือมี ..)");
            continue;
        }
        const fs::path source = seedDir / seedPath;
        const fs::path target = kitHome / rel;
        const std::string folderPhysical = KitLinker::physical(target.parent_path());
        const bool inVendor = rel == "do40" || rel.starts_with("do40/") ||
                              std::any_of(vendorRoots.begin(), vendorRoots.end(),
                                          [&](const std::string& root) { return isUnder(folderPhysical, root); });
        if (inVendor) {
            actions.emplace_back(Kind::refuse, target.string(), "อยู่ในโฟลเดอร์ do40 ของ vendor — KitSeeder ไม่เขียนที่นั่น");
            continue;
        }
        std::optional<std::string> sourceDigest = sha256(source);
        if (!sourceDigest) {
            actions.emplace_back(Kind::error, source.string(), "อ่านไฟล์ใน seed ไม่ได้");
            continue;
        }
        if (*sourceDigest != lowered(entry.sha256)) {
            actions.emplace_back(Kind::error, source.string(), "hash ไม่ตรง manifest — ข้าม (seed เสียหรือ manifest เก่า)");
            continue;
        }

        std::vector<fs::path> missing;
        for (fs::path folder = target.parent_path();
             !pathExists(folder) && folder.string().starts_with(kitText) && !reported.contains(folder.string());
             folder = folder.parent_path())
            missing.push_back(folder);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            reported.insert(it->string());
            SetupAction made(Kind::mkdir, it->string());
            if (!dryRun) {
                std::error_code ec;
                fs::create_directories(*it, ec);
                if (ec) {
                    made.kind = Kind::error;
                    made.detail = ec.message();
                } else {
                    made.performed = true;
                }
            }
            actions.push_back(std::move(made));
        }

        SetupAction step(Kind::create, target.string());
        if (pathExists(target)) {
            std::optional<std::string> current = sha256(target);
            if (current && *current == *sourceDigest) {
                files[rel] = *current;
                actions.emplace_back(Kind::unchanged, target.string());
                continue;
            }
            auto recorded = state ? state->files.find(rel) : decltype(state->files.find(rel)){};
            if (state && recorded != state->files.end() && current && *current == recorded->second) {
                step = SetupAction(Kind::update, target.string(), "seed " + state->version + " → " + manifest->version);
            } else {
                const fs::path kept = target.parent_path() / (target.filename().string() + ".user-" + stamp);
                step = SetupAction(Kind::preserveUserEdit, target.string(), "เก็บไฟล์ที่แก้เองไว้ที่ " + kept.filename().string());
                if (!dryRun) {
                    if (Result<void> moved = mvNoReplace(kept, target); !moved) {
                        actions.emplace_back(Kind::error, target.string(),
                                             "สำรองไฟล์ที่แก้เองไม่ได้ — ไม่เขียนทับ: " + moved.error().message);
                        continue;
                    }
                }
            }
        }
        if (!dryRun) {
            if (Result<void> written = replaceFile(target, source); written) {
                step.performed = true;
                files[rel] = *sourceDigest;
            } else {
                step.kind = Kind::error;
                step.detail += " · เขียนไม่ได้: " + written.error().message;
            }
        }
        actions.push_back(std::move(step));
    }

    const bool anyError = std::any_of(actions.begin(), actions.end(), [](const SetupAction& a) { return a.kind == Kind::error; });
    const std::string versionDetail = "seed " + manifest->version;
    if (state && state->version == manifest->version && files == state->files && !anyError) {
        actions.emplace_back(Kind::unchanged, stateFile.string(), versionDetail);
    } else if (dryRun) {
        actions.emplace_back(Kind::writeJSON, stateFile.string(), versionDetail);
    } else if (anyError) {
        actions.emplace_back(Kind::refuse, stateFile.string(),
                             "มีไฟล์ที่ทำไม่สำเร็จ — ไม่อัปเดตเลขเวอร์ชัน seed เพื่อให้รอบหน้าลองใหม่");
    } else {
        SetupAction write(Kind::writeJSON, stateFile.string(), versionDetail);
        std::error_code ec;
        fs::create_directories(kitHome, ec);
        SeedState next{manifest->version, isoTimestamp(now), files};
        Result<void> written = ec ? Result<void>(Error::io(ec.message())) : writeFileAtomically(stateFile, next.encode());
        if (written) {
            write.performed = true;
        } else {
            write.kind = Kind::error;
            write.detail = written.error().message;
        }
        actions.push_back(std::move(write));
    }
    return report;
}

} // namespace rediv::KitSeeder
