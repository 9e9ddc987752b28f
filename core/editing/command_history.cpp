#include <algorithm>

#include "base/json_value.h"
#include "base/utf8_repair.h"
#include "editing/command_attachments.h"

namespace rediv {
namespace {

std::optional<std::vector<CommandHistory::Entry>> entriesOf(std::string_view raw) {
    Result<JSONValue> json = parseJSON(raw);
    if (!json || !json->isArray())
        return std::nullopt;
    std::vector<CommandHistory::Entry> out;
    for (const JSONValue& element : json->asArray()) {
        const JSONValue* text = element.find("text");
        const JSONValue* images = element.find("images");
        if (text == nullptr || !text->isString() || images == nullptr || !images->isArray())
            return std::nullopt;
        CommandHistory::Entry entry{text->asString(), {}};
        for (const JSONValue& image : images->asArray()) {
            if (!image.isString())
                return std::nullopt;
            entry.images.push_back(image.asString());
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

CommandHistory CommandHistory::read(std::string_view raw, std::string_view legacy) {
    if (!raw.empty()) {
        if (std::optional<std::vector<Entry>> entries = entriesOf(raw))
            return CommandHistory{std::move(*entries)};
    }
    CommandHistory history;
    std::size_t from = 0;
    while (from <= legacy.size()) {
        std::size_t end = legacy.find('\n', from);
        if (end == std::string_view::npos)
            end = legacy.size();
        if (end > from)
            history.entries.push_back({std::string(legacy.substr(from, end - from)), {}});
        from = end + 1;
    }
    return history;
}

std::string CommandHistory::raw() const {
    JSONValue::Array array;
    for (const Entry& entry : entries) {
        JSONValue::Array images(entry.images.begin(), entry.images.end());
        array.push_back(JSONValue::Object{{"images", std::move(images)}, {"text", entry.text}});
    }
    Result<std::string> text = writeJSON(array);
    return text && isValidUTF8(*text) ? *text : std::string("[]");
}

void CommandHistory::remember(const std::string& text, const std::vector<std::filesystem::path>& images) {
    Entry entry{text, {}};
    std::replace(entry.text.begin(), entry.text.end(), '\n', ' ');
    for (const std::filesystem::path& image : images)
        entry.images.push_back(image.filename().string());
    std::vector<Entry> next{entry};
    for (Entry& old : entries) {
        if (old.text != entry.text)
            next.push_back(std::move(old));
    }
    if (next.size() > limit)
        next.resize(limit);
    entries = std::move(next);
}

std::set<std::string> CommandHistory::imageNames() const {
    std::set<std::string> names;
    for (const Entry& entry : entries)
        names.insert(entry.images.begin(), entry.images.end());
    return names;
}

std::vector<std::filesystem::path> CommandHistory::images(const Entry& entry, const std::filesystem::path& store) {
    std::vector<std::filesystem::path> out;
    for (const std::string& name : entry.images) {
        // A stored name is one file name of the store, never a path out of it.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            continue;
        std::error_code error;
        const std::filesystem::path file = store / name;
        if (std::filesystem::exists(file, error))
            out.push_back(file);
    }
    return out;
}

} // namespace rediv
