#include "base/lenient_json.h"

#include <algorithm>

namespace rediv {

namespace {

constexpr std::string_view kDash = " \u2014 ";

bool isKnown(JSONKeySet known, std::string_view key) {
    return std::find(known.begin(), known.end(), key) != known.end();
}

} // namespace

bool UnreadableJSON::isEmpty() const {
    bool noItems = std::all_of(items.begin(), items.end(), [](const auto& entry) { return entry.second.empty(); });
    return noItems && values.empty() && unknownKeys.empty();
}

const std::vector<PreservedItem>* UnreadableJSON::preserved(std::string_view key) const {
    auto it = items.find(key);
    return it == items.end() ? nullptr : &it->second;
}

std::map<std::string, RawJSON, std::less<>> unknownKeys(const JSONValue& object, JSONKeySet known) {
    std::map<std::string, RawJSON, std::less<>> out;
    if (!object.isObject())
        return out;
    for (const auto& [key, value] : object.asObject()) {
        if (!isKnown(known, key))
            out.emplace(key, value);
    }
    return out;
}

void encodeUnknownKeys(JSONValue::Object& object, const std::map<std::string, RawJSON, std::less<>>& unknown,
                       JSONKeySet known) {
    for (const auto& [key, value] : unknown) {
        if (!isKnown(known, key))
            object.insert_or_assign(key, value);
    }
}

std::string elementIssueLine(std::string_view key, std::int64_t position, std::string_view typeName) {
    std::string line(key);
    line += '[';
    line += std::to_string(position);
    line += "]: unreadable ";
    line += typeName;
    line += kDash;
    line += "kept as-is, not shown";
    return line;
}

std::string notAListIssueLine(std::string_view key) {
    std::string line(key);
    line += ": not a list";
    line += kDash;
    line += "kept as-is";
    return line;
}

std::string defaultIssueLine(std::string_view key, std::string_view typeName) {
    std::string line(key);
    line += ": unreadable ";
    line += typeName;
    line += kDash;
    line += "using the default, original kept";
    return line;
}

std::string fallbackIssueLine(std::string_view key, std::string_view typeName, std::string_view fallback) {
    std::string line(key);
    line += ": unreadable ";
    line += typeName;
    line += kDash;
    line += "using ";
    line += fallback;
    return line;
}

JSONValue::Array mergePreserved(JSONValue::Array values, const std::vector<PreservedItem>* preserved) {
    if (preserved == nullptr || preserved->empty())
        return values;
    std::vector<const PreservedItem*> sorted;
    sorted.reserve(preserved->size());
    for (const PreservedItem& item : *preserved)
        sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PreservedItem* a, const PreservedItem* b) { return a->index < b->index; });

    JSONValue::Array out;
    const std::size_t total = values.size() + sorted.size();
    out.reserve(total);
    std::size_t nextItem = 0;
    std::size_t nextValue = 0;
    for (std::size_t i = 0; i < total; ++i) {
        bool itemLeft = nextItem < sorted.size();
        bool valuesDone = nextValue >= values.size();
        if (itemLeft && (static_cast<std::int64_t>(i) >= sorted[nextItem]->index || valuesDone)) {
            out.push_back(sorted[nextItem++]->raw);
        } else {
            out.push_back(std::move(values[nextValue++]));
        }
    }
    return out;
}

} // namespace rediv
