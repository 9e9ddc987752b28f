#include "words/word_memory.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/json_value.h"
#include "base/uuid.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

// A word-list file is small; anything larger is not one of ours.
constexpr std::size_t kFileLimit = 64u << 20;

struct Scalars {
    std::string_view text;
    template <typename F> void each(F&& visit) const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const int32_t length = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < length;) {
            UChar32 c = 0;
            U8_NEXT(bytes, i, length, c);
            visit(c < 0 ? 0xFFFD : c, i);
        }
    }
};

std::string withoutWhitespace(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    Scalars{text}.each([&](UChar32 c, int32_t next) {
        if (!u_isUWhiteSpace(c))
            out.append(text.substr(start, static_cast<std::size_t>(next) - start));
        start = static_cast<std::size_t>(next);
    });
    return out;
}

bool holdsDigit(std::string_view text) {
    bool found = false;
    Scalars{text}.each([&](UChar32 c, int32_t) { found = found || u_charType(c) == U_DECIMAL_DIGIT_NUMBER; });
    return found;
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
