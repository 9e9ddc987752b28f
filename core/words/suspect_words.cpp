#include "words/suspect_words.h"

#include <unicode/uchar.h>

#include "base/json_value.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "retakes/retake_unicode.h"
#include "words/word_fix.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFileLimit = 64u << 20;
constexpr std::string_view kOpen = "⟦";
constexpr std::string_view kClose = "⟧";

std::optional<JSONValue> readJSON(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kFileLimit);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    return json ? std::optional<JSONValue>(std::move(*json)) : std::nullopt;
}

// The code points of a text without white space, line breaks and the marks.
std::u32string bare(std::string_view text) {
    std::u32string out;
    for (char32_t c : RetakeUnicode::scalars(text)) {
        if (!u_isUWhiteSpace(static_cast<UChar32>(c)) && c != U'\u27E6' && c != U'\u27E7')
            out.push_back(c);
    }
    return out;
}

std::optional<std::size_t> findFrom(const std::u32string& haystack, const std::u32string& needle,
                                 std::size_t from) {
    if (needle.size() > haystack.size())
        return std::nullopt;
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    }
    return std::nullopt;
}

std::optional<std::vector<SuspectWord>> decodeList(const JSONValue& json) {
    if (!json.isArray())
        return std::nullopt;
    std::vector<SuspectWord> out;
    for (const JSONValue& item : json.asArray()) {
        const JSONValue* text = item.find("text");
        const JSONValue* guess = item.find("guess");
        const JSONValue* start = item.find("start");
        const JSONValue* end = item.find("end");
        if (!text || !text->isString() || !guess || !guess->isString() || !start || !start->isNumber() || !end ||
            !end->isNumber())
            return std::nullopt;
        out.push_back({text->asString(), guess->asString(), start->asNumber(), end->asNumber()});
    }
    return out;
}

} // namespace

std::optional<std::string> SuspectWords::marked(const fs::path& rawTranscript) {
    std::optional<JSONValue> json = readJSON(rawTranscript);
    const JSONValue* tokens = json ? json->find("words_raw") : nullptr;
    if (!tokens || !tokens->isArray() || tokens->asArray().empty())
        return std::nullopt;
    for (const JSONValue& token : tokens->asArray()) {
        if (!token.isObject())
            return std::nullopt;
    }
    std::string out;
    bool open = false;
    for (const JSONValue& token : tokens->asArray()) {
        const JSONValue* textValue = token.find("text");
        const std::string text = textValue && textValue->isString() ? textValue->asString() : std::string();
        const JSONValue* type = token.find("type");
        const JSONValue* logprob = token.find("logprob");
        const bool isWord = type && type->isString() && type->asString() == "word";
        const bool low = isWord && logprob && logprob->isNumber() && logprob->asNumber() < 0.5;
        if (low && !open) {
            out += kOpen;
            open = true;
        } else if (!low && open) {
            out += kClose;
            open = false;
        }
        out += text;
    }
    if (open)
        out += kClose;
    return out;
}

std::optional<SuspectWords::Answer> SuspectWords::decode(const fs::path& answerFile) {
    std::optional<JSONValue> json = readJSON(answerFile);
    if (!json || !json->isObject())
        return std::nullopt;
    Answer answer;
    const JSONValue* suspects = json->find("suspects");
    if (!suspects || suspects->isNull())
        return answer;
    if (!suspects->isArray())
        return std::nullopt;
    answer.suspects.emplace();
    for (const JSONValue& item : suspects->asArray()) {
        if (!item.isObject())
            return std::nullopt;
        Answer::Item one;
        for (auto [key, into] : {std::pair{"text", &one.text}, std::pair{"guess", &one.guess}}) {
            const JSONValue* value = item.find(key);
            if (!value || value->isNull())
                continue;
            if (!value->isString())
                return std::nullopt;
            *into = value->asString();
        }
        answer.suspects->push_back(std::move(one));
    }
    return answer;
}

std::vector<SuspectWord> SuspectWords::locate(const Answer& answer, const std::vector<Word>& words) {
    std::u32string sequence;
    std::vector<std::size_t> owner;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (char32_t c : bare(words[i].text)) {
            sequence.push_back(c);
            owner.push_back(i);
        }
    }
    std::vector<SuspectWord> result;
    if (!answer.suspects)
        return result;
    std::size_t position = 0;
    for (const Answer::Item& item : *answer.suspects) {
        const std::u32string needle = bare(item.text.value_or(""));
        if (needle.empty())
            continue;
        std::optional<std::size_t> at = findFrom(sequence, needle, position);
        if (!at)
            at = findFrom(sequence, needle, 0);
        if (!at)
            continue;
        const std::size_t first = owner[*at];
        const std::size_t last = owner[*at + needle.size() - 1];
        position = *at + needle.size();
        std::string heard;
        for (std::size_t i = first; i <= last; ++i)
            heard += words[i].text;
        std::string guess = WordText::trimmed(item.guess.value_or(""));
        if (bare(guess) == bare(heard))
            guess.clear();
        SuspectWord suspect{heard, guess, words[first].start, words[last].end};
        if (std::find(result.begin(), result.end(), suspect) == result.end())
            result.push_back(std::move(suspect));
    }
    return result;
}

fs::path SuspectWords::file(const fs::path& projectDir, std::string_view clip) {
    return projectDir / "work" / "suspects" / (std::string(clip) + ".json");
}

void SuspectWords::save(const std::vector<SuspectWord>& suspects, const fs::path& projectDir, std::string_view clip) {
    std::error_code ec;
    fs::create_directories(projectDir / "work" / "suspects", ec);
    const fs::path target = file(projectDir, clip);
    if (suspects.empty()) {
        fs::remove(target, ec);
        return;
    }
    JSONValue list = JSONValue::array();
    for (const SuspectWord& suspect : suspects) {
        JSONValue one = JSONValue::object();
        one["text"] = suspect.text;
        one["guess"] = suspect.guess;
        one["start"] = suspect.start;
        one["end"] = suspect.end;
        list.push(std::move(one));
    }
    Result<std::string> text = writeJSON(list);
    if (text)
        (void)writeFileAtomically(target, *text);
}

std::vector<SuspectWord> SuspectWords::load(const fs::path& projectDir, std::string_view clip) {
    std::optional<JSONValue> json = readJSON(file(projectDir, clip));
    if (!json)
        return {};
    return decodeList(*json).value_or(std::vector<SuspectWord>{});
}

} // namespace rediv
