#include "skills/skill_package.h"

#include <algorithm>

#include "base/iso_date.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "base/utf8_repair.h"
#include "kit/kit_paths.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seed_source.h"
#include "skills/kit_seeder.h"
#include "skills/skill_frontmatter.h"
#include "skills/zip_listing.h"

namespace rediv {

namespace fs = std::filesystem;

Result<SkillExportManifest> SkillExportManifest::decode(std::string_view text) {
    const Error unreadable = Error::invalidInput("dizezov-skill.json does not decode");
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return unreadable;
    auto text_ = [&](const char* key) -> const JSONValue* {
        const JSONValue* value = json->find(key);
        return value && value->isString() ? value : nullptr;
    };
    const JSONValue* kind = text_("kind");
    const JSONValue* schema = json->find("schema");
    const JSONValue* name = text_("name");
    const JSONValue* exportedAt = text_("exportedAt");
    const JSONValue* appVersion = text_("appVersion");
    const JSONValue* files = json->find("files");
    const JSONValue* version = json->find("version");
    if (!kind || !schema || !schema->asInt64() || !name || !exportedAt || !appVersion || !files ||
        !files->isObject() || (version && !version->isNull() && !version->isString()))
        return unreadable;
    SkillExportManifest out;
    std::optional<std::chrono::sys_seconds> date = parseISODate(exportedAt->asString());
    if (!date)
        return unreadable;
    out.kind = kind->asString();
    out.schema = *schema->asInt64();
    out.name = name->asString();
    if (version && version->isString())
        out.version = version->asString();
    out.exportedAt = *date;
    out.appVersion = appVersion->asString();
    for (const auto& [path, entry] : files->asObject()) {
        const JSONValue* sha = entry.find("sha256");
        const JSONValue* size = entry.find("size");
        if (!sha || !sha->isString() || !size || !size->asInt64())
            return unreadable;
        out.files[path] = {sha->asString(), *size->asInt64()};
    }
    return out;
}

std::string SkillExportManifest::encode() const {
    JSONValue list = JSONValue::object();
    for (const auto& [path, file] : files) {
        JSONValue entry = JSONValue::object();
        entry["sha256"] = file.sha256;
        entry["size"] = file.size;
        list[path] = std::move(entry);
    }
    JSONValue json = JSONValue::object();
    json["appVersion"] = appVersion;
    json["exportedAt"] = isoDateText(exportedAt);
    json["files"] = std::move(list);
    json["kind"] = kind;
    json["name"] = name;
    json["schema"] = schema;
    if (version)
        json["version"] = *version;
    return writeJSON(json, {.pretty = true}).value();
}

std::vector<SkillCandidate> SkillInspection::valid() const {
    std::vector<SkillCandidate> out;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(out),
                 [](const SkillCandidate& candidate) { return candidate.isValid(); });
    return out;
}

void SkillInspection::cleanup() const {
    if (workDir)
        SkillLibrary::removeWorkFolder(*workDir);
}

namespace {

std::string trimSpacesTabs(std::string_view text) { return std::string(trimBlanks(text)); }

std::string firstThree(const std::vector<std::string>& paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size() && i < 3; ++i)
        text += (i > 0 ? ", " : "") + paths[i];
    if (paths.size() > 3)
        text += " …";
    return text;
}

} // namespace

SkillCandidate SkillLibrary::check(const fs::path& folder, const KitLayout& layout,
                                   const std::optional<fs::path>& seedDir) {
    SkillCandidate candidate;
    candidate.folder = folder;
    const fs::path skillFile = folder / "SKILL.md";
    std::optional<SkillFrontmatter::Map> map;
    if (KitLinker::isSymlink(skillFile) || fs::is_symlink(fs::symlink_status(skillFile))) {
        candidate.errors.push_back("SKILL.md เป็นลิงก์ — ต้องเป็นไฟล์จริง");
    } else if (!pathExists(skillFile)) {
        candidate.errors.push_back("ไม่มี SKILL.md");
    } else {
        Result<std::string> text = readFileBytes(skillFile, 16u << 20);
        if (text && isValidUTF8(*text))
            map = SkillFrontmatter::parse(*text);
        if (!map)
            candidate.errors.push_back("SKILL.md ไม่มีส่วนหัว (--- name / description ---)");
    }
    std::string name, description;
    if (map) {
        if (auto it = map->find("name"); it != map->end())
            name = trimSpacesTabs(it->second);
        if (auto it = map->find("description"); it != map->end())
            description = std::string(UnicodeText::trimmed(it->second));
        if (name.empty())
            candidate.errors.push_back("SKILL.md ไม่มี name ในส่วนหัว");
        if (description.empty())
            candidate.errors.push_back("SKILL.md ไม่มี description ในส่วนหัว");
    }
    if (!name.empty())
        if (auto problem = nameProblem(name))
            candidate.errors.push_back(*problem);
    const Walk walked = walk(folder);
    candidate.errors.insert(candidate.errors.end(), walked.errors.begin(), walked.errors.end());
    const fs::path listFile = folder / std::string(manifestName);
    if (pathExists(listFile)) {
        Result<std::string> text = readFileBytes(listFile, 16u << 20);
        Result<SkillExportManifest> list =
            text ? SkillExportManifest::decode(*text) : Result<SkillExportManifest>(text.error());
        if (!list || list->kind != "dizezov-skill") {
            candidate.errors.push_back("อ่าน dizezov-skill.json ไม่ได้");
            candidate.manifestVerified = false;
        } else {
            std::vector<std::string> mismatched, unlisted;
            for (const auto& [path, file] : list->files) {
                const std::vector<std::string> parts = relativeComponents(path);
                bool bad = path.starts_with("/") || std::find(parts.begin(), parts.end(), "..") != parts.end();
                if (!bad) {
                    std::optional<std::string> digest = KitSeeder::sha256(folder / path);
                    bad = !digest || *digest != asciiLowercased(file.sha256);
                }
                if (bad)
                    mismatched.push_back(path);
            }
            for (const std::string& path : walked.files)
                if (path != manifestName && !list->files.contains(path))
                    unlisted.push_back(path);
            if (!mismatched.empty())
                candidate.errors.push_back("ไฟล์ไม่ตรงกับที่ส่งออกไว้ (" + firstThree(mismatched) +
                                           ") — ไฟล์อาจเสียหรือถูกแก้");
            if (!unlisted.empty())
                candidate.errors.push_back("มีไฟล์ที่ไม่อยู่ในรายการที่ส่งออก (" + firstThree(unlisted) + ")");
            if (!name.empty() && name != list->name)
                candidate.errors.push_back("ชื่อในไฟล์ส่งออก (" + list->name + ") ไม่ตรงกับ SKILL.md (" + name + ")");
            candidate.manifestVerified = mismatched.empty() && unlisted.empty();
        }
    }
    candidate.name = name.empty() ? standardizedPath(folder).filename().string() : name;
    candidate.version = readVersion(folder);
    candidate.description = description;
    candidate.fileCount = static_cast<int>(walked.files.size());
    candidate.bytes = walked.bytes;
    if (!name.empty()) {
        for (const SkillInfo& skill : loaded(layout, seedDir))
            if (skill.name == name) {
                candidate.replacesLoaded = skill;
                break;
            }
        const std::vector<std::string> house = KitSeedSource::skillNames(seedDir);
        candidate.overridesBundled = std::find(house.begin(), house.end(), name) != house.end();
    }
    return candidate;
}

Result<SkillInspection> SkillLibrary::inspect(const fs::path& file, const KitLayout& layout,
                                              const std::optional<fs::path>& seedDir, const fs::path& tempRoot,
                                              const std::vector<SkillPack::PublicKey>& keys) {
    if (!pathExists(file))
        return Error::notFound("ไม่พบ " + file.string());
    std::string extension = asciiLowercased(file.extension().string());
    if (isDirectory(file) || extension != ".zip")
        return Error::invalidInput(std::string(packOnlyMessage));
    if (keys.empty())
        return Error::invalidInput(std::string(SkillPack::noKeyMessage));
    std::error_code ec;
    if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > static_cast<std::uintmax_t>(maxSkillFileBytes))
        return Error::invalidInput("ไฟล์ zip ใหญ่ " + sizeLabel(static_cast<std::int64_t>(size)) + " เกินขีดจำกัด");
    Result<std::vector<ZipListing::Entry>> entries = ZipListing::entries(file);
    if (!entries)
        return entries.error();
    if (auto refusal = ZipListing::refusal(*entries, maxSkillUnpackedBytes, HostPlatform::windows))
        return Error::invalidInput(*refusal);
    Result<fs::path> work = makeWorkFolder(tempRoot, "dizezov-skill-");
    if (!work)
        return work.error();
    auto fail = [&](Error error) -> Result<SkillInspection> {
        removeWorkFolder(*work);
        return error;
    };
    const fs::path packRoot = *work / "x";
    if (Result<void> unpacked = ZipListing::extract(file, packRoot, *entries, maxSkillUnpackedBytes); !unpacked)
        return fail(unpacked.error());
    Result<SkillPack::Signed> pack = SkillPack::verifyPack(packRoot, keys);
    if (!pack)
        return fail(pack.error());
    const std::vector<fs::path> folders = skillFolders(packRoot);
    if (folders.empty())
        return fail(Error::invalidInput("ไม่พบ skill (โฟลเดอร์ที่มี SKILL.md) ใน " + file.filename().string()));
    SkillInspection inspection{file, {}, *work};
    const std::string rootText = standardizedPath(packRoot).string();
    std::set<std::string> seen;
    for (const fs::path& folder : folders) {
        SkillCandidate candidate = check(folder, layout, seedDir);
        const std::string folderText = standardizedPath(folder).string();
        const std::string prefix = folderText == rootText ? "" : folderText.substr(rootText.size() + 1) + "/";
        candidate.pack = SkillPack::Proof{pack->manifest, pack->signature, prefix};
        if (!seen.insert(candidate.name).second)
            candidate.errors.push_back("มี skill ชื่อ " + candidate.name + " ซ้ำกันในชุดนี้");
        inspection.candidates.push_back(std::move(candidate));
    }
    return inspection;
}

} // namespace rediv
