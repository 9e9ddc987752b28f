#include "timeline/transcript_document.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "base/saturating.h"
#include "platform/file_util.h"

namespace rediv {

namespace {

constexpr std::uint16_t kCaptionSlot = 0xFFFF;
constexpr std::uint16_t kLastWordSlot = 0xFFFE;
constexpr std::int64_t kMaxMillis = 281474976710655; // 2^48 − 1

std::int64_t graphemeCount(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return static_cast<std::int64_t>(text.size());
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    it->setText(unicode);
    std::int64_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

template <typename T>
Result<std::optional<T>> optionalKey(const JSONValue& json, std::string_view key, const JSONDecoder& decoder) {
    return decodeFieldIfPresent<T>(json, key, decoder);
}

} // namespace

UUID transcriptID(std::uint32_t position, std::uint16_t slot, double time) {
    std::int64_t ms = saturatingRound<std::int64_t>(time * 1000.0);
    ms = std::clamp<std::int64_t>(ms, 0, kMaxMillis);
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-4000-8000-%012llX", position, static_cast<unsigned>(slot),
                  static_cast<unsigned long long>(ms));
    return *UUID::parse(text);
}

double TranscriptDocument::RawCaption::startSeconds() const {
    if (start)
        return *start;
    return timelineStartMs ? *timelineStartMs / 1000.0 : 0.0;
}

double TranscriptDocument::RawCaption::endSeconds() const {
    if (end)
        return *end;
    return timelineEndMs ? *timelineEndMs / 1000.0 : 0.0;
}

std::vector<TranscriptGroup> TranscriptDocument::toGroups() const {
    const std::vector<RawCaption> none;
    const std::vector<RawCaption>& list = groups ? *groups : (captions ? *captions : none);
    std::vector<TranscriptGroup> out;
    out.reserve(list.size());
    for (std::size_t g = 0; g < list.size(); ++g) {
        const RawCaption& caption = list[g];
        const double start = caption.startSeconds();
        const double end = caption.endSeconds();
        std::vector<RawToken> words;
        if (caption.tokens) {
            words = *caption.tokens;
        } else {
            words.push_back(RawToken{caption.text, 0, graphemeCount(caption.text), std::nullopt, std::nullopt});
        }
        bool anyUntimed = std::any_of(words.begin(), words.end(), [](const RawToken& w) { return !w.start || !w.end; });
        double step = anyUntimed ? (end - start) / static_cast<double>(words.size()) : 0.0;
        const auto position = static_cast<std::uint32_t>(g);
        TranscriptGroup group;
        group.id = transcriptID(position, kCaptionSlot, start);
        group.text = caption.text;
        group.startSeconds = start;
        group.endSeconds = end;
        for (std::size_t k = 0; k < words.size(); ++k) {
            const RawToken& w = words[k];
            TranscriptToken token;
            token.text = w.text;
            if (w.start && w.end) {
                token.start = *w.start;
                token.end = *w.end;
            } else {
                token.start = start + static_cast<double>(k) * step;
                token.end = token.start + step;
                token.timingIsEstimated = true;
            }
            auto slot = static_cast<std::uint16_t>(std::min<std::size_t>(k, kLastWordSlot));
            token.id = transcriptID(position, slot, token.start);
            group.tokens.push_back(std::move(token));
        }
        out.push_back(std::move(group));
    }
    return out;
}

Result<std::vector<TranscriptGroup>> TranscriptDocument::load(const std::filesystem::path& file) {
    Result<std::string> content = readFileBytes(file);
    if (!content)
        return content.error();
    Result<TranscriptDocument> document = decodeJSONText<TranscriptDocument>(*content);
    if (!document)
        return document.error();
    return document->toGroups();
}

Result<TranscriptDocument::RawToken> JSONCoding<TranscriptDocument::RawToken>::decode(const JSONValue& json,
                                                                                     const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("RawToken", json);
    TranscriptDocument::RawToken token;
    auto text = decodeField<std::string>(json, "text", decoder);
    if (!text)
        return text.error();
    token.text = *text;
    auto charStart = optionalKey<std::int64_t>(json, "char_start", decoder);
    auto charEnd = optionalKey<std::int64_t>(json, "char_end", decoder);
    auto start = optionalKey<double>(json, "start", decoder);
    auto end = optionalKey<double>(json, "end", decoder);
    for (const Error* e : {charStart ? nullptr : &charStart.error(), charEnd ? nullptr : &charEnd.error(),
                           start ? nullptr : &start.error(), end ? nullptr : &end.error()}) {
        if (e != nullptr)
            return *e;
    }
    token.charStart = *charStart;
    token.charEnd = *charEnd;
    token.start = *start;
    token.end = *end;
    return token;
}

JSONValue JSONCoding<TranscriptDocument::RawToken>::encode(const TranscriptDocument::RawToken& token) {
    JSONValue::Object out;
    encodeField(out, "text", token.text);
    encodeFieldIfPresent(out, "char_start", token.charStart);
    encodeFieldIfPresent(out, "char_end", token.charEnd);
    encodeFieldIfPresent(out, "start", token.start);
    encodeFieldIfPresent(out, "end", token.end);
    return out;
}

Result<TranscriptDocument::RawCaption> JSONCoding<TranscriptDocument::RawCaption>::decode(const JSONValue& json,
                                                                                         const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("RawCaption", json);
    TranscriptDocument::RawCaption caption;
    auto text = decodeField<std::string>(json, "text", decoder);
    if (!text)
        return text.error();
    caption.text = *text;
    auto startMs = optionalKey<double>(json, "timeline_start_ms", decoder);
    auto endMs = optionalKey<double>(json, "timeline_end_ms", decoder);
    auto start = optionalKey<double>(json, "start", decoder);
    auto end = optionalKey<double>(json, "end", decoder);
    auto tokens = optionalKey<std::vector<TranscriptDocument::RawToken>>(json, "tokens", decoder);
    for (const Error* e : {startMs ? nullptr : &startMs.error(), endMs ? nullptr : &endMs.error(),
                           start ? nullptr : &start.error(), end ? nullptr : &end.error(),
                           tokens ? nullptr : &tokens.error()}) {
        if (e != nullptr)
            return *e;
    }
    caption.timelineStartMs = *startMs;
    caption.timelineEndMs = *endMs;
    caption.start = *start;
    caption.end = *end;
    caption.tokens = *tokens;
    return caption;
}

JSONValue JSONCoding<TranscriptDocument::RawCaption>::encode(const TranscriptDocument::RawCaption& caption) {
    JSONValue::Object out;
    encodeField(out, "text", caption.text);
    encodeFieldIfPresent(out, "timeline_start_ms", caption.timelineStartMs);
    encodeFieldIfPresent(out, "timeline_end_ms", caption.timelineEndMs);
    encodeFieldIfPresent(out, "start", caption.start);
    encodeFieldIfPresent(out, "end", caption.end);
    encodeFieldIfPresent(out, "tokens", caption.tokens);
    return out;
}

Result<TranscriptDocument> JSONCoding<TranscriptDocument>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TranscriptDocument", json);
    TranscriptDocument document;
    auto captions = optionalKey<std::vector<TranscriptDocument::RawCaption>>(json, "captions", decoder);
    if (!captions)
        return captions.error();
    auto groups = optionalKey<std::vector<TranscriptDocument::RawCaption>>(json, "groups", decoder);
    if (!groups)
        return groups.error();
    document.captions = *captions;
    document.groups = *groups;
    return document;
}

JSONValue JSONCoding<TranscriptDocument>::encode(const TranscriptDocument& document) {
    JSONValue::Object out;
    encodeFieldIfPresent(out, "captions", document.captions);
    encodeFieldIfPresent(out, "groups", document.groups);
    return out;
}

} // namespace rediv
