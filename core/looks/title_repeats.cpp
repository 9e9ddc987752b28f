#include "looks/title_repeats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/graphemes.h"
#include "base/text_case.h"

namespace rediv::TitleRepeats {
namespace {

// The start in milliseconds, or the largest finite double when there is no
// usable one: a text must parse whole as a finite number.
double startOf(const JSONValue& title) {
    constexpr double last = std::numeric_limits<double>::max();
    const JSONValue* value = title.find("target_start_ms");
    if (!value)
        return last;
    if (value->isNumber())
        return std::isfinite(value->asNumber()) ? value->asNumber() : last;
    if (!value->isString())
        return last;
    const std::string& text = value->asString();
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return last;
    return parsed;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i == 0 ? "" : std::string(separator)) + lines[i];
    return out;
}

bool counts(const std::string& key) { return Graphemes::count(key) >= 3; }

} // namespace

std::string key(std::string_view line) {
    const std::string lower = lowercased(line);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(lower.data(), static_cast<std::int32_t>(lower.size())));
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0)
            kept.append(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

std::vector<std::string> drop(std::vector<JSONValue>& titles) {
    std::vector<double> starts;
    for (const JSONValue& title : titles)
        starts.push_back(startOf(title));
    std::vector<std::size_t> order(titles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });

    std::set<std::string> seen;
    std::set<std::size_t> removing;
    std::vector<std::string> notes;
    for (std::size_t index : order) {
        JSONValue* text = titles[index].find("text");
        if (!text || !text->isString())
            continue;
        const std::string original = text->asString();
        const char separator = original.find('|') != std::string::npos ? '|' : '\n';
        const std::vector<std::string> lines = split(original, separator);
        std::vector<std::string> keys;
        std::vector<std::string> repeated;
        std::vector<std::string> content;
        for (const std::string& line : lines) {
            keys.push_back(key(line));
            if (counts(keys.back()) && seen.contains(keys.back()))
                repeated.push_back(line);
            else if (!keys.back().empty())
                content.push_back(line);
        }
        for (const std::string& k : keys)
            if (counts(k))
                seen.insert(k);
        if (repeated.empty())
            continue;
        if (content.empty()) {
            removing.insert(index);
            std::string shown = original;
            std::replace(shown.begin(), shown.end(), '|', ' ');
            notes.push_back("ตัดไตเติลซ้ำ “" + shown + "” — ขึ้นไปแล้วก่อนหน้า");
            continue;
        }
        *text = joined(content, std::string(1, separator));
        notes.push_back("ตัดบรรทัดซ้ำ “" + joined(repeated, " ") + "” ออกจากไตเติล “" + joined(content, " ") + "”");
    }
    std::size_t index = 0;
    std::erase_if(titles, [&](const JSONValue&) { return removing.contains(index++); });
    return notes;
}

} // namespace rediv::TitleRepeats
