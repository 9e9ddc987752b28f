#include "soundmix/speech_span_finder.h"

#include <algorithm>
#include <cmath>

#include "base/json_value.h"
#include "media/audio_level.h"
#include "platform/file_util.h"
#include "timeline/speech_span_files.h"

namespace rediv::SpeechSpanFinder {

namespace {

constexpr std::size_t transcriptLimit = std::size_t{64} << 20;

struct Unit {
    std::string text;
    double start = 0;
    double end = 0;
    std::optional<std::string> type;
};

std::string_view trimmedBlanks(std::string_view text) {
    const std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A list of words; any malformed word makes the whole list (and file) unreadable.
std::optional<std::vector<Unit>> units(const JSONValue* list) {
    std::vector<Unit> out;
    if (!list || list->isNull())
        return out;
    if (!list->isArray())
        return std::nullopt;
    for (const JSONValue& word : list->asArray()) {
        const JSONValue* text = word.find("text");
        const JSONValue* start = word.find("start");
        const JSONValue* end = word.find("end");
        const JSONValue* type = word.find("type");
        if (!word.isObject() || !text || !text->isString() || !start || !start->isNumber() || !end ||
            !end->isNumber())
            return std::nullopt;
        if (type && !type->isNull() && !type->isString())
            return std::nullopt;
        Unit unit{text->asString(), start->asNumber(), end->asNumber(), std::nullopt};
        if (type && type->isString())
            unit.type = type->asString();
        out.push_back(std::move(unit));
    }
    return out;
}

bool usable(const Unit& unit) {
    std::string_view text = trimmedBlanks(unit.text);
    if (text.empty() || text.front() == '[' || text.front() == '(')
        return false;
    if (unit.type == "spacing" || unit.type == "audio_event")
        return false;
    return std::isfinite(unit.start) && std::isfinite(unit.end) && unit.end >= unit.start;
}

} // namespace

std::vector<SpeechSpan> joined(std::vector<SpeechSpan> spans, double gap) {
    std::stable_sort(spans.begin(), spans.end(), [](const SpeechSpan& a, const SpeechSpan& b) { return a.start < b.start; });
    std::vector<SpeechSpan> out;
    for (const SpeechSpan& span : spans) {
        if (!out.empty() && span.start - out.back().end <= gap)
            out.back().end = std::max(out.back().end, span.end);
        else
            out.push_back(span);
    }
    return out;
}

std::optional<std::vector<SpeechSpan>> fromTranscriptText(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return std::nullopt;
    std::optional<std::vector<Unit>> words = units(json->find("words"));
    std::optional<std::vector<Unit>> raw = units(json->find("words_raw"));
    const JSONValue* timing = json->find("timing_unit");
    if (!words || !raw || (timing && !timing->isNull() && !timing->isString()))
        return std::nullopt;
    const bool wordUnits = timing && timing->isString() && timing->asString() == "word";
    const std::vector<Unit>& chosen = raw->empty() ? *words : *raw;
    const double cap = raw->empty() || wordUnits ? wordCap : charCap;
    std::vector<SpeechSpan> spans;
    for (const Unit& unit : chosen) {
        if (!usable(unit))
            continue;
        spans.push_back({unit.start, std::max(unit.start + 0.02, std::min(unit.start + cap, unit.end))});
    }
    return joined(std::move(spans), join);
}

std::optional<std::vector<SpeechSpan>> fromTranscript(const std::filesystem::path& file) {
    Result<std::string> bytes = readFileBytes(file, transcriptLimit);
    if (!bytes)
        return std::nullopt;
    return fromTranscriptText(*bytes);
}

std::vector<SpeechSpan> fromLevels(const std::vector<double>& levels, double step) {
    if (levels.empty())
        return {};
    std::vector<double> sorted = levels;
    // Levels that are not numbers sort last and never pass the threshold.
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
        return std::isnan(b) ? !std::isnan(a) : a < b;
    });
    const double floor = sorted[std::min(sorted.size() / 10, sorted.size() - 1)];
    const double threshold = std::max(floor + 12, -50.0);
    std::vector<SpeechSpan> spans;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] > threshold)
            spans.push_back({double(i) * step, double(i + 1) * step});
    }
    std::vector<SpeechSpan> out = joined(std::move(spans), 0.3);
    std::erase_if(out, [](const SpeechSpan& s) { return s.end - s.start < 0.15; });
    return out;
}

SpeechSpans load(const std::optional<std::filesystem::path>& projectDir,
                 const std::vector<std::filesystem::path>& sources, const std::set<std::string>& takes) {
    SpeechSpans found;
    for (const std::filesystem::path& source : sources) {
        const std::string key = source.string();
        if (projectDir) {
            if (std::optional<std::filesystem::path> file = SpeechSpanFiles::transcriptFile(source, *projectDir)) {
                if (std::optional<std::vector<SpeechSpan>> spans = fromTranscript(*file)) {
                    found[key] = std::move(*spans);
                    continue;
                }
            }
        }
        if (!takes.contains(key))
            continue;
        if (std::optional<AudioLevels::Series> levels = AudioLevels::readWithFFmpeg(source))
            found[key] = fromLevels(*levels, 0.1);
    }
    return found;
}

} // namespace rediv::SpeechSpanFinder
