#include "mcp/mcp_protocol.h"

namespace rediv {

MCPError MCPError::methodNotFound(std::string_view method) {
    return {-32601, "Method not found: " + std::string(method), std::nullopt};
}

MCPError MCPError::invalidParams(std::string message) { return {-32602, std::move(message), std::nullopt}; }

MCPError MCPError::invalidRequest(std::string message) { return {-32600, std::move(message), std::nullopt}; }

MCPError MCPError::parseError() { return {-32700, "Parse error", std::nullopt}; }

MCPError MCPError::internalError(std::string_view failure) {
    return {-32603, "Internal error: " + std::string(failure), std::nullopt};
}

std::variant<JSONRPCMessage, MCPError> JSONRPCMessage::decode(const MCPJSON& value) {
    if (!value.isObject())
        return MCPError::invalidRequest("Invalid Request: not an object");
    const MCPJSON* jsonrpc = value.find("jsonrpc");
    if (!jsonrpc || !jsonrpc->isString() || jsonrpc->asString() != "2.0")
        return MCPError::invalidRequest("Invalid Request: jsonrpc must be \"2.0\"");
    JSONRPCMessage message;
    if (const MCPJSON* id = value.find("id")) {
        if (!id->isNumber() && !id->isString())
            return MCPError::invalidRequest("Invalid Request: id must be a string or number");
        message.id = *id;
    }
    const MCPJSON* method = value.find("method");
    if (!method || !method->isString())
        return MCPError::invalidRequest("Invalid Request: missing method");
    message.method = method->asString();
    if (const MCPJSON* params = value.find("params")) {
        if (!params->isObject() && !params->isArray())
            return MCPError::invalidParams("params must be an object");
        message.params = *params;
    }
    return message;
}

MCPJSON JSONRPCMessage::response(const MCPJSON& id, MCPJSON result) {
    MCPJSON reply = MCPJSON::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["result"] = std::move(result);
    return reply;
}

MCPJSON JSONRPCMessage::errorResponse(const std::optional<MCPJSON>& id, const MCPError& error) {
    MCPJSON body = MCPJSON::object();
    body["code"] = error.code;
    body["message"] = error.message;
    if (error.data)
        body["data"] = *error.data;
    MCPJSON reply = MCPJSON::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = id ? *id : MCPJSON();
    reply["error"] = std::move(body);
    return reply;
}

MCPJSON MCPTool::json(std::string_view version) const {
    MCPJSON annotations = MCPJSON::object();
    annotations["title"] = title;
    annotations["readOnlyHint"] = readOnly;
    annotations["destructiveHint"] = destructive;
    annotations["idempotentHint"] = readOnly;
    annotations["openWorldHint"] = false;
    MCPJSON out = MCPJSON::object();
    out["name"] = name;
    out["description"] = description;
    out["inputSchema"] = inputSchema;
    out["annotations"] = std::move(annotations);
    if (MCPJSONOps::isAtLeast20250618(version))
        out["title"] = title;
    return out;
}

MCPToolResult::Content MCPToolResult::Content::makeText(std::string text) {
    Content item;
    item.kind = Kind::Text;
    item.text = std::move(text);
    return item;
}

MCPToolResult::Content MCPToolResult::Content::makeLink(std::string uri, std::string name,
                                                         std::optional<std::string> mimeType) {
    Content item;
    item.kind = Kind::ResourceLink;
    item.uri = std::move(uri);
    item.name = std::move(name);
    item.mimeType = std::move(mimeType);
    return item;
}

MCPToolResult::Content MCPToolResult::Content::makeImage(std::string base64, std::string mimeType) {
    Content item;
    item.kind = Kind::Image;
    item.base64 = std::move(base64);
    item.mimeType = std::move(mimeType);
    return item;
}

namespace {

MCPJSON contentJSON(const MCPToolResult::Content& item, bool newer) {
    using Kind = MCPToolResult::Content::Kind;
    MCPJSON out = MCPJSON::object();
    switch (item.kind) {
    case Kind::Text:
        out["type"] = "text";
        out["text"] = item.text;
        break;
    case Kind::ResourceLink:
        if (!newer) {
            out["type"] = "text";
            out["text"] = item.name + ": " + item.uri;
            break;
        }
        out["type"] = "resource_link";
        out["uri"] = item.uri;
        out["name"] = item.name;
        if (item.mimeType)
            out["mimeType"] = *item.mimeType;
        break;
    case Kind::Image:
        out["type"] = "image";
        out["data"] = item.base64;
        out["mimeType"] = item.mimeType.value_or("");
        break;
    }
    return out;
}

} // namespace

MCPJSON MCPToolResult::json(std::string_view version) const {
    const bool newer = MCPJSONOps::isAtLeast20250618(version);
    MCPJSON items = MCPJSON::array();
    for (const Content& item : content)
        items.push(contentJSON(item, newer));
    MCPJSON out = MCPJSON::object();
    out["content"] = std::move(items);
    out["isError"] = isError;
    if (newer && structuredContent && structuredContent->isObject())
        out["structuredContent"] = *structuredContent;
    return out;
}

MCPToolResult MCPToolResult::fromJSON(const MCPJSON& value) {
    MCPToolResult result;
    result.content.push_back(Content::makeText(MCPJSONOps::pretty(value)));
    result.structuredContent = value;
    return result;
}

MCPToolResult MCPToolResult::text(std::string text) {
    MCPToolResult result;
    result.content.push_back(Content::makeText(std::move(text)));
    return result;
}

MCPToolResult MCPToolResult::failure(std::string message) {
    MCPToolResult result = text(std::move(message));
    result.isError = true;
    return result;
}

} // namespace rediv
