#include "kit/kit_vault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "base/content_hash.h"
#include "base/json_value.h"
#include "base/utf8_repair.h"
#include "base/uuid.h"
#include "kit/kit_paths.h"
#include "platform/file_links.h"
#include "platform/file_lock.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "runtime/kit_linker.h"

namespace rediv::KitVault {

namespace fs = std::filesystem;

namespace {

// Safe below its folder, and without "." or NUL tricks either.
bool isSafeRelative(std::string_view rel) {
    if (!isSafeRelativePath(rel) || rel.find('\0') != std::string_view::npos)
        return false;
    const std::vector<std::string> parts = relativeComponents(rel);
    return std::find(parts.begin(), parts.end(), ".") == parts.end();
}

std::string lastComponent(std::string_view path) {
    auto parts = relativeComponents(path);
    return parts.empty() ? std::string() : parts.back();
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const std::string_view kSkillNotice =
    "\nเนื้อหาของ Skill นี้อยู่ในแอป และจะเปิดให้ AI อ่านเฉพาะตอนที่กำลังทำงานเท่านั้น\n";

// A fresh ".tmp-<UUID>" folder beside `dir`, owner-only.
Result<fs::path> temporaryBeside(const fs::path& dir) {
    if (Result<void> made = makePrivateDir(dir.parent_path()); !made)
        return made.error();
    fs::path tmp = dir.parent_path() / (".tmp-" + UUID::random().uuidString());
    if (Result<void> made = makePrivateDir(tmp); !made)
        return made.error();
    return tmp;
}

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Puts the filled folder in place of `dir`; on any failure the temporary
// folder goes and the error is passed on.
Result<void> finish(const fs::path& tmp, const fs::path& dir, Result<void> filled) {
    if (filled) {
        if (pathExistsOrIsLink(dir))
            removeQuietly(dir);
        filled = mvNoReplace(dir, tmp);
    }
    if (!filled)
        removeQuietly(tmp);
    return filled;
}

Error damaged(std::string detail) { return Failure::damaged(std::move(detail)).error(); }

} // namespace

const std::string_view kitNotice = "# ชุดเครื่องมือของ Dizezov\n\n"
                                   "กฎฉบับเต็มของชุดเครื่องมือจะเปิดเฉพาะตอนที่งาน AI ทำงาน\n"
                                   "ในโฟลเดอร์ของงานนั้นเอง\n";

Result<void> write(std::string_view bytes, std::string_view rel, const fs::path& under) {
    if (!isSafeRelative(rel))
        return damaged("path " + std::string(rel));
    const fs::path target = under / std::string(rel);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return Error::io("mkdir " + target.parent_path().string() + ": " + ec.message());
    const bool script = rel.ends_with(".py") || rel.ends_with(".sh");
    // Never written through a link that is already there.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, script ? 0700 : 0644);
    if (fd < 0)
        return Error::fromErrno("open", target.string(), errno);
    const bool written = writeAllBytes(fd, bytes);
    const int writeErrno = errno;
    if (script)
        ::fchmod(fd, 0700);
    ::close(fd);
    if (!written)
        return Error::fromErrno("write", target.string(), writeErrno);
    return {};
}

Result<void> materialize(const KitPack::Reader& reader, std::string_view prefix, const fs::path& dir) {
    std::vector<std::string> kept;
    for (const std::string& path : reader.paths())
        if (path.starts_with(prefix))
            kept.push_back(path);
    if (kept.empty())
        return damaged(std::string(prefix) + " ว่าง");
    Result<fs::path> tmp = temporaryBeside(dir);
    if (!tmp)
        return tmp.error();
    Result<void> filled = [&]() -> Result<void> {
        for (const std::string& path : kept) {
            Result<std::string> bytes = reader.data(path);
            if (!bytes)
                return damaged(path);
            if (Result<void> r = write(*bytes, std::string_view(path).substr(prefix.size()), *tmp); !r)
                return r;
        }
        return {};
    }();
    return finish(*tmp, dir, std::move(filled));
}

std::string skillStub(std::string_view bytes) {
    const std::string text = repairUTF8(bytes);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string front;
    if (trimBlanks(lines.front()) == "---") {
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (trimBlanks(lines[i]) != "---")
                continue;
            for (std::size_t j = 0; j <= i; ++j) {
                front += lines[j];
                front += j < i ? "\n" : "";
            }
            front += "\n";
            break;
        }
    }
    return front + std::string(kSkillNotice);
}

StubForm stubForm(std::string_view rel, std::string_view bytes) {
    const std::string last = lastComponent(rel);
    if (last == "SKILL.md")
        return {StubForm::Kind::stub, skillStub(bytes)};
    if (rel == "do40/CLAUDE.md")
        return {StubForm::Kind::stub, std::string(kitNotice)};
    const std::string shout = upper(last);
    if (rel == "do40/doctor.py" || rel.starts_with("do40/assets/") || shout == "VERSION.TXT" ||
        shout.starts_with("LICENSE") || shout.starts_with("NOTICE"))
        return {StubForm::Kind::copy, {}};
    return {};
}

std::optional<std::string> enginePath(std::string_view rel) {
    for (const std::string& part : relativeComponents(rel))
        if (part == "references")
            return std::nullopt;
    if (lower(std::string(rel)).ends_with(".md"))
        return std::nullopt;
    if (rel.starts_with("vazu skills/"))
        return ".agents/skills/" + std::string(rel.substr(12));
    if (rel.starts_with("do40/"))
        return std::string(rel.substr(5));
    return std::nullopt;
}

Result<void> materializeStubs(const KitPack::Reader& reader, const fs::path& stubDir) {
    const std::string manifestPath = "KitSeed/seed-manifest.json";
    Result<std::string> manifestBytes = reader.data(manifestPath);
    if (!manifestBytes)
        return damaged(manifestPath);
    Result<JSONValue> manifest = parseJSON(*manifestBytes);
    if (!manifest)
        return manifest.error();
    const JSONValue* files = manifest->find("files");
    const JSONValue* version = manifest->find("version");
    if (!files || !files->isObject() || !version || !version->isString())
        return Error::invalidInput("อ่าน seed-manifest.json ไม่ได้: " + manifestPath);
    Result<fs::path> tmp = temporaryBeside(stubDir);
    if (!tmp)
        return tmp.error();
    Result<void> filled = [&]() -> Result<void> {
        JSONValue written = JSONValue::object();
        for (const auto& [seedPath, entry] : files->asObject()) {
            Result<std::string> bytes = reader.data("KitSeed/" + seedPath);
            if (!bytes)
                return damaged("KitSeed/" + seedPath);
            StubForm form = stubForm(seedPath, *bytes);
            if (form.kind == StubForm::Kind::skip)
                continue;
            const std::string& out = form.kind == StubForm::Kind::stub ? form.bytes : *bytes;
            if (Result<void> r = write(out, seedPath, *tmp); !r)
                return r;
            JSONValue record = JSONValue::object();
            record["sha256"] = sha256Hex(out);
            record["size"] = static_cast<std::int64_t>(out.size());
            written[seedPath] = std::move(record);
        }
        JSONValue stubManifest = JSONValue::object();
        if (const JSONValue* schema = manifest->find("schema"))
            stubManifest["schema"] = *schema;
        stubManifest["version"] = *version;
        stubManifest["files"] = std::move(written);
        Result<std::string> text = writeJSON(stubManifest, {.pretty = true});
        if (!text)
            return text.error();
        return write(*text, "seed-manifest.json", *tmp);
    }();
    return finish(*tmp, stubDir, std::move(filled));
}

Result<void> materializeEngineKit(const KitPack::Reader& reader, const fs::path& kitDir, const fs::path& sharedKitRoot) {
    Result<fs::path> tmp = temporaryBeside(kitDir);
    if (!tmp)
        return tmp.error();
    Result<void> filled = [&]() -> Result<void> {
        for (const std::string& path : reader.paths()) {
            if (!path.starts_with("KitSeed/"))
                continue;
            auto target = enginePath(std::string_view(path).substr(8));
            if (!target)
                continue;
            Result<std::string> bytes = reader.data(path);
            if (!bytes)
                return damaged(path);
            if (Result<void> r = write(*bytes, *target, *tmp); !r)
                return r;
        }
        if (Result<void> r = write(kitNotice, "CLAUDE.md", *tmp); !r)
            return r;
        if (pathExists(sharedKitRoot / ".env"))
            (void)FileLinks::linkFile(*tmp / ".env", (sharedKitRoot / ".env").string());
        fs::path output = sharedKitRoot / "output";
        if (output.is_relative())
            output = standardizedPath(*tmp / output);
        (void)FileLinks::linkDirectory(*tmp / "output", output.string());
        return write("", ".engine-ready", *tmp);
    }();
    return finish(*tmp, kitDir, std::move(filled));
}

std::optional<fs::path> motionTemplatesDir() {
    auto session = hold();
    if (!session)
        return std::nullopt;
    auto pack = motionPackURL();
    if (!pack)
        return std::nullopt;
    const fs::path dir = session->engine / "MotionTemplates" / "vazu-motion";
    if (pathExists(dir / "_catalog.json"))
        return dir;
    const auto started = std::chrono::steady_clock::now();
    Result<void> unpacked = withRootLock([&]() -> Result<void> {
        if (pathExists(dir / "_catalog.json"))
            return {};
        Result<KitPack::Reader> reader = KitPack::Reader::open(*pack);
        if (!reader)
            return damaged(reader.error().message);
        if (Result<void> r = makePrivateDir(dir.parent_path()); !r)
            return r;
        if (Result<void> r = materialize(*reader, "vazu-motion/", dir); !r)
            return r;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        DevLog::log(DevLog::Level::info, "kit", "เปิดเทมเพลตโมชัน", fmt::format("{} ms", ms.count()));
        return {};
    });
    if (!unpacked) {
        DevLog::log(DevLog::Level::error, "kit", "เปิดเทมเพลตโมชันไม่ได้", unpacked.error().message);
        return std::nullopt;
    }
    return dir;
}

} // namespace rediv::KitVault
