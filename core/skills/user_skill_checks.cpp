#include "skills/user_skills.h"

#include <unicode/utf8.h>

#include "base/graphemes.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "base/utf8_repair.h"
#include "platform/atomic_file.h"
#include "platform/file_links.h"
#include "platform/file_util.h"
#include "skills/kit_seeder.h"
#include "skills/skill_package.h"

namespace rediv::UserSkills {

namespace fs = std::filesystem;

namespace {

bool isInvisible(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xE0000 && c <= 0xE007F);
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', start);
        out.emplace_back(text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start));
        if (feed == std::string_view::npos)
            return out;
        start = feed + 1;
    }
}

bool opensCommandFence(std::string_view line) {
    const std::string_view trimmed = trimBlanks(line);
    return trimmed.starts_with("```!") || trimmed.starts_with("~~~!");
}

} // namespace

Result<Trust> Trust::decode(std::string_view text) {
    const Error unreadable = Error::invalidInput("my-skills-trust.json does not decode");
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return unreadable;
    const JSONValue* schema = json->find("schema");
    const JSONValue* skills = json->find("skills");
    if (!schema || !schema->isInteger() || !schema->asInt64() || !skills || !skills->isObject())
        return unreadable;
    Trust trust;
    trust.schema = *schema->asInt64();
    for (const auto& [name, files] : skills->asObject()) {
        if (!files.isObject())
            return unreadable;
        Digests digests;
        for (const auto& [path, digest] : files.asObject()) {
            if (!digest.isString())
                return unreadable;
            digests[path] = digest.asString();
        }
        trust.skills[name] = std::move(digests);
    }
    return trust;
}

std::string Trust::encode() const {
    JSONValue list = JSONValue::object();
    for (const auto& [name, files] : skills) {
        JSONValue digests = JSONValue::object();
        for (const auto& [path, digest] : files)
            digests[path] = digest;
        list[name] = std::move(digests);
    }
    JSONValue json = JSONValue::object();
    json["schema"] = schema;
    json["skills"] = std::move(list);
    return writeJSON(json, {.pretty = true}).value();
}

std::optional<std::string> contentProblem(std::string_view text, std::string_view rel) {
    bool marker = text.find("!`") != std::string_view::npos;
    for (const std::string& line : lines(text))
        marker = marker || opensCommandFence(line);
    if (marker)
        return std::string(rel) + " มีคำสั่งแบบ !` … ` — Skill ของคุณสั่งรันคำสั่งไม่ได้";
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
        if (isInvisible(c))
            return std::string(rel) + " มีตัวอักษรที่มองไม่เห็น — นำเข้าไม่ได้";
    }
    if (rel == "SKILL.md")
        return frontmatterProblem(text);
    return std::nullopt;
}

std::optional<std::string> frontmatterProblem(std::string_view text) {
    std::string body(text);
    if (body.starts_with("\xEF\xBB\xBF"))
        body.erase(0, 3);
    std::string unified;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
            unified += '\n';
            if (i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
        } else {
            unified += body[i];
        }
    }
    const std::vector<std::string> all = lines(unified);
    if (trimBlanks(all[0]) != "---")
        return std::nullopt;
    std::size_t close = 1;
    while (close < all.size() && trimBlanks(all[close]) != "---")
        ++close;
    if (close >= all.size())
        return std::string("SKILL.md เปิดหัวไฟล์ (---) แล้วไม่ปิด");
    bool sawKey = false;
    for (std::size_t i = 1; i < close; ++i) {
        const std::string& line = all[i];
        const std::string_view trimmed = trimBlanks(line);
        if (trimmed.empty() || trimmed.starts_with("#"))
            continue;
        if (line[0] == ' ' || line[0] == '\t') {
            if (!sawKey)
                return std::string("SKILL.md หัวไฟล์มีรูปแบบที่ไม่รับ");
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && allowedFrontmatterKeys.contains(line.substr(0, colon))) {
            sawKey = true;
            continue;
        }
        std::string key = colon == std::string::npos ? line : line.substr(0, colon);
        if (key.empty() && colon != std::string::npos)
            key = line.substr(colon + 1);
        return "SKILL.md หัวไฟล์มี " + Graphemes::prefix(key, 40) + " — Skill ของคุณใส่ได้แค่ name, description, version";
    }
    return std::nullopt;
}

std::string defang(std::string_view text) {
    std::string visible;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
        if (c >= 0 && isInvisible(c))
            continue;
        visible.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    std::string spaced;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        spaced += visible[i];
        if (visible[i] == '!' && i + 1 < visible.size() && visible[i + 1] == '`')
            spaced += ' ';
    }
    std::string out;
    bool first = true;
    for (std::string line : lines(spaced)) {
        if (opensCommandFence(line))
            line.erase(line.find('!'), 1);
        out += (first ? "" : "\n") + line;
        first = false;
    }
    return out;
}

std::optional<std::string> textOnlyProblem(const fs::path& folder, const std::set<std::string>& ignoring) {
    const SkillLibrary::Walk walked = SkillLibrary::walk(folder);
    if (!walked.errors.empty())
        return walked.errors.front();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string last = it->path().filename().string();
        if (last == "__pycache__" || last == "__MACOSX")
            return "มี " + it->path().lexically_relative(folder).generic_string() +
                   " — Skill ของคุณต้องเป็นไฟล์ข้อความเท่านั้น";
    }
    if (walked.bytes > maxBytes)
        return "ใหญ่ " + SkillLibrary::sizeLabel(walked.bytes) + " — Skill ของคุณต้องไม่เกิน " +
               SkillLibrary::sizeLabel(maxBytes);
    for (const std::string& path : walked.files) {
        if (ignoring.contains(path))
            continue;
        const fs::path item = folder / path;
        if (fs::is_symlink(fs::symlink_status(item, ec)) || FileLinks::recordedDestination(item))
            return "มีลิงก์ (" + path + ") — Skill ของคุณต้องเป็นไฟล์ข้อความเท่านั้น";
        std::string extension = item.extension().string();
        extension = extension.empty() ? "" : asciiLowercased(extension.substr(1));
        if (!textExtensions.contains(extension))
            return "มีไฟล์ " + path +
                   " — Skill ของคุณรับเฉพาะไฟล์ข้อความ (.md .txt .json) ไม่รับสคริปต์หรือโปรแกรม";
        Result<std::string> text = readFileBytes(item, static_cast<std::size_t>(maxBytes) + 1);
        if (!text || !isValidUTF8(*text))
            return "อ่านไฟล์ " + path + " เป็นข้อความ UTF-8 ไม่ได้";
        if (auto problem = contentProblem(*text, path))
            return problem;
    }
    return std::nullopt;
}

Digests hashes(const fs::path& folder) {
    Digests out;
    for (const std::string& path : SkillLibrary::walk(folder).files)
        if (auto digest = KitSeeder::sha256(folder / path))
            out[path] = *digest;
    return out;
}

namespace {

std::optional<Trust> readTrust(const KitLayout& layout) {
    Result<std::string> text = readFileBytes(layout.mySkillsTrust(), 16u << 20);
    if (!text)
        return std::nullopt;
    Result<Trust> trust = Trust::decode(*text);
    if (!trust)
        return std::nullopt;
    return std::move(*trust);
}

} // namespace

std::optional<std::string> verify(const std::string& name, const fs::path& folder, const KitLayout& layout) {
    const Trust trust = readTrust(layout).value_or(Trust{});
    auto entry = trust.skills.find(name);
    if (entry == trust.skills.end())
        return std::string("ไม่ได้สร้างหรือยอมรับในเครื่องนี้");
    if (auto problem = textOnlyProblem(folder, {}))
        return problem;
    if (hashes(folder) != entry->second)
        return std::string("ไฟล์ถูกแก้นอกแอปหลังสร้าง — สร้างใหม่หรือนำเข้าใหม่");
    return std::nullopt;
}

Trust trustForUpdate(const KitLayout& layout, std::chrono::system_clock::time_point now) {
    Result<std::string> text = readFileBytes(layout.mySkillsTrust(), 16u << 20);
    if (!text)
        return {};
    if (Result<Trust> trust = Trust::decode(*text); trust)
        return std::move(*trust);
    // Keep the unreadable record beside itself; the next save replaces it.
    const fs::path aside =
        layout.mySkillsTrust().parent_path() /
        (layout.mySkillsTrust().filename().string() + ".unreadable-" + KitSeeder::timestamp(now));
    (void)writeFileAtomically(aside, *text, 0600);
    return {};
}

Result<void> saveTrust(const Trust& trust, const KitLayout& layout) {
    std::error_code ec;
    fs::create_directories(layout.kitHome, ec);
    if (ec)
        return Error::fromErrno("mkdir", layout.kitHome.string(), ec.value());
    return writeFileAtomically(layout.mySkillsTrust(), trust.encode() + "\n");
}

} // namespace rediv::UserSkills
