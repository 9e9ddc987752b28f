#include "looks/title_facts.h"

#include <algorithm>
#include <cmath>

#include "base/graphemes.h"
#include "base/json_value.h"
#include "looks/looks_text.h"
#include "platform/file_util.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace TitleFacts {
namespace {

std::optional<JSONValue> readJSON(const std::filesystem::path& file) {
    const rediv::Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return std::nullopt;
    rediv::Result<JSONValue> parsed = parseJSON(*bytes);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return std::move(*parsed);
}

const JSONValue::Array* arrayMember(const std::optional<JSONValue>& object, std::string_view key) {
    if (!object)
        return nullptr;
    const JSONValue* value = object->find(key);
    return value && value->isArray() ? &value->asArray() : nullptr;
}

const std::string* stringMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value && value->isString() ? &value->asString() : nullptr;
}

std::string removed(std::string text, std::string_view characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
    return text;
}

// The shortest form that always has a fractional part: 2.5 → "2.5", 3 → "3.0".
std::string secondsText(double seconds) {
    if (!std::isfinite(seconds))
        return printfNumber("%.1f", seconds);
    std::string text = formatJSONNumber(seconds);
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

bool shares(const std::set<std::int64_t>& a, const std::set<std::int64_t>& b) {
    return std::any_of(a.begin(), a.end(), [&](std::int64_t v) { return b.contains(v); });
}

} // namespace

std::string_view rawValue(Status status) {
    switch (status) {
    case Status::pass: return "pass";
    case Status::fail: return "fail";
    case Status::unmeasured: return "unmeasured";
    }
    return "unmeasured";
}

const std::map<std::string, std::set<std::string>>& cardStyles() {
    static const std::map<std::string, std::set<std::string>> table = {
        {"hours", {"openHours", "box", "pill", "sideBar"}},
        {"location", {"locationPin", "box", "sideBar", "pill"}},
        {"menu_price", {"dishTag", "priceTag", "strikePrice", "box"}},
        {"price", {"priceTag", "strikePrice", "discountSeal", "dishTag", "twoTone", "pop", "banner", "box"}},
    };
    return table;
}

std::vector<Fact> facts(const std::optional<std::string>& fromMeta) {
    std::vector<Fact> found;
    if (!fromMeta)
        return found;
    rediv::Result<JSONValue> parsed = parseJSON(*fromMeta);
    if (!parsed || !parsed->isObject())
        return found;
    const JSONValue* list = parsed->find("facts");
    if (!list || !list->isArray())
        return found;
    for (const JSONValue& element : list->asArray()) {
        if (!element.isObject())
            continue;
        const std::string* text = stringMember(element, "text");
        if (!text || text->empty())
            continue;
        const std::string* kind = stringMember(element, "kind");
        const std::string* from = stringMember(element, "from");
        found.push_back({kind ? *kind : "price", *text, from ? std::optional<std::string>(*from) : std::nullopt});
    }
    return found;
}

Result priceHookAtOpen(const std::vector<std::string>& speech, const std::vector<Title>& titles) {
    const std::string id = "price_hook_at_open";
    std::set<std::int64_t> spoken;
    for (const std::string& words : speech)
        for (std::int64_t amount : baht(words))
            spoken.insert(amount);
    if (spoken.empty())
        return {id, Status::unmeasured, "ฟุตเทจไม่ได้พูดราคา"};
    std::set<std::int64_t> opening;
    for (const Title& title : titles)
        if (title.start <= openBy)
            opening.merge(numbers(title.text));
    std::string list;
    for (std::int64_t amount : spoken)
        list += (list.empty() ? "" : ", ") + std::to_string(amount) + " บาท";
    if (shares(spoken, opening))
        return {id, Status::pass, "ไตเติลเปิดมีราคา (" + list + ")"};
    std::optional<double> first;
    for (const Title& title : titles)
        if (shares(numbers(title.text), spoken))
            first = std::min(first.value_or(title.start), title.start);
    std::string message = "ในคลิปพูดราคา " + list + " แต่ไตเติลที่เฟรม 0 ไม่มี";
    message += first ? " (ราคาขึ้นจอครั้งแรกที่ " + printfNumber("%.1f", *first) + " วิ)" : " (ไม่ขึ้นจอเลย)";
    return {id, Status::fail, message};
}

Result infoCards(const std::vector<Fact>& facts, const std::vector<Title>& titles, double minSeconds) {
    const std::string id = "info_cards_present";
    if (facts.empty())
        return {id, Status::unmeasured, "meta.json ไม่มี facts"};
    std::vector<std::string> missing;
    for (const Fact& fact : facts) {
        const std::set<std::int64_t> wanted = numbers(fact.text);
        const auto styles = cardStyles().find(fact.kind);
        const std::string plainFact = removed(fact.text, " ");
        const bool shown = std::any_of(titles.begin(), titles.end(), [&](const Title& title) {
            if (!(title.end - title.start >= minSeconds - 0.05))
                return false;
            if (title.style && styles != cardStyles().end() && !styles->second.contains(*title.style))
                return false;
            if (!wanted.empty()) {
                const std::set<std::int64_t> shownNumbers = numbers(title.text);
                return std::all_of(wanted.begin(), wanted.end(), [&](std::int64_t v) { return shownNumbers.contains(v); });
            }
            return removed(title.text, " |\n").find(plainFact) != std::string::npos;
        });
        if (!shown)
            missing.push_back(fact.kind + ": " + fact.text);
    }
    if (missing.empty())
        return {id, Status::pass, "ข้อมูลร้านขึ้นจอครบ " + std::to_string(facts.size()) + " อย่าง"};
    std::string list;
    for (const std::string& item : missing)
        list += (list.empty() ? "" : " · ") + item;
    return {id, Status::fail, "ข้อมูลที่ไม่ขึ้นจอเป็นการ์ด ≥" + secondsText(minSeconds) + " วิ: " + list};
}

Result spokenNumbersOnScreen(const std::vector<Title>& captions, const std::vector<Title>& titles, double lead,
                             double late) {
    const std::string id = "spoken_numbers_on_screen";
    struct Spoken {
        double time;
        std::int64_t value;
        std::string line;
    };
    std::vector<Spoken> spoken;
    for (const Title& caption : captions) {
        std::set<std::int64_t> values = numbers(caption.text);
        for (std::int64_t amount : baht(caption.text))
            values.insert(amount);
        for (std::int64_t value : values)
            if (value >= 10)
                spoken.push_back({caption.start, value, caption.text});
    }
    if (spoken.empty())
        return {id, Status::unmeasured, "ไม่มีตัวเลขในคำพูด"};
    std::vector<std::set<std::int64_t>> titleNumbers;
    for (const Title& title : titles)
        titleNumbers.push_back(numbers(title.text));
    std::vector<const Spoken*> missing;
    for (const Spoken& number : spoken) {
        bool onScreen = false;
        for (std::size_t i = 0; i < titles.size() && !onScreen; ++i)
            onScreen = titles[i].start <= number.time + late && titles[i].end >= number.time - lead &&
                       titleNumbers[i].contains(number.value);
        if (!onScreen)
            missing.push_back(&number);
    }
    if (missing.empty())
        return {id, Status::pass, "ตัวเลขที่พูดขึ้นจอครบ " + std::to_string(spoken.size()) + " จุด"};
    std::string list;
    for (std::size_t i = 0; i < missing.size() && i < 6; ++i)
        list += (i == 0 ? "" : " · ") + std::to_string(missing[i]->value) + " ที่ " +
                printfNumber("%.1f", missing[i]->time) + " วิ (“" + Graphemes::prefix(missing[i]->line, 24) + "”)";
    return {id, Status::fail,
            "พูดตัวเลขแต่ไม่ขึ้นจอ " + std::to_string(missing.size()) + " จุด: " + list +
                " — คลิปที่ดีขึ้นการ์ดตัวเลขภายใน 0.3 วิหลังพูด"};
}

std::vector<Result> check(const std::filesystem::path& projectDir, const TimelineDocument& document) {
    std::set<std::string> clips;
    const std::optional<JSONValue> edl = readJSON(projectDir / "cut" / "edl.json");
    if (const JSONValue::Array* segments = arrayMember(edl, "segments"))
        for (const JSONValue& segment : *segments)
            if (segment.isObject())
                if (const std::string* clip = stringMember(segment, "clip"))
                    clips.insert(*clip);
    std::vector<std::string> speech;
    const std::optional<JSONValue> context = readJSON(projectDir / "analyze" / "context.json");
    if (const JSONValue::Array* words = arrayMember(context, "transcript_words")) {
        for (const JSONValue& word : *words) {
            if (!word.isObject())
                continue;
            const std::string* text = stringMember(word, "text");
            if (!text)
                continue;
            const std::string* clip = stringMember(word, "clip");
            if (clips.empty() || !clip || clips.contains(*clip))
                speech.push_back(*text);
        }
    }
    std::vector<Title> titles;
    std::vector<Title> captions;
    for (const OverlayItem& item : document.placedOverlays()) {
        if (item.kind == OverlayKind::text)
            titles.push_back({item.start, item.start + item.duration, item.text, std::string(rawValue(item.titleStyle))});
        else if (item.kind == OverlayKind::caption)
            captions.push_back({item.start, item.start + item.duration, item.text, std::nullopt});
    }
    std::optional<std::string> meta;
    if (rediv::Result<std::string> bytes = readFileBytes(projectDir / "cut" / "meta.json"))
        meta = std::move(*bytes);
    return {priceHookAtOpen(speech, titles), infoCards(facts(meta), titles, 2.5),
            spokenNumbersOnScreen(captions, titles, 0.5, 1.0)};
}

} // namespace TitleFacts

rediv::Result<TitleFacts::Result> JSONCoding<TitleFacts::Result>::decode(const JSONValue& json, const JSONDecoder&) {
    const JSONValue* id = json.find("id");
    const JSONValue* status = json.find("status");
    const JSONValue* message = json.find("message");
    if (!id || !id->isString() || !status || !status->isString() || !message || !message->isString())
        return Error::invalidInput("Result: \"id\", \"status\" and \"message\" must be texts");
    for (TitleFacts::Status s : {TitleFacts::Status::pass, TitleFacts::Status::fail, TitleFacts::Status::unmeasured})
        if (TitleFacts::rawValue(s) == status->asString())
            return TitleFacts::Result{id->asString(), s, message->asString()};
    return Error::invalidInput("Result: unknown status \"" + status->asString() + "\"");
}

JSONValue JSONCoding<TitleFacts::Result>::encode(const TitleFacts::Result& result) {
    JSONValue json = JSONValue::object();
    json["id"] = result.id;
    json["status"] = TitleFacts::rawValue(result.status);
    json["message"] = result.message;
    return json;
}

rediv::Result<TitleFacts::Fact> JSONCoding<TitleFacts::Fact>::decode(const JSONValue& json, const JSONDecoder&) {
    const JSONValue* kind = json.find("kind");
    const JSONValue* text = json.find("text");
    const JSONValue* from = json.find("from");
    if (!kind || !kind->isString() || !text || !text->isString())
        return Error::invalidInput("Fact: \"kind\" and \"text\" must be texts");
    if (from && !from->isNull() && !from->isString())
        return Error::invalidInput("Fact: \"from\" must be a text");
    return TitleFacts::Fact{kind->asString(), text->asString(),
                            from && from->isString() ? std::optional<std::string>(from->asString()) : std::nullopt};
}

JSONValue JSONCoding<TitleFacts::Fact>::encode(const TitleFacts::Fact& fact) {
    JSONValue json = JSONValue::object();
    json["kind"] = fact.kind;
    json["text"] = fact.text;
    if (fact.from)
        json["from"] = *fact.from;
    return json;
}

} // namespace rediv
