#include "mcp/mcp_tool_args.h"

#include <algorithm>
#include <system_error>

namespace rediv::MCPToolArgs {
namespace {

const MCPJSON* member(const Args& args, std::string_view key) {
    auto it = args.find(key);
    if (it == args.end() || it->second.isNull())
        return nullptr;
    return &it->second;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

} // namespace

MCPJSON schema(MCPJSON::Object properties, const std::vector<std::string>& required) {
    MCPJSON names = MCPJSON::array();
    for (const std::string& name : required)
        names.push(name);
    MCPJSON out = MCPJSON::object();
    out["type"] = "object";
    out["properties"] = MCPJSON(std::move(properties));
    out["required"] = std::move(names);
    out["additionalProperties"] = false;
    return out;
}

MCPJSON prop(std::string_view type, std::string_view description, const std::vector<std::string>& enumValues) {
    MCPJSON out = MCPJSON::object();
    out["type"] = type;
    out["description"] = description;
    if (!enumValues.empty()) {
        MCPJSON values = MCPJSON::array();
        for (const std::string& value : enumValues)
            values.push(value);
        out["enum"] = std::move(values);
    }
    return out;
}

MCPOutcome<std::optional<std::string>> optionalString(const Args& args, std::string_view key,
                                                      const std::vector<std::string>& allowed) {
    const MCPJSON* value = member(args, key);
    if (!value)
        return std::optional<std::string>();
    if (!value->isString())
        return MCPError::invalidParams(std::string(key) + " must be a string");
    const std::string& text = value->asString();
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), text) == allowed.end())
        return MCPError::invalidParams(std::string(key) + " must be one of " + joined(allowed, ", "));
    return std::optional<std::string>(text);
}

MCPOutcome<std::optional<std::int64_t>> optionalInt(const Args& args, std::string_view key) {
    const MCPJSON* value = member(args, key);
    if (!value)
        return std::optional<std::int64_t>();
    std::optional<std::int64_t> number = MCPJSONOps::intValue(*value);
    if (!number)
        return MCPError::invalidParams(std::string(key) + " must be an integer");
    return number;
}

MCPOutcome<std::optional<bool>> optionalBool(const Args& args, std::string_view key, std::string message) {
    const MCPJSON* value = member(args, key);
    if (!value)
        return std::optional<bool>();
    if (!value->isBool())
        return MCPError::invalidParams(std::move(message));
    return std::optional<bool>(value->asBool());
}

MCPError missing(std::string_view name, std::string_view tool, std::string_view hint) {
    std::string message = std::string(tool) + ": ต้องใส่ " + std::string(name);
    if (!hint.empty())
        message += " — " + std::string(hint);
    message += " · " + std::string(tool) + " needs " + std::string(name);
    return MCPError::invalidParams(std::move(message));
}

MCPOutcome<std::string> requiredAction(const Args& args, std::string_view tool,
                                       const std::vector<std::string>& allowed) {
    const MCPJSON* value = member(args, "action");
    if (!value || !value->isString())
        return missing("action", tool, "ใช้ได้: " + joined(allowed, ", "));
    const std::string& action = value->asString();
    if (std::find(allowed.begin(), allowed.end(), action) != allowed.end())
        return action;
    return MCPError::invalidParams(std::string(tool) + ": ไม่รู้จัก action “" + action + "” — ใช้ได้: " +
                                   joined(allowed, ", ") + " · unknown action");
}

MCPOutcome<std::vector<std::string>> idList(const Args& args, std::string_view plural, std::string_view singular,
                                            std::string_view action) {
    std::vector<std::string> collected;
    for (std::string_view key : {plural, singular}) {
        const MCPJSON* value = member(args, key);
        if (!value)
            continue;
        const MCPError wrong = MCPError::invalidParams(std::string(action) + ": " + std::string(key) +
                                                       " ต้องเป็น id หรือรายการ id (ข้อความ) · " + std::string(key) +
                                                       " must be an id or a list of ids");
        if (value->isString()) {
            collected.push_back(value->asString());
            continue;
        }
        if (!value->isArray())
            return wrong;
        for (const MCPJSON& element : value->asArray()) {
            if (!element.isString())
                return wrong;
            collected.push_back(element.asString());
        }
    }
    std::vector<std::string> ids;
    for (const std::string& raw : collected) {
        const std::string id(trimmed(raw, " \t\n\r\v\f"));
        if (id.empty() || std::find(ids.begin(), ids.end(), id) != ids.end())
            continue;
        ids.push_back(id);
    }
    return ids;
}

MCPOutcome<bool> requiredBool(const Args& args, std::string_view key, std::string_view action) {
    const MCPJSON* value = member(args, key);
    if (!value)
        return missing(key, action, "true หรือ false");
    if (!value->isBool())
        return MCPError::invalidParams(std::string(action) + ": " + std::string(key) + " ต้องเป็น true หรือ false · " +
                                       std::string(key) + " must be true or false");
    return value->asBool();
}

MCPOutcome<std::optional<std::filesystem::path>> absolutePath(const Args& args, std::string_view key,
                                                              const std::filesystem::path& home) {
    MCPOutcome<std::optional<std::string>> text = optionalString(args, key);
    if (!text.ok())
        return text.protocolError();
    if (!text.value())
        return std::optional<std::filesystem::path>();
    const std::string given(trimmed(*text.value(), " \t"));
    if (given.empty())
        return std::optional<std::filesystem::path>();
    std::string expanded = given;
    if (expanded == "~" || expanded.starts_with("~/"))
        expanded = home.string() + expanded.substr(1);
    if (!expanded.starts_with("/"))
        return MCPError::invalidParams(std::string(key) + " ต้องเป็น path เต็มของไฟล์บนเครื่องนี้ (" + given + ")");
    return std::optional<std::filesystem::path>(expanded);
}

std::variant<std::filesystem::path, std::string> exportDestination(const std::filesystem::path& file,
                                                                   bool overwrite, std::string_view suffix) {
    std::filesystem::path path = file;
    const std::string name = path.filename().string();
    if (!lower(name).ends_with(lower(suffix)))
        path.replace_filename(name + std::string(suffix));
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "ไม่มีโฟลเดอร์ " + folder.string();
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !overwrite)
        return "มีไฟล์ " + path.string() + " อยู่แล้ว — ส่ง overwrite: true ถ้าจะเขียนทับ · file exists; pass overwrite: true";
    return path;
}

} // namespace rediv::MCPToolArgs
