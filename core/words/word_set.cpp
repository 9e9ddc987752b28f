#include "words/word_set.h"

#include <algorithm>

#include "base/graphemes.h"
#include "base/uuid.h"
#include "platform/file_util.h"
#include "words/word_memory.h"

namespace rediv {

namespace {

std::string cut(std::string_view text, std::size_t limit) {
    return Graphemes::prefix(WordText::trimmed(text), limit);
}

} // namespace

WordSet WordSet::newGeneral() {
    WordSet set;
    set.id = std::string(generalID);
    set.name = std::string(generalName);
    set.category = std::string(generalName);
    return set;
}

std::string WordSet::newID() {
    std::string text = UUID::random().uuidString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void WordSet::tidy() {
    name = cut(name, 60);
    category = cut(category, 30);

    std::vector<WordFix> kept;
    std::vector<std::string> seen;
    for (WordFix fix : fixes) {
        fix.from = WordText::trimmed(fix.from);
        fix.to = WordText::trimmed(fix.to);
        if (fix.from.empty() || fix.to.empty() || WordText::same(fix.from, fix.to))
            continue;
        if (WordText::length(fix.from) > WordMemory::maxLength || WordText::length(fix.to) > WordMemory::maxLength)
            continue;
        const std::string key = fix.id();
        if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return WordText::same(s, key); }))
            continue;
        seen.push_back(key);
        fix.count = std::max<std::int64_t>(fix.count, 1);
        std::vector<std::string> near;
        for (std::string& word : fix.near) {
            if (!word.empty() && WordText::length(word) <= WordMemory::maxLength && near.size() < WordMemory::maxNear)
                near.push_back(std::move(word));
        }
        fix.near = std::move(near);
        kept.push_back(std::move(fix));
        if (kept.size() == WordMemory::maxFixes)
            break;
    }
    fixes = std::move(kept);

    std::vector<std::string> keptNames;
    for (const std::string& raw : names) {
        std::string one = WordText::trimmed(raw);
        if (one.empty() || WordText::length(one) > WordMemory::maxLength)
            continue;
        if (std::any_of(keptNames.begin(), keptNames.end(),
                        [&](const std::string& have) { return WordText::same(have, one); }))
            continue;
        keptNames.push_back(std::move(one));
        if (keptNames.size() == maxNames)
            break;
    }
    names = std::move(keptNames);
}

JSONValue WordSet::encode() const {
    JSONValue json = JSONValue::object();
    json["version"] = 1;
    json["id"] = id;
    json["name"] = name;
    json["category"] = category;
    json["enabled"] = enabled;
    json["fixes"] = WordFixes::encode(fixes);
    JSONValue list = JSONValue::array();
    for (const std::string& one : names)
        list.push(one);
    json["names"] = std::move(list);
    if (createdAt)
        json["createdAt"] = isoDateText(*createdAt);
    return json;
}

Result<WordSet::Decoded> WordSet::decode(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("word set is not an object");
    Decoded out;
    WordSet& set = out.set;
    // A key that is null or absent takes its default and loses nothing; one
    // of the wrong type is marked.
    auto member = [&](std::string_view key, auto&& read) {
        const JSONValue* value = json.find(key);
        if (!value || value->isNull())
            return;
        if (!read(*value))
            out.lostMembers = true;
    };
    auto text = [](std::string& into) {
        return [&into](const JSONValue& v) {
            if (!v.isString())
                return false;
            into = v.asString();
            return true;
        };
    };
    member("id", text(set.id));
    member("name", text(set.name));
    member("category", text(set.category));
    member("enabled", [&](const JSONValue& v) {
        if (!v.isBool())
            return false;
        set.enabled = v.asBool();
        return true;
    });
    member("fixes", [&](const JSONValue& v) {
        Result<std::vector<WordFix>> fixes = WordFixes::decode(v);
        if (!fixes)
            return false;
        set.fixes = std::move(*fixes);
        return true;
    });
    member("names", [&](const JSONValue& v) {
        if (!v.isArray())
            return false;
        std::vector<std::string> names;
        for (const JSONValue& one : v.asArray()) {
            if (!one.isString())
                return false;
            names.push_back(one.asString());
        }
        set.names = std::move(names);
        return true;
    });
    member("createdAt", [&](const JSONValue& v) {
        if (!v.isString())
            return false;
        set.createdAt = parseISODate(v.asString());
        return set.createdAt.has_value();
    });
    return out;
}

} // namespace rediv
