#include "mcp/rediv_live_client.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/file_util.h"
#include "base/utf8_repair.h"

namespace rediv {
namespace {

using LiveError = RedivLiveClient::LiveError;

LiveError connectError(std::string detail) { return {LiveError::Kind::connect, std::move(detail), {}}; }
LiveError ioError(std::string detail) { return {LiveError::Kind::io, std::move(detail), {}}; }

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::string errnoText(int errnum) { return std::strerror(errnum); }

// Whole milliseconds of one wait: at least 1, never unbounded.
int waitMilliseconds(double timeout) {
    const double ms = std::round(timeout * 1000);
    if (!(ms >= 1))
        return 1;
    return ms > 2147483646 ? 2147483646 : static_cast<int>(ms);
}

std::string timeoutText(double timeout) {
    const double whole = std::isfinite(timeout) ? std::trunc(timeout) : 0;
    return "Dizezov ไม่ตอบภายใน " + std::to_string(static_cast<long long>(whole)) + " วินาที";
}

// Waits for `events` on the socket; false on a time-out.
bool waitFor(int fd, short events, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true; // the next call reports the failure
    }
}

std::optional<LiveError> connectTo(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return connectError(path + ": socket path too long or empty");
    std::memcpy(address.sun_path, path.data(), path.size());
    const auto attempt = [&] {
        int rc;
        do {
            rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (rc != 0 && errno == EINTR);
        return rc == 0 ? 0 : errno;
    };
    int failure = attempt();
    // A full backlog is the busy door: wait for it once, then try again.
    if (failure == EAGAIN) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        waitFor(fd, POLLOUT, 1800);
        failure = attempt();
    }
    if (failure != 0 && failure != EISCONN)
        return connectError(path + ": " + errnoText(failure));
    // The request carries the app's token: only a socket served by our own
    // user may receive it.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return connectError(path + ": " + errnoText(errno));
    if (peer.uid != ::geteuid())
        return connectError(path + ": ผู้ใช้อื่นเป็นเจ้าของช่องนี้ · the socket belongs to another user");
    return std::nullopt;
}

} // namespace

std::string RedivLiveClient::LiveError::description() const {
    switch (kind) {
    case Kind::connect:
        return "ต่อ Dizezov ไม่ได้: " + detail;
    case Kind::io:
        return "คุยกับ Dizezov ไม่สำเร็จ: " + detail;
    case Kind::remote:
        return remote.message;
    case Kind::notRunning:
        return "Dizezov ไม่ได้เปิดอยู่";
    }
    return detail;
}

std::string RedivLiveClient::requestLine(std::string_view method, const MCPJSON::Object& params,
                                         const std::optional<std::string>& token) {
    MCPJSON request = MCPJSON::object();
    request["jsonrpc"] = "2.0";
    request["id"] = 1;
    request["method"] = std::string(method);
    request["params"] = MCPJSON(params);
    if (token && !token->empty())
        request["token"] = *token;
    Result<std::string> line = writeJSON(request);
    if (!line || repairUTF8(*line) != *line)
        return "null";
    return std::move(*line);
}

std::optional<std::string> RedivLiveClient::firstLine(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos)
        return std::nullopt;
    return repairUTF8(bytes.substr(0, lf));
}

std::variant<std::string, RedivLiveClient::LiveError>
RedivLiveClient::socketExchange(const std::string& socket, std::string_view payload, double timeout) {
    Socket connection;
    if (connection.fd() < 0)
        return connectError("socket: " + errnoText(errno));
    if (std::optional<LiveError> failure = connectTo(connection.fd(), socket))
        return *failure;
    const int ms = waitMilliseconds(timeout);
    while (!payload.empty()) {
        if (!waitFor(connection.fd(), POLLOUT, ms))
            return ioError(timeoutText(timeout));
        const ssize_t n = ::send(connection.fd(), payload.data(), payload.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return ioError(errno == EPIPE ? "Dizezov ปิดการเชื่อมต่อ" : "write: " + errnoText(errno));
        if (n == 0)
            return ioError("write: 0 bytes");
        payload.remove_prefix(static_cast<std::size_t>(n));
    }
    std::string reply;
    char chunk[65536];
    while (reply.find('\n') == std::string::npos) {
        if (!waitFor(connection.fd(), POLLIN, ms))
            return ioError(timeoutText(timeout));
        const ssize_t n = ::recv(connection.fd(), chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return ioError(errno == ECONNRESET ? "Dizezov ปิดการเชื่อมต่อ" : "read: " + errnoText(errno));
        if (n == 0)
            return ioError("Dizezov ปิดการเชื่อมต่อ");
        reply.append(chunk, static_cast<std::size_t>(n));
    }
    return firstLine(reply).value_or(std::string());
}

std::variant<MCPJSON, RedivLiveClient::LiveError, std::string> RedivLiveClient::parseReply(std::string_view line) {
    Result<MCPJSON> value = parseJSON(line);
    if (!value)
        return value.error().message;
    if (const MCPJSON* error = value->find("error")) {
        MCPError remote{-32603, "error", std::nullopt};
        if (const MCPJSON* code = error->find("code"); code && code->isNumber()) {
            const double number = code->asNumber();
            if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18)
                remote.code = static_cast<std::int64_t>(number);
        }
        if (const MCPJSON* message = error->find("message"); message && message->isString())
            remote.message = message->asString();
        if (const MCPJSON* data = error->find("data"))
            remote.data = *data;
        return LiveError{LiveError::Kind::remote, {}, std::move(remote)};
    }
    const MCPJSON* result = value->find("result");
    return result ? *result : MCPJSON();
}

std::string_view rawValue(RedivLiveProbe::AppState state) {
    switch (state) {
    case RedivLiveProbe::AppState::running:
        return "running";
    case RedivLiveProbe::AppState::notRunning:
        return "not_running";
    case RedivLiveProbe::AppState::stale:
        return "stale_live_json";
    case RedivLiveProbe::AppState::unresponsive:
        return "unresponsive";
    }
    return "not_running";
}

namespace {

std::optional<RedivLiveEndpoint::Info> readInfo(const std::filesystem::path& runDir) {
    Result<std::string> bytes = readFileBytes(runDir / "live.json");
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> value = parseJSON(*bytes);
    if (!value)
        return std::nullopt;
    Result<RedivLiveEndpoint::Info> info = RedivLiveEndpoint::Info::fromJSON(*value);
    return info ? std::optional(std::move(*info)) : std::nullopt;
}

// One "live.status" exchange: the reply's result, or the failure (its kind
// tells a connect failure; other failures carry their text).
std::variant<MCPJSON, LiveError, std::string> askStatus(const RedivLiveEndpoint::Info& info, double timeout) {
    const std::string line = RedivLiveClient::requestLine("live.status", {}, info.token) + "\n";
    auto exchanged = RedivLiveClient::socketExchange(info.socket, line, timeout);
    if (auto* failure = std::get_if<LiveError>(&exchanged))
        return *failure;
    return RedivLiveClient::parseReply(std::get<std::string>(exchanged));
}

} // namespace

RedivLiveProbe RedivLiveProbe::probe(const std::filesystem::path& runDir, double timeout) {
    RedivLiveProbe probe;
    std::optional<RedivLiveEndpoint::Info> first = readInfo(runDir);
    if (!first)
        return probe;
    probe.info = first;
    if (!RedivLiveEndpoint::isAlive(first->pid)) {
        probe.state = AppState::stale;
        return probe;
    }
    RedivLiveEndpoint::Info info = *first;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto answer = askStatus(info, timeout);
        if (auto* result = std::get_if<MCPJSON>(&answer)) {
            probe.state = AppState::running;
            probe.info = info;
            probe.client = RedivLiveClient{info, runDir};
            if (const std::string* open = MCPJSONOps::stringMember(*result, "openProjectID"))
                probe.openProjectID = *open;
            return probe;
        }
        auto* failure = std::get_if<LiveError>(&answer);
        const std::string text = failure ? failure->description() : std::get<std::string>(answer);
        const bool connectFailed = failure && failure->kind == LiveError::Kind::connect;
        if (connectFailed && attempt == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (std::optional<RedivLiveEndpoint::Info> again = readInfo(runDir))
                info = *again;
            probe.error = text;
            continue;
        }
        probe.state = AppState::unresponsive;
        probe.error = text;
        return probe;
    }
    probe.state = AppState::unresponsive;
    return probe;
}

MCPJSON RedivLiveProbe::json() const {
    const bool running = state == AppState::running;
    MCPJSON out = MCPJSON::object();
    out["appRunning"] = running;
    out["appState"] = std::string(rawValue(state));
    out["liveReachable"] = running;
    const std::string pid = info ? std::to_string(info->pid) : std::string();
    if (info)
        out["appPid"] = info->pid;
    if (openProjectID)
        out["appOpenProject"] = *openProjectID;
    switch (state) {
    case AppState::running:
        out["appNote"] = openProjectID ? "Dizezov เปิดโปรเจกต์ " + *openProjectID +
                                             " อยู่ — การเขียนโปรเจกต์นี้ส่งให้แอป (ข้อเสนอ/undo) · writes to that project go through the app"
                                       : std::string("Dizezov เปิดอยู่ ยังไม่ได้เปิดโปรเจกต์ — การเขียนทุกโปรเจกต์เป็นแบบ headless · app running, no project open: writes go headless");
        break;
    case AppState::notRunning:
        out["appNote"] = "Dizezov ไม่ได้เปิด — การเขียนแก้ project.json ตรง (มีสำเนา .bak) · app not running: writes go headless";
        break;
    case AppState::stale:
        out["appNote"] = "live.json ค้างจากแอปที่ปิดไปแล้ว (pid " + pid +
                         " ไม่มีแล้ว) — ถือว่าแอปไม่ได้เปิด · a leftover live.json from an app that is gone";
        break;
    case AppState::unresponsive:
        out["appNote"] = "มีโปรเซส pid " + pid + " แต่ช่อง live ไม่ตอบ (" + error.value_or("") +
                         ") — แอปอาจกำลังยุ่งหรือค้าง; โปรเจกต์ที่แอปเปิดอยู่จะไม่ถูกเขียนทับ · process exists but the socket did not answer; a project the app holds is never written underneath it";
        break;
    }
    return out;
}

} // namespace rediv
