#include "mcp/mcp_resume.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "base/base64.h"
#include "mcp/mcp_log.h"

namespace rediv {
namespace {

std::optional<std::int64_t> wholeMember(const MCPJSON& value, std::string_view key) {
    const MCPJSON* member = value.find(key);
    return member ? MCPJSONOps::intValue(*member) : std::nullopt;
}

std::optional<std::string> optionalString(const MCPJSON& value, std::string_view key, bool& bad) {
    const MCPJSON* member = value.find(key);
    if (!member)
        return std::nullopt;
    if (!member->isString()) {
        bad = true;
        return std::nullopt;
    }
    return member->asString();
}

} // namespace

std::optional<ExecutableIdentity> ExecutableIdentity::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    ExecutableIdentity identity;
    identity.device = static_cast<std::int64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    identity.mtimeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

std::string ExecutableIdentity::description() const {
    std::time_t seconds = static_cast<std::time_t>(mtimeNs / 1000000000);
    if (mtimeNs < 0 && mtimeNs % 1000000000 != 0)
        --seconds;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return "inode " + std::to_string(inode) + " · " + std::to_string(size) + " bytes · mtime " + stamp;
}

MCPJSON ExecutableIdentity::json() const {
    MCPJSON out = MCPJSON::object();
    out["device"] = device;
    out["inode"] = inode;
    out["size"] = size;
    out["mtimeNs"] = mtimeNs;
    return out;
}

std::optional<ExecutableIdentity> ExecutableIdentity::fromJSON(const MCPJSON& value) {
    auto device = wholeMember(value, "device");
    auto inode = wholeMember(value, "inode");
    auto size = wholeMember(value, "size");
    auto mtime = wholeMember(value, "mtimeNs");
    if (!device || !inode || *inode < 0 || !size || !mtime)
        return std::nullopt;
    return ExecutableIdentity{*device, static_cast<std::uint64_t>(*inode), *size, *mtime};
}

std::optional<MCPResumeState> MCPResumeState::take() {
    const char* raw = std::getenv(envKey);
    if (!raw)
        return std::nullopt;
    const std::string text = raw;
    ::unsetenv(envKey);
    std::optional<MCPResumeState> state = decode(text);
    if (!state)
        MCPLog::error(std::string(envKey) + " present but unreadable — starting a fresh session");
    return state;
}

std::optional<std::string> MCPResumeState::encoded() const {
    MCPJSON out = MCPJSON::object();
    out["negotiated"] = negotiated;
    out["initialized"] = initialized;
    out["protocolVersion"] = protocolVersion;
    if (clientName)
        out["clientName"] = *clientName;
    if (clientVersion)
        out["clientVersion"] = *clientVersion;
    if (clientCapabilities)
        out["clientCapabilities"] = *clientCapabilities;
    out["fromVersion"] = fromVersion;
    if (identity)
        out["identity"] = identity->json();
    MCPJSON times = MCPJSON::array();
    for (double t : reexecTimes)
        times.push(t);
    out["reexecTimes"] = std::move(times);
    out["pending"] = pending;
    Result<std::string> text = writeJSON(out);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

std::optional<MCPResumeState> MCPResumeState::decode(std::string_view text) {
    Result<MCPJSON> parsed = MCPJSONOps::parse(text);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const MCPJSON& value = *parsed;
    const MCPJSON* negotiated = value.find("negotiated");
    const MCPJSON* initialized = value.find("initialized");
    const std::string* protocol = MCPJSONOps::stringMember(value, "protocolVersion");
    const std::string* from = MCPJSONOps::stringMember(value, "fromVersion");
    const std::string* pending = MCPJSONOps::stringMember(value, "pending");
    const MCPJSON* times = value.find("reexecTimes");
    if (!negotiated || !negotiated->isBool() || !initialized || !initialized->isBool() || !protocol || !from ||
        !pending || !times || !times->isArray())
        return std::nullopt;
    MCPResumeState state;
    state.negotiated = negotiated->asBool();
    state.initialized = initialized->asBool();
    state.protocolVersion = *protocol;
    state.fromVersion = *from;
    state.pending = *pending;
    for (const MCPJSON& t : times->asArray()) {
        if (!t.isNumber())
            return std::nullopt;
        state.reexecTimes.push_back(t.asNumber());
    }
    bool bad = false;
    state.clientName = optionalString(value, "clientName", bad);
    state.clientVersion = optionalString(value, "clientVersion", bad);
    if (bad)
        return std::nullopt;
    if (const MCPJSON* capabilities = value.find("clientCapabilities"))
        state.clientCapabilities = *capabilities;
    if (const MCPJSON* identity = value.find("identity")) {
        state.identity = ExecutableIdentity::fromJSON(*identity);
        if (!state.identity)
            return std::nullopt;
    }
    return state;
}

std::string MCPResumeState::pendingData() const { return Base64::decode(pending).value_or(std::string()); }

MCPSelfUpdate* MCPSelfUpdate::live() { return nullptr; }

std::string MCPSelfUpdate::swap() const {
    return "ไม่รองรับบน Linux — ไม่เรียกโปรแกรมใหม่แทนตัวเอง · self-update re-exec is disabled";
}

} // namespace rediv
