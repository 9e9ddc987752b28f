#include "words/word_fix.h"

#include "base/graphemes.h"
#include "base/unicode_text.h"

namespace rediv {

std::string WordFix::id() const { return from + "\u2192" + to; }

Result<WordFix> WordFix::decode(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("word fix is not an object");
    const JSONValue* from = json.find("from");
    const JSONValue* to = json.find("to");
    const JSONValue* count = json.find("count");
    const JSONValue* near = json.find("near");
    if (!from || !from->isString() || !to || !to->isString())
        return Error::invalidInput("word fix needs \"from\" and \"to\" texts");
    if (!count || !count->isNumber() || !count->asInt64())
        return Error::invalidInput("word fix needs an integer \"count\"");
    if (!near || !near->isArray())
        return Error::invalidInput("word fix needs a \"near\" array");
    WordFix fix;
    fix.from = from->asString();
    fix.to = to->asString();
    fix.count = *count->asInt64();
    for (const JSONValue& word : near->asArray()) {
        if (!word.isString())
            return Error::invalidInput("word fix \"near\" holds a value that is not text");
        fix.near.push_back(word.asString());
    }
    if (const JSONValue* manual = json.find("manual"); manual && !manual->isNull()) {
        if (!manual->isBool())
            return Error::invalidInput("word fix \"manual\" is not a boolean");
        fix.manual = manual->asBool();
    }
    return fix;
}

JSONValue WordFix::encode() const {
    JSONValue json = JSONValue::object();
    json["from"] = from;
    json["to"] = to;
    json["count"] = count;
    JSONValue words = JSONValue::array();
    for (const std::string& word : near)
        words.push(word);
    json["near"] = std::move(words);
    if (manual)
        json["manual"] = *manual;
    return json;
}

Result<std::vector<WordFix>> WordFixes::decode(const JSONValue& json) {
    if (!json.isArray())
        return Error::invalidInput("word fixes are not an array");
    std::vector<WordFix> fixes;
    fixes.reserve(json.asArray().size());
    for (const JSONValue& element : json.asArray()) {
        Result<WordFix> fix = WordFix::decode(element);
        if (!fix)
            return fix.error();
        fixes.push_back(std::move(*fix));
    }
    return fixes;
}

JSONValue WordFixes::encode(const std::vector<WordFix>& fixes) {
    JSONValue array = JSONValue::array();
    for (const WordFix& fix : fixes)
        array.push(fix.encode());
    return array;
}

std::string WordText::trimmed(std::string_view text) { return std::string(UnicodeText::trimmed(text)); }

bool WordText::same(std::string_view a, std::string_view b) {
    return a == b || UnicodeText::nfc(a) == UnicodeText::nfc(b);
}

std::size_t WordText::length(std::string_view text) { return Graphemes::count(text); }

bool WordText::less(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    return UnicodeText::nfc(a) < UnicodeText::nfc(b);
}

} // namespace rediv
