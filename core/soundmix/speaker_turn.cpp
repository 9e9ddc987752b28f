#include "soundmix/speaker_turn.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "base/json_value.h"
#include "base/saturating.h"

namespace rediv {

namespace {

constexpr double wordCap = 0.3; // a word counts for at most this long after its start

struct RawTurn {
    double start = 0;
    double end = 0;
    std::string identity;
};

// Who speaks: a text id as it is, any other value by its JSON text; nothing
// for a missing id or a JSON null.
std::optional<std::string> identityOf(const JSONValue* id) {
    if (!id || id->isNull())
        return std::nullopt;
    if (id->isString())
        return id->asString();
    Result<std::string> text = writeJSON(*id);
    if (!text)
        return std::nullopt;
    return *text;
}

std::optional<double> number(const JSONValue& word, std::string_view key) {
    const JSONValue* value = word.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->asNumber();
}

} // namespace

std::vector<SpeakerTurn> SpeakerTurn::turns(std::string_view transcript, double joinGap) {
    Result<JSONValue> json = parseJSON(transcript);
    if (!json || !json->isObject())
        return {};
    const JSONValue* list = json->find("words_raw");
    if (!list)
        list = json->find("words");
    if (!list || !list->isArray())
        return {};
    for (const JSONValue& word : list->asArray()) {
        if (!word.isObject())
            return {};
    }
    std::vector<RawTurn> raw;
    for (const JSONValue& word : list->asArray()) {
        std::optional<std::string> identity = identityOf(word.find("speaker_id"));
        const JSONValue* type = word.find("type");
        const std::optional<double> start = number(word, "start");
        const std::optional<double> end = number(word, "end");
        if (!identity || (type && type->isString() && type->asString() == "spacing") || !start || !end ||
            *end < *start)
            continue;
        const double spanEnd = std::min(*start + wordCap, *end);
        if (!raw.empty() && raw.back().identity == *identity && *start - raw.back().end < joinGap)
            raw.back().end = std::max(raw.back().end, spanEnd);
        else
            raw.push_back({*start, spanEnd, std::move(*identity)});
    }
    std::map<std::string, double> talk;
    for (const RawTurn& turn : raw)
        talk[turn.identity] += turn.end - turn.start;
    std::vector<std::pair<std::string, double>> ranked(talk.begin(), talk.end());
    // The map already orders the identities as text; a stable sort keeps that for equal totals.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::map<std::string, std::int64_t> numbers;
    for (std::size_t i = 0; i < ranked.size(); ++i)
        numbers[ranked[i].first] = saturatingCast<std::int64_t>(static_cast<double>(i) + 1);
    std::vector<SpeakerTurn> out;
    out.reserve(raw.size());
    for (const RawTurn& turn : raw)
        out.push_back({turn.start, turn.end, numbers[turn.identity]});
    return out;
}

std::vector<SpeakerTurn> SpeakerTurn::pieces(double from, double to, const std::vector<SpeakerTurn>& turns,
                                             double minPiece) {
    std::vector<SpeakerTurn> kept;
    for (const SpeakerTurn& turn : turns) {
        if (from < turn.end && to > turn.start)
            kept.push_back(turn);
    }
    if (kept.empty())
        return {};
    std::stable_sort(kept.begin(), kept.end(),
                     [](const SpeakerTurn& a, const SpeakerTurn& b) { return a.start < b.start; });
    std::vector<SpeakerTurn> cut{{from, to, kept.front().speaker}};
    double reach = kept.front().end;
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const SpeakerTurn& turn = kept[i];
        if (turn.speaker != cut.back().speaker) {
            const double middle = (reach + std::max(reach, turn.start)) / 2;
            const double at = std::min(std::max(middle, cut.back().start), to);
            cut.back().end = at;
            cut.push_back({at, to, turn.speaker});
        }
        reach = std::max(reach, turn.end);
    }
    std::vector<SpeakerTurn> out{cut.front()};
    for (std::size_t i = 1; i < cut.size(); ++i) {
        const SpeakerTurn& piece = cut[i];
        if (piece.end - piece.start < minPiece || piece.speaker == out.back().speaker)
            out.back().end = piece.end;
        else
            out.push_back(piece);
    }
    if (out.size() >= 2 && out[0].end - out[0].start < minPiece) {
        out[1].start = out[0].start;
        out.erase(out.begin());
    }
    return out;
}

} // namespace rediv
