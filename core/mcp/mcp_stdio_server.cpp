#include "mcp/mcp_stdio_server.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <poll.h>
#include <unistd.h>

#include "base/utf8_repair.h"
#include "mcp/mcp_log.h"
#include "platform/file_util.h"
#include "mcp/mcp_resume.h"

namespace rediv {
namespace {

constexpr std::size_t kLogEcho = 200;
constexpr std::size_t kReadChunk = 1 << 16;

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

bool isSupportedVersion(std::string_view version) {
    return version == kMCPVersionLatest || version == kMCPVersionPrevious;
}

void sendTo(MCPStdioServer::Shared& shared, const MCPJSON& value) {
    std::string line = MCPJSONOps::line(value);
    line += '\n';
    std::lock_guard guard(shared.writeLock);
    // A closed or failing output loses the line, said in the log; the server
    // keeps reading so that the end of input still ends it in order.
    if (shared.alive && !writeAllBytes(shared.outputFD, line))
        MCPLog::error("write to stdout failed (" + std::string(std::strerror(errno)) + ") — reply lost");
}

std::string errorLogText(const std::string& method, const MCPError& error) {
    return method + " → error " + std::to_string(error.code) + ": " + error.message;
}

} // namespace

void MCPCallContext::progress(double value, std::optional<double> total, std::optional<std::string> message) const {
    if (!progressToken)
        return;
    MCPJSON params = MCPJSON::object();
    params["progressToken"] = *progressToken;
    params["progress"] = value;
    if (total)
        params["total"] = *total;
    if (message)
        params["message"] = *message;
    MCPJSON note = MCPJSON::object();
    note["jsonrpc"] = "2.0";
    note["method"] = "notifications/progress";
    note["params"] = std::move(params);
    notify(note);
}

MCPStdioServer::MCPStdioServer(const MCPProvider& provider, std::string name, std::string version, int outputFD)
    : m_provider(provider), m_serverName(std::move(name)), m_serverVersion(std::move(version)),
      m_protocolVersion(kMCPVersionLatest), m_shared(std::make_shared<Shared>()),
      m_work(std::make_unique<MCPWorkQueue>("rediv.mcp.reqs")) {
    m_shared->outputFD = outputFD;
}

MCPStdioServer::~MCPStdioServer() {
    m_work.reset(); // finishes queued lines before the session fields go
    std::lock_guard guard(m_shared->writeLock);
    m_shared->alive = false;
}

void MCPStdioServer::resume(const MCPResumeState& state) {
    m_protocolVersion =
        isSupportedVersion(state.protocolVersion) ? state.protocolVersion : std::string(kMCPVersionLatest);
    m_negotiated = state.negotiated;
    m_initialized = state.initialized;
    m_clientName = state.clientName;
    m_clientVersion = state.clientVersion;
    m_clientCapabilities = state.clientCapabilities;
    m_carried = state.pendingData();
    MCPLog::info("resumed after binary update (" + state.fromVersion + " → " + m_serverVersion + ") · client " +
                 m_clientName.value_or("?") + " · protocol " + m_protocolVersion + " · " +
                 std::to_string(state.reexecTimes.size()) + " re-exec(s) · " + std::to_string(m_carried.size()) +
                 " unread bytes");
    if (m_initialized) {
        MCPJSON note = MCPJSON::object();
        note["jsonrpc"] = "2.0";
        note["method"] = "notifications/tools/list_changed";
        send(note);
    }
}

void MCPStdioServer::send(const MCPJSON& value) { sendTo(*m_shared, value); }

void MCPStdioServer::run(int inputFD) {
    MCPLog::info("ready (pid " + std::to_string(::getpid()) + ")");
    // The buffer holds unframed bytes from `start`; `scan` is where the search
    // for the next line feed resumes, so a line of any length is read in time
    // linear in its length.
    std::string buffer = std::move(m_carried);
    m_carried.clear();
    std::size_t start = 0;
    std::size_t scan = 0;
    const auto frameLines = [&] {
        for (;;) {
            const std::size_t lf = buffer.find('\n', std::max(start, scan));
            if (lf == std::string::npos) {
                scan = buffer.size();
                break;
            }
            std::size_t end = lf;
            if (end > start && buffer[end - 1] == '\r')
                --end;
            dispatchLine(repairUTF8(std::string_view(buffer).substr(start, end - start)));
            start = lf + 1;
            scan = start;
        }
        // Drop consumed bytes once they are the larger part of the buffer.
        if (start > 0 && start * 2 >= buffer.size()) {
            buffer.erase(0, start);
            scan -= start;
            start = 0;
        }
    };
    frameLines();
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(inputFD, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // An input left non-blocking by the parent: wait for bytes.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForDescriptor(inputFD, POLLIN))
            continue;
        // A read error is treated like the end of input.
        if (n <= 0)
            break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        frameLines();
    }
    if (start < buffer.size())
        dispatchLine(repairUTF8(std::string_view(buffer).substr(start)));
    m_work->drain();
    MCPLog::info("stdin closed — exiting");
}

void MCPStdioServer::dispatchLine(const std::string& line) {
    std::string_view text = line;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (isBlank(text))
        return;
    noteCancellation(line);
    m_work->submit([this, line] {
        if (std::optional<MCPJSON> reply = handleLine(line))
            send(*reply);
    });
}

void MCPStdioServer::noteCancellation(const std::string& line) {
    if (line.find("notifications/cancelled") == std::string::npos)
        return;
    Result<MCPJSON> value = MCPJSONOps::parse(line);
    if (!value)
        return;
    const std::string* method = MCPJSONOps::stringMember(*value, "method");
    const MCPJSON* params = value->find("params");
    const MCPJSON* requestId = params ? params->find("requestId") : nullptr;
    if (!method || *method != "notifications/cancelled" || !requestId)
        return;
    std::lock_guard guard(m_shared->cancelLock);
    m_shared->cancelled.insert(MCPJSONOps::line(*requestId));
}

std::optional<MCPJSON> MCPStdioServer::handleLine(const std::string& line) {
    Result<MCPJSON> value = MCPJSONOps::parse(line);
    if (!value) {
        MCPLog::error("parse error: " + firstCodePoints(line, kLogEcho));
        return JSONRPCMessage::errorResponse(std::nullopt, MCPError::parseError());
    }
    if (!value->isArray())
        return handleMessage(*value);
    if (value->asArray().empty())
        return JSONRPCMessage::errorResponse(std::nullopt, MCPError::invalidRequest("Invalid Request: empty batch"));
    MCPJSON replies = MCPJSON::array();
    for (const MCPJSON& element : value->asArray()) {
        if (std::optional<MCPJSON> reply = handleMessage(element))
            replies.push(std::move(*reply));
    }
    if (replies.asArray().empty())
        return std::nullopt;
    return replies;
}

std::optional<MCPJSON> MCPStdioServer::handleMessage(const MCPJSON& value) {
    auto decoded = JSONRPCMessage::decode(value);
    if (auto* error = std::get_if<MCPError>(&decoded)) {
        const MCPJSON* rawID = value.find("id");
        std::optional<MCPJSON> id = rawID ? std::optional<MCPJSON>(*rawID) : std::nullopt;
        const bool looksLikeReply = !value.find("method") && (value.find("result") || value.find("error"));
        if (looksLikeReply)
            return std::nullopt;
        return JSONRPCMessage::errorResponse(id, *error);
    }
    const JSONRPCMessage& message = std::get<JSONRPCMessage>(decoded);
    if (!message.id) {
        if (message.method == "notifications/initialized") {
            m_initialized = true;
            MCPLog::info("client initialized");
        } else if (message.method == "notifications/cancelled") {
            MCPLog::info("cancel requested");
        } else {
            MCPLog::info("ignored notification " + message.method);
        }
        return std::nullopt;
    }
    static const MCPJSON::Object kNoParams;
    const MCPJSON::Object& params =
        message.params && message.params->isObject() ? message.params->asObject() : kNoParams;
    MCPOutcome<MCPJSON> result = [&]() -> MCPOutcome<MCPJSON> {
        // The one catch-all of the request path: no request can end the server.
        try {
            return dispatch(message.method, params, *message.id);
        } catch (const std::exception& e) {
            return Error::internal(e.what());
        }
    }();
    if (result.ok())
        return JSONRPCMessage::response(*message.id, std::move(result.value()));
    if (result.isProtocolError()) {
        MCPLog::info(errorLogText(message.method, result.protocolError()));
        return JSONRPCMessage::errorResponse(message.id, result.protocolError());
    }
    MCPLog::error(message.method + " threw: " + result.failure().message);
    return JSONRPCMessage::errorResponse(message.id, MCPError::internalError(result.failure().message));
}

MCPOutcome<MCPJSON> MCPStdioServer::dispatch(const std::string& method, const MCPJSON::Object& params,
                                             const MCPJSON& id) {
    if (method == "initialize")
        return initialize(params);
    if (method == "ping")
        return MCPJSON::object();
    if (method == "tools/list") {
        const std::vector<MCPTool> tools = m_provider.tools();
        MCPLog::info("tools/list → " + std::to_string(tools.size()) + " tools");
        MCPJSON list = MCPJSON::array();
        for (const MCPTool& tool : tools)
            list.push(tool.json(m_protocolVersion));
        MCPJSON result = MCPJSON::object();
        result["tools"] = std::move(list);
        return result;
    }
    if (method == "tools/call")
        return callTool(params, id);
    if (method == "resources/list") {
        MCPJSON list = MCPJSON::array();
        for (const MCPResource& resource : m_provider.resources()) {
            MCPJSON entry = MCPJSON::object();
            entry["uri"] = resource.uri;
            entry["name"] = resource.name;
            entry["description"] = resource.description;
            entry["mimeType"] = resource.mimeType;
            list.push(std::move(entry));
        }
        MCPJSON result = MCPJSON::object();
        result["resources"] = std::move(list);
        return result;
    }
    if (method == "resources/templates/list") {
        MCPJSON list = MCPJSON::array();
        for (MCPJSON& entry : m_provider.resourceTemplates())
            list.push(std::move(entry));
        MCPJSON result = MCPJSON::object();
        result["resourceTemplates"] = std::move(list);
        return result;
    }
    if (method == "resources/read")
        return readResource(params);
    return MCPError::methodNotFound(method);
}

MCPJSON MCPStdioServer::initialize(const MCPJSON::Object& params) {
    auto member = [&](std::string_view key) -> const MCPJSON* {
        auto it = params.find(key);
        return it == params.end() ? nullptr : &it->second;
    };
    const MCPJSON* asked = member("protocolVersion");
    const std::string* askedText = asked && asked->isString() ? &asked->asString() : nullptr;
    m_protocolVersion =
        askedText && isSupportedVersion(*askedText) ? *askedText : std::string(kMCPVersionLatest);
    m_negotiated = true;
    m_clientName.reset();
    m_clientVersion.reset();
    if (const MCPJSON* info = member("clientInfo")) {
        if (const std::string* name = MCPJSONOps::stringMember(*info, "name"))
            m_clientName = *name;
        if (const std::string* version = MCPJSONOps::stringMember(*info, "version"))
            m_clientVersion = *version;
    }
    const MCPJSON* capabilities = member("capabilities");
    m_clientCapabilities = capabilities ? std::optional<MCPJSON>(*capabilities) : std::nullopt;
    MCPLog::info("initialize from " + m_clientName.value_or("?") + ", asked " + (askedText ? *askedText : "-") +
                 ", speaking " + m_protocolVersion);

    MCPJSON tools = MCPJSON::object();
    tools["listChanged"] = true;
    MCPJSON resources = MCPJSON::object();
    resources["subscribe"] = false;
    resources["listChanged"] = false;
    MCPJSON capabilitiesOut = MCPJSON::object();
    capabilitiesOut["tools"] = std::move(tools);
    capabilitiesOut["resources"] = std::move(resources);
    MCPJSON serverInfo = MCPJSON::object();
    serverInfo["name"] = m_serverName;
    serverInfo["version"] = m_serverVersion;
    if (MCPJSONOps::isAtLeast20250618(m_protocolVersion))
        serverInfo["title"] = "Dizezov";
    MCPJSON result = MCPJSON::object();
    result["protocolVersion"] = m_protocolVersion;
    result["capabilities"] = std::move(capabilitiesOut);
    result["serverInfo"] = std::move(serverInfo);
    result["instructions"] = m_provider.instructions();
    return result;
}

MCPOutcome<MCPJSON> MCPStdioServer::callTool(const MCPJSON::Object& params, const MCPJSON& id) {
    auto nameIt = params.find("name");
    if (nameIt == params.end() || !nameIt->second.isString())
        return MCPError::invalidParams("tools/call needs \"name\"");
    const std::string& name = nameIt->second.asString();
    MCPJSON::Object arguments;
    if (auto it = params.find("arguments"); it != params.end() && !it->second.isNull()) {
        if (!it->second.isObject())
            return MCPError::invalidParams("\"arguments\" must be an object");
        arguments = it->second.asObject();
    }
    bool listed = false;
    for (const MCPTool& tool : m_provider.tools())
        listed = listed || tool.name == name;
    if (!listed)
        return MCPError::invalidParams("Unknown tool: " + name);
    MCPLog::info("tools/call " + name + " " + firstCodePoints(MCPJSONOps::line(MCPJSON(arguments)), kLogEcho));

    MCPCallContext context;
    if (auto it = params.find("_meta"); it != params.end()) {
        if (const MCPJSON* token = it->second.find("progressToken"))
            context.progressToken = *token;
    }
    std::weak_ptr<Shared> weak = m_shared;
    context.notify = [weak](const MCPJSON& value) {
        if (std::shared_ptr<Shared> shared = weak.lock())
            sendTo(*shared, value);
    };
    context.isCancelled = [weak, key = MCPJSONOps::line(id)] {
        std::shared_ptr<Shared> shared = weak.lock();
        if (!shared)
            return false;
        std::lock_guard guard(shared->cancelLock);
        return shared->cancelled.count(key) > 0;
    };
    MCPOutcome<MCPToolResult> outcome = m_provider.call(name, arguments, context);
    if (outcome.ok())
        return outcome.value().json(m_protocolVersion);
    if (outcome.isProtocolError())
        return outcome.protocolError();
    return outcome.failure();
}

MCPOutcome<MCPJSON> MCPStdioServer::readResource(const MCPJSON::Object& params) {
    auto uriIt = params.find("uri");
    if (uriIt == params.end() || !uriIt->second.isString())
        return MCPError::invalidParams("resources/read needs \"uri\"");
    const std::string& uri = uriIt->second.asString();
    std::optional<std::pair<std::string, std::string>> content = m_provider.readResource(uri);
    if (!content) {
        MCPJSON data = MCPJSON::object();
        data["uri"] = uri;
        return MCPError{-32002, "Resource not found", std::move(data)};
    }
    MCPJSON item = MCPJSON::object();
    item["uri"] = uri;
    item["mimeType"] = content->first;
    item["text"] = content->second;
    MCPJSON contents = MCPJSON::array();
    contents.push(std::move(item));
    MCPJSON result = MCPJSON::object();
    result["contents"] = std::move(contents);
    return result;
}

} // namespace rediv
