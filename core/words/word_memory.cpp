#include "words/word_memory.h"

#include <algorithm>

#include "base/json_value.h"
#include "base/uuid.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "retakes/retake_unicode.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

// A word-list file is small; anything larger is not one of ours.
constexpr std::size_t kFileLimit = 64u << 20;

std::string withoutWhitespace(std::string_view text) {
    RetakeUnicode::Scalars kept;
    for (char32_t c : RetakeUnicode::scalars(text)) {
        if (!RetakeUnicode::isWhiteSpace(c))
            kept.push_back(c);
    }
    return RetakeUnicode::utf8(kept);
}

bool holdsDigit(std::string_view text) {
    const RetakeUnicode::Scalars scalars = RetakeUnicode::scalars(text);
    return std::any_of(scalars.begin(), scalars.end(), RetakeUnicode::isDecimalDigit);
}

Result<std::vector<WordFix>> decodeFile(std::string_view bytes) {
    Result<JSONValue> json = parseJSON(bytes);
    if (!json)
        return json.error();
    const JSONValue* fixes = json->find("fixes");
    if (!fixes)
        return Error::invalidInput("word memory has no \"fixes\"");
    return WordFixes::decode(*fixes);
}

void appendNear(WordFix& fix, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (fix.near.size() >= WordMemory::maxNear)
            return;
        const bool known = std::any_of(fix.near.begin(), fix.near.end(),
                                       [&](const std::string& have) { return WordText::same(have, word); });
        if (!known)
            fix.near.push_back(word);
    }
}

} // namespace

fs::path WordMemory::defaultFile() { return AppFolders::data() / std::string(fileName); }

std::vector<WordFix> WordMemory::load(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kFileLimit);
    if (!bytes)
        return {};
    Result<std::vector<WordFix>> fixes = decodeFile(*bytes);
    return fixes ? std::move(*fixes) : std::vector<WordFix>{};
}

bool WordMemory::isUndecodable(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kFileLimit);
    return bytes && !decodeFile(*bytes);
}

std::vector<WordFix> WordMemory::loadForWrite(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kFileLimit);
    if (!bytes)
        return {};
    Result<std::vector<WordFix>> fixes = decodeFile(*bytes);
    if (fixes)
        return std::move(*fixes);
    (void)moveAside(file);
    return {};
}

std::optional<fs::path> WordMemory::moveAside(const fs::path& file, std::chrono::system_clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::string base = file.stem().string() + ".unreadable-" + std::to_string(seconds);
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = file.parent_path() / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".json");
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        fs::rename(file, target, ec);
        if (ec)
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}

std::string WordMemory::encode(const std::vector<WordFix>& fixes) {
    JSONValue json = JSONValue::object();
    json["fixes"] = WordFixes::encode(fixes);
    Result<std::string> text = writeJSON(json, {.pretty = true});
    return text ? *text : std::string("{\"fixes\":[]}");
}

Result<void> WordMemory::save(const std::vector<WordFix>& fixes, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return Error::fromErrno("mkdir", file.parent_path().string(), ec.value());
    return writeFileAtomically(file, encode(fixes));
}

bool WordMemory::isWorthKeeping(std::string_view rawFrom, std::string_view rawTo) {
    const std::string from = WordText::trimmed(rawFrom);
    const std::string to = WordText::trimmed(rawTo);
    if (WordText::length(from) < 2 || to.empty())
        return false;
    if (WordText::length(from) > maxLength || WordText::length(to) > maxLength)
        return false;
    if (WordText::same(withoutWhitespace(from), withoutWhitespace(to)))
        return false;
    return !holdsDigit(to) || holdsDigit(from);
}

bool WordMemory::recordFix(std::string_view rawFrom, std::string_view rawTo, const std::vector<std::string>& near,
                           std::vector<WordFix>& into) {
    const std::string from = WordText::trimmed(rawFrom);
    const std::string to = WordText::trimmed(rawTo);
    if (!isWorthKeeping(from, to))
        return false;
    auto opposite = std::find_if(into.begin(), into.end(), [&](const WordFix& fix) {
        return WordText::same(fix.from, to) && WordText::same(fix.to, from);
    });
    if (opposite != into.end()) {
        into.erase(opposite);
        return true;
    }
    std::vector<std::string> context;
    for (const std::string& word : near) {
        std::string cleaned = WordText::trimmed(word);
        if (!cleaned.empty())
            context.push_back(std::move(cleaned));
    }
    auto same = std::find_if(into.begin(), into.end(), [&](const WordFix& fix) {
        return WordText::same(fix.from, from) && WordText::same(fix.to, to);
    });
    if (same != into.end()) {
        if (same->count < INT64_MAX)
            same->count += 1;
        appendNear(*same, context);
    } else {
        WordFix fix{from, to, 1, {}, std::nullopt};
        appendNear(fix, context);
        into.push_back(std::move(fix));
    }
    if (into.size() > maxFixes) {
        // The smallest count goes; among equals the earliest.
        auto weakest = std::min_element(into.begin(), into.end(),
                                        [](const WordFix& a, const WordFix& b) { return a.count < b.count; });
        into.erase(weakest);
    }
    return true;
}

Result<void> WordMemory::record(std::string_view from, std::string_view to, const std::vector<std::string>& near,
                                const fs::path& file) {
    if (!isWorthKeeping(from, to))
        return {};
    std::vector<WordFix> fixes = loadForWrite(file);
    recordFix(from, to, near, fixes);
    return save(fixes, file);
}

Result<void> WordMemory::remove(const WordFix& fix, const fs::path& file) {
    std::vector<WordFix> fixes = loadForWrite(file);
    const std::string id = fix.id();
    std::erase_if(fixes, [&](const WordFix& have) { return WordText::same(have.id(), id); });
    return save(fixes, file);
}

std::optional<fs::path> WordMemory::writeTemporary(const std::vector<WordFix>& fixes,
                                                   const std::optional<fs::path>& folder) {
    if (fixes.empty())
        return std::nullopt;
    std::error_code ec;
    fs::path dir = folder ? *folder : fs::temp_directory_path(ec);
    if (ec)
        dir = "/tmp";
    const fs::path file = dir / ("dizezov-word-memory-" + UUID::random().uuidString() + ".json");
    if (!save(fixes, file))
        return std::nullopt;
    return pathExists(file) ? std::optional<fs::path>(file) : std::nullopt;
}

std::vector<std::string> WordMemory::arguments(const fs::path& file) {
    if (load(file).empty())
        return {};
    std::error_code ec;
    const fs::path full = fs::absolute(file, ec);
    return {"--word-memory", (ec ? file : full).string()};
}

} // namespace rediv
