#include "prompts/short_form_cut_rules.h"

#include <algorithm>

#include "base/json_coding.h"
#include "kit/app_data.h"
#include "prompts/prompt_text.h"

namespace rediv::ShortFormRules {

namespace {

std::optional<std::string> textField(const JSONValue& json, std::string_view key) {
    const JSONValue* value = json.find(key);
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return value->asString();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t feed = text.find('\n', from);
        lines.push_back(text.substr(from, feed - from));
        if (feed == std::string::npos)
            return lines;
        from = feed + 1;
    }
}

std::string tierList() {
    std::string list;
    for (TitleTier tier : EnumCases<TitleTier>::all) {
        if (!list.empty())
            list += " · ";
        list += std::string(rawValue(tier)) + " = " + std::string(hint(tier));
    }
    return list;
}

// Every occurrence of `from` in the line replaced; an empty `from` replaces nothing.
void replaceAll(std::string& line, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
}

std::vector<std::string>::iterator firstStartingWith(std::vector<std::string>& lines, const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

std::optional<std::string_view> groupText(ContentGroup group) {
    switch (group) {
    case ContentGroup::sell: return "shortform-group-sell";
    case ContentGroup::food: return "shortform-group-food";
    case ContentGroup::talk:
    case ContentGroup::teach: return "shortform-group-talk";
    case ContentGroup::travel: return "shortform-group-travel";
    case ContentGroup::general: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<Trims> trims() {
    const std::optional<std::string> bytes = AppData::lookup("PromptText/shortform-trims.json");
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    Trims read;
    for (auto [key, field] : {std::pair{"titleFloorPrefix", &Trims::titleFloorPrefix},
                              std::pair{"titleFloorTrimmed", &Trims::titleFloorTrimmed},
                              std::pair{"brollPrefix", &Trims::brollPrefix},
                              std::pair{"brollTiming", &Trims::brollTiming},
                              std::pair{"brollTimingAnchored", &Trims::brollTimingAnchored}}) {
        std::optional<std::string> text = textField(*json, key);
        if (!text)
            return std::nullopt;
        read.*field = std::move(*text);
    }
    return read;
}

std::vector<std::string> storyRules() { return PromptText::lines("story-rules"); }

std::string musicChoiceRules(const std::string& musicFile) {
    return PromptText::text("music-choice", {{"musicFile", musicFile}});
}

std::string cutRules(ContentGroup group, bool trimEnforcedTitleRules, bool anchoredBroll) {
    std::vector<std::string> lines = splitLines(PromptText::text("shortform-cut-rules", {{"titleTiers", tierList()}}));
    if (const std::optional<Trims> trimmed = trims()) {
        if (trimEnforcedTitleRules) {
            if (auto line = firstStartingWith(lines, trimmed->titleFloorPrefix); line != lines.end())
                *line = trimmed->titleFloorTrimmed;
        }
        if (anchoredBroll) {
            if (auto line = firstStartingWith(lines, trimmed->brollPrefix); line != lines.end())
                replaceAll(*line, trimmed->brollTiming, trimmed->brollTimingAnchored);
        }
    }
    for (std::string& line : storyRules())
        lines.push_back(std::move(line));
    if (const std::optional<std::string_view> name = groupText(group))
        lines.push_back(PromptText::text(*name));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace rediv::ShortFormRules
