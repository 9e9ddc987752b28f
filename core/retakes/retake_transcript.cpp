#include "retakes/retake_transcript.h"

#include <algorithm>
#include <cmath>

#include "platform/file_util.h"
#include "base/json_value.h"
#include "retakes/retake_unicode.h"
#include "timeline/speech_span_files.h"

namespace rediv {

namespace {

// A sentence closes on . ? ! … 。 ？ ！
bool isSentenceEnd(char32_t c) {
    return c == U'.' || c == U'?' || c == U'!' || c == 0x2026 || c == 0x3002 || c == 0xFF1F || c == 0xFF01;
}

struct Piece {
    std::string text;
    double start = 0;
    double end = 0;
    bool spacing = false;
};

std::optional<Piece> readPiece(const JSONValue& object) {
    const JSONValue* text = object.find("text");
    const JSONValue* start = object.find("start");
    if (text == nullptr || !text->isString() || start == nullptr || !start->isNumber())
        return std::nullopt;
    Piece piece;
    piece.text = text->asString();
    piece.start = start->asNumber();
    const JSONValue* end = object.find("end");
    const double endValue = end != nullptr && end->isNumber() ? end->asNumber() : piece.start;
    piece.end = std::max(endValue, piece.start);
    const JSONValue* type = object.find("type");
    piece.spacing = (type != nullptr && type->isString() && type->asString() == "spacing") ||
                    RetakeUnicode::trimWhite(piece.text).empty();
    return piece;
}

// The pieces of one list, sorted by start (stable). A list that is missing,
// not an array, or holds anything but objects gives none at all.
std::vector<Piece> readPieces(const JSONValue& root, std::string_view key) {
    const JSONValue* list = root.find(key);
    if (list == nullptr || !list->isArray())
        return {};
    std::vector<Piece> pieces;
    for (const JSONValue& element : list->asArray()) {
        if (!element.isObject())
            return {};
        if (std::optional<Piece> piece = readPiece(element))
            pieces.push_back(std::move(*piece));
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    return pieces;
}

std::vector<Piece> wordPieces(const std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    for (const Piece& piece : pieces)
        if (!piece.spacing)
            out.push_back(piece);
    return out;
}

double largestEnd(const std::vector<Piece>& pieces) {
    double out = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        out = i == 0 ? pieces[i].end : std::max(out, pieces[i].end);
    return out;
}

RetakeTranscript::Word wordOf(const Piece& piece) { return {piece.text, piece.start, piece.end}; }

std::vector<RetakeTranscript::Sentence> sentenceMode(const std::vector<Piece>& pieces, double duration) {
    const bool anySpacing = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.spacing; });
    std::vector<RetakeTranscript::Sentence> sentences;
    std::vector<const Piece*> buffer;
    auto flush = [&] {
        std::vector<const Piece*> words;
        for (const Piece* piece : buffer)
            if (!piece->spacing)
                words.push_back(piece);
        if (!words.empty()) {
            std::string text;
            for (const Piece* piece : anySpacing ? buffer : words) {
                if (!anySpacing && !text.empty())
                    text += ' ';
                text += piece->text;
            }
            RetakeTranscript::Sentence sentence;
            sentence.text = RetakeUnicode::trimWhite(text);
            sentence.start = words.front()->start;
            sentence.end = std::min(words.back()->end, duration);
            for (const Piece* piece : words)
                sentence.words.push_back(wordOf(*piece));
            sentences.push_back(std::move(sentence));
        }
        buffer.clear();
    };
    bool firstWord = true;
    double previousEnd = 0;
    for (const Piece& piece : pieces) {
        if (piece.spacing) {
            if (!buffer.empty())
                buffer.push_back(&piece);
            continue;
        }
        if (!firstWord && piece.start - previousEnd >= 0.6)
            flush();
        firstWord = false;
        buffer.push_back(&piece);
        const RetakeUnicode::Scalars trimmed = RetakeUnicode::scalars(RetakeUnicode::trimWhite(piece.text));
        if (!trimmed.empty() && isSentenceEnd(trimmed.back()))
            flush();
        previousEnd = piece.end;
    }
    flush();
    return sentences;
}

std::vector<RetakeTranscript::Sentence> phraseMode(const std::vector<Piece>& phrases, const std::vector<Piece>& raw,
                                                   double duration) {
    std::vector<RetakeTranscript::Sentence> sentences;
    std::size_t cursor = 0;
    for (std::size_t p = 0; p < phrases.size(); ++p) {
        const Piece& phrase = phrases[p];
        RetakeTranscript::Sentence sentence;
        sentence.text = RetakeUnicode::trimWhite(phrase.text);
        sentence.start = phrase.start;
        sentence.end = std::min(phrase.end, duration);
        if (cursor < raw.size()) {
            while (cursor < raw.size() && raw[cursor].start < phrase.start - 0.01)
                ++cursor;
            const bool takesEdge = p + 1 == phrases.size() || !(phrase.start < phrase.end);
            while (cursor < raw.size() &&
                   (raw[cursor].start < phrase.end || (takesEdge && raw[cursor].start == phrase.end))) {
                sentence.words.push_back(wordOf(raw[cursor]));
                ++cursor;
            }
        }
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

// The transcript of one source file, or an empty one under its clip name.
RetakeTranscript loadOne(const std::filesystem::path& projectDir, const std::filesystem::path& source) {
    std::string clip = clipName(source);
    if (std::optional<std::filesystem::path> file = SpeechSpanFiles::transcriptFile(source, projectDir)) {
        if (Result<std::string> bytes = readFileBytes(*file)) {
            if (std::optional<RetakeTranscript> parsed = RetakeTranscript::parse(clip, *bytes))
                return std::move(*parsed);
        }
    }
    RetakeTranscript empty;
    empty.clip = std::move(clip);
    return empty;
}

} // namespace

double RetakeTranscript::Sentence::duration() const {
    const double d = end - start;
    return d > 0 ? d : 0;
}

std::optional<RetakeTranscript> RetakeTranscript::parse(std::string clip, std::string_view data) {
    Result<JSONValue> json = parseJSON(data);
    if (!json || !json->isObject())
        return std::nullopt;
    const std::vector<Piece> all = readPieces(*json, "words");
    const std::vector<Piece> words = wordPieces(all);
    const std::vector<Piece> raw = wordPieces(readPieces(*json, "words_raw"));
    if (words.empty())
        return std::nullopt;

    double duration = std::max(largestEnd(words), raw.empty() ? 0.0 : largestEnd(raw));
    if (const JSONValue* given = json->find("duration"); given != nullptr && given->isNumber() && given->asNumber() > 0)
        duration = given->asNumber();

    RetakeTranscript transcript;
    transcript.clip = std::move(clip);
    transcript.duration = duration;
    transcript.sentences = words.size() >= raw.size() ? sentenceMode(all, duration) : phraseMode(words, raw, duration);
    return transcript;
}

std::vector<RetakeTranscript> RetakeTranscript::load(const std::filesystem::path& projectDir,
                                                     const std::vector<std::filesystem::path>& sources) {
    std::vector<RetakeTranscript> out;
    out.reserve(sources.size());
    for (const std::filesystem::path& source : sources)
        out.push_back(loadOne(projectDir, source));
    return out;
}

std::string clipName(const std::filesystem::path& source) { return source.filename().stem().string(); }

} // namespace rediv
