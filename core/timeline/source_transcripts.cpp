#include "timeline/source_transcripts.h"

#include <algorithm>
#include <system_error>

#include "base/graphemes.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "timeline/file_names.h"
#include "platform/file_util.h"

namespace rediv {
namespace {

// Transcripts of long recordings run to a few megabytes; more is no transcript.
constexpr std::size_t kTranscriptFileLimit = 64 * 1024 * 1024;

std::optional<std::vector<SourceTranscripts::Word>> decodeWords(const JSONValue* list) {
    std::vector<SourceTranscripts::Word> words;
    if (list == nullptr || list->isNull())
        return words;
    if (!list->isArray())
        return std::nullopt;
    for (const JSONValue& item : list->asArray()) {
        const JSONValue* text = item.find("text");
        const JSONValue* start = item.find("start");
        const JSONValue* end = item.find("end");
        if (text == nullptr || start == nullptr || end == nullptr || !text->isString() || !start->isNumber() ||
            !end->isNumber())
            return std::nullopt;
        words.push_back({text->asString(), start->asNumber(), end->asNumber()});
    }
    return words;
}

} // namespace

std::optional<std::vector<SourceTranscripts::Word>> SourceTranscripts::decodeFile(std::string_view bytes) {
    Result<JSONValue> json = parseJSON(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    std::optional<std::vector<Word>> words = decodeWords(json->find("words"));
    std::optional<std::vector<Word>> raw = decodeWords(json->find("words_raw"));
    if (!words || !raw)
        return std::nullopt;
    return words->empty() ? std::move(*raw) : std::move(*words);
}

SourceTranscripts SourceTranscripts::load(const std::filesystem::path& projectDir) {
    SourceTranscripts transcripts;
    const std::filesystem::path folder = projectDir / "analyze" / "transcripts";
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.size() <= 5 || !name.ends_with(".json"))
            continue;
        Result<std::string> bytes = readFileBytes(folder / name, kTranscriptFileLimit);
        if (!bytes)
            continue;
        std::optional<std::vector<Word>> words = decodeFile(*bytes);
        if (!words || words->empty())
            continue;
        transcripts.add(deletingPathExtension(name), std::move(*words));
    }
    return transcripts;
}

void SourceTranscripts::add(const std::string& clip, std::vector<Word> clipWords) {
    std::stable_sort(clipWords.begin(), clipWords.end(), [](const Word& a, const Word& b) { return a.start < b.start; });
    m_byClip[lowercased(clip)] = std::move(clipWords);
}

std::optional<std::string> SourceTranscripts::text(const std::string& clip, double from, double to,
                                                   std::int64_t limit) const {
    auto found = m_byClip.find(lowercased(clip));
    if (found == m_byClip.end())
        return std::nullopt;
    std::string joined;
    bool any = false;
    for (const Word& word : found->second) {
        if (word.end > from + 0.02 && word.start < to - 0.02) {
            joined += word.text;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    joined = std::string(UnicodeText::trimmed(joined));
    if (joined.empty())
        return std::nullopt;
    const std::size_t cap = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    if (Graphemes::count(joined) > cap)
        joined = Graphemes::prefix(joined, cap) + "\u2026";
    return joined;
}

std::optional<std::string> SourceTranscripts::textForURL(const std::string& url, double from, double to,
                                                         std::int64_t limit) const {
    return text(stemOf(url), from, to, limit);
}

} // namespace rediv
