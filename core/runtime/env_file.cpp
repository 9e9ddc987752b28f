#include "runtime/env_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/app_folders.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "base/graphemes.h"
#include "platform/home_directory.h"
#include "runtime/kit_linker.h"
#include "base/utf8_repair.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryName = ".env.orvextmp";

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Upper-case letters, numbers of any script and "_".
bool isEntryName(std::string_view name) {
    if (name.empty())
        return false;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(name.size());
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(name.data(), at, length, c);
        if (c < 0)
            return false;
        if (c == '_' || u_isUUppercase(c))
            continue;
        const std::int8_t type = u_charType(c);
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER)
            continue;
        return false;
    }
    return true;
}

struct Entry {
    std::string name;
    std::string value;
};

std::optional<Entry> entryOf(std::string_view line) {
    std::string_view trimmed = trimBlanks(line);
    if (trimmed.starts_with('#'))
        return std::nullopt;
    std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view name = trimBlanks(trimmed.substr(0, equals));
    if (!isEntryName(name))
        return std::nullopt;
    return Entry{std::string(name), std::string(trimBlanks(trimmed.substr(equals + 1)))};
}

std::string systemText(const Error& error) {
    if (error.sysErrno == 0)
        return error.message;
    const char* text = strerrordesc_np(error.sysErrno);
    return text ? text : error.message;
}

// The file's lines for a rewrite: none when it does not exist; a failure when
// it exists but cannot be read or is not UTF-8 (so it is never overwritten).
Result<std::optional<std::vector<std::string>>> linesForRewrite(const fs::path& path) {
    if (!pathExists(path))
        return std::optional<std::vector<std::string>>();
    auto bytes = readFileBytes(path);
    if (!bytes)
        return EnvFile::WriteError::unreadable(systemText(bytes.error()));
    if (!isValidUTF8(*bytes))
        return EnvFile::WriteError::unreadable(EnvFile::notUTF8Detail);
    return std::optional<std::vector<std::string>>(splitLines(*bytes));
}

std::vector<std::string> linesForReading(const fs::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes)
        return {};
    return splitLines(*bytes);
}

bool lstatIsDirectory(const fs::path& path, bool& exists) {
    struct stat info;
    exists = ::lstat(path.c_str(), &info) == 0;
    return exists && S_ISDIR(info.st_mode);
}

// Puts `temporary` in place of `target`. A folder at the target is removed
// only when it is empty; a folder with content makes the move fail.
Result<void> moveIntoPlace(const fs::path& target, const fs::path& temporary) {
    bool exists = false;
    if (lstatIsDirectory(target, exists) && ::rmdir(target.c_str()) != 0)
        return Error::fromErrno("rmdir", target.string(), errno);
    return mvReplace(target, temporary);
}

std::string blankedLine(std::string_view name) { return "# " + std::string(name) + "="; }

std::string keyLine(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + std::string(value);
}

} // namespace

Error EnvFile::WriteError::unreadable(std::string_view detail) {
    return Error::io("อ่านไฟล์ .env เดิมไม่ได้ (" + std::string(detail) +
                     ") — ไม่ได้บันทึก เพื่อไม่ให้คีย์อื่นในไฟล์หาย แก้ไฟล์ให้เปิดอ่านได้ก่อนแล้วลองใหม่");
}

Error EnvFile::WriteError::unsafeValue() {
    return Error::invalidInput("คีย์ต้องเป็นบรรทัดเดียว ไม่มีช่องว่างขึ้นบรรทัดใหม่ และไม่ยาวเกินไป");
}

EnvFile EnvFile::atPath(const fs::path& url, std::shared_ptr<SecretStoring> store) {
    EnvFile file;
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(url, ec);
    file.url = ec ? url : resolved;
    file.store = std::move(store);
    file.environment = processEnvironment;
    return file;
}

EnvFile EnvFile::forKitRoot(const fs::path& kitRoot, std::shared_ptr<SecretStoring> store) {
    return atPath(kitRoot / ".env", std::move(store));
}

fs::path EnvFile::backupURL() const { return url.parent_path() / ".env.orvexbak"; }

namespace {

std::optional<std::string> trimmedNonEmpty(std::optional<std::string> value) {
    if (!value)
        return std::nullopt;
    std::string_view trimmed = trimBlanks(*value);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

} // namespace

std::optional<std::string> EnvFile::fileValue(std::string_view name) const {
    for (const std::string& line : linesForReading(url)) {
        auto entry = entryOf(line);
        if (entry && entry->name == name && !entry->value.empty())
            return entry->value;
    }
    return std::nullopt;
}

std::optional<std::string> EnvFile::value(ProviderKey key, bool includeShell) const {
    const std::string name(key.rawValue());
    if (includeShell) {
        EnvironmentMap env = environment ? environment() : EnvironmentMap();
        if (auto shell = trimmedNonEmpty(nonEmptyValue(env, name)))
            return shell;
    }
    if (store)
        if (auto stored = trimmedNonEmpty(store->get(name)))
            return stored;
    return trimmedNonEmpty(fileValue(name));
}

EnvFile::Source EnvFile::source(ProviderKey key) const {
    const std::string name(key.rawValue());
    EnvironmentMap env = environment ? environment() : EnvironmentMap();
    if (trimmedNonEmpty(nonEmptyValue(env, name)))
        return Source::shell;
    if (store && trimmedNonEmpty(store->get(name)))
        return Source::keychain;
    if (trimmedNonEmpty(fileValue(name)))
        return Source::file;
    return Source::none;
}

bool EnvFile::environmentShadowsFile(ProviderKey key) const {
    const std::string name(key.rawValue());
    EnvironmentMap env = environment ? environment() : EnvironmentMap();
    auto shell = trimmedNonEmpty(nonEmptyValue(env, name));
    if (!shell)
        return false;
    std::optional<std::string> saved = store ? trimmedNonEmpty(store->get(name)) : std::nullopt;
    if (!saved)
        saved = trimmedNonEmpty(fileValue(name));
    return saved && *saved != *shell;
}

std::optional<std::string> EnvFile::clean(std::string_view pasted) {
    std::size_t begin = pasted.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return std::nullopt;
    std::size_t end = pasted.find_last_not_of(" \t\r\n");
    std::string_view trimmed = pasted.substr(begin, end - begin + 1);
    if (Graphemes::count(trimmed) > 4096)
        return std::nullopt;
    if (trimmed.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return std::nullopt;
    return std::string(trimmed);
}

bool EnvKeyMigration::isAppOwned(const fs::path& file, const fs::path& home) {
    std::string folder = KitLinker::physical(AppFolders::data(home));
    return KitLinker::physical(file).starts_with(folder + "/");
}

bool EnvKeyMigration::isAppOwned(const fs::path& file) { return isAppOwned(file, homeDirectory()); }

bool EnvFile::isAppOwned() const {
    if (appOwnedOverride)
        return *appOwnedOverride;
    return EnvKeyMigration::isAppOwned(url);
}

Result<void> EnvFile::set(ProviderKey key, std::string_view value) const {
    auto cleaned = clean(value);
    if (!cleaned)
        return WriteError::unsafeValue();
    const std::string name(key.rawValue());
    if (!store)
        return write(name, keyLine(name, *cleaned));
    if (Result<void> stored = store->set(name, *cleaned); !stored)
        return stored.error();
    auto readBack = store->get(name);
    if (!readBack || *readBack != *cleaned)
        return SecretStoreError::readBackMismatch();
    if (isAppOwned()) {
        if (fileValue(name))
            return blankKeyLines({name}, false);
        return {};
    }
    if (pathExists(url))
        return write(name, keyLine(name, *cleaned));
    return {};
}

Result<void> EnvFile::remove(ProviderKey key) const {
    const std::string name(key.rawValue());
    if (!store)
        return write(name, blankedLine(name));
    if (Result<void> removed = store->remove(name); !removed)
        return removed.error();
    if (fileValue(name))
        return write(name, blankedLine(name));
    return {};
}

Result<void> EnvFile::write(std::string_view name, const std::string& line) const {
    auto existing = linesForRewrite(url);
    if (!existing)
        return existing.error();
    const bool existed = existing->has_value();
    std::vector<std::string> lines = existed ? **existing : std::vector<std::string>();

    bool replaced = false;
    for (std::string& candidate : lines) {
        std::string_view trimmed = trimBlanks(candidate);
        if (trimmed.starts_with('#'))
            continue;
        std::size_t equals = trimmed.find('=');
        if (equals != std::string_view::npos && trimBlanks(trimmed.substr(0, equals)) == name) {
            candidate = line;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        for (std::string& candidate : lines) {
            std::string_view trimmed = trimBlanks(candidate);
            if (!trimmed.starts_with('#'))
                continue;
            std::string_view rest = trimBlanks(trimmed.substr(1));
            std::size_t equals = rest.find('=');
            if (equals != std::string_view::npos && trimBlanks(rest.substr(0, equals)) == name) {
                candidate = line;
                replaced = true;
                break;
            }
        }
    }
    if (!replaced) {
        // The line feed that ends the file is no blank line of its own.
        while (!lines.empty() && trimBlanks(lines.back()).empty())
            lines.pop_back();
        lines.push_back(line);
    }
    if (existed)
        if (Result<void> saved = backup(url, backupURL()); !saved)
            return saved.error();
    return replaceContents(url, std::move(lines));
}

Result<void> EnvFile::replaceContents(const fs::path& target, std::vector<std::string> lines) const {
    while (!lines.empty() && trimBlanks(lines.back()).empty())
        lines.pop_back();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    text += '\n';

    // A fixed name: created exclusively and owner-only, so a link or a file
    // planted there can neither redirect nor expose the keys.
    const fs::path temporary = target.parent_path() / std::string(kTemporaryName);
    ::unlink(temporary.c_str());
    if (Result<void> created = createFileExclusively(temporary, text, 0600); !created)
        return created.error();
    if (Result<void> moved = moveIntoPlace(target, temporary); !moved) {
        ::unlink(temporary.c_str());
        return moved.error();
    }
    ::chmod(target.c_str(), 0600);
    return {};
}

Result<void> EnvFile::backup(const fs::path& source, const fs::path& backupPath) {
    fs::path temporary = backupPath;
    temporary += ".tmp";
    ::unlink(temporary.c_str());
    auto bytes = readFileBytes(source);
    if (!bytes)
        return bytes.error();
    // The copy is owner-only from its first byte: it holds the same keys.
    if (Result<void> created = createFileExclusively(temporary, *bytes, 0600); !created)
        return created.error();
    if (Result<void> moved = moveIntoPlace(backupPath, temporary); !moved)
        return moved.error();
    return {};
}

Result<void> EnvFile::blankKeyLines(const std::set<std::string, std::less<>>& names, bool backupOnly) const {
    std::vector<fs::path> targets;
    if (!backupOnly)
        targets.push_back(url);
    targets.push_back(backupURL());
    for (const fs::path& target : targets) {
        if (!pathExists(target))
            continue;
        std::error_code ec;
        fs::path resolved = fs::canonical(target, ec);
        if (ec)
            continue;
        auto existing = linesForRewrite(resolved);
        if (!existing)
            return existing.error();
        if (!existing->has_value())
            continue;
        std::vector<std::string> lines = **existing;
        bool changed = false;
        for (std::string& line : lines) {
            auto entry = entryOf(line);
            if (!entry || !names.contains(entry->name))
                continue;
            line = blankedLine(entry->name);
            changed = true;
        }
        if (!changed)
            continue;
        if (Result<void> replaced = replaceContents(resolved, std::move(lines)); !replaced)
            return replaced.error();
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> EnvFile::savedFileKeys() const {
    const std::vector<std::string>& wanted = ProviderKey::environmentNames();
    std::vector<std::pair<std::string, std::string>> pairs;
    std::set<std::string> taken;
    for (const std::string& line : linesForReading(url)) {
        auto entry = entryOf(line);
        if (!entry || entry->value.empty())
            continue;
        if (std::find(wanted.begin(), wanted.end(), entry->name) == wanted.end() || taken.contains(entry->name))
            continue;
        std::string_view value = entry->value;
        std::size_t begin = value.find_first_not_of("\"'");
        std::size_t end = value.find_last_not_of("\"'");
        std::string stripped = begin == std::string_view::npos ? std::string()
                                                               : std::string(value.substr(begin, end - begin + 1));
        taken.insert(entry->name);
        pairs.emplace_back(entry->name, stripped);
    }
    return pairs;
}

} // namespace rediv
