#include "runtime/live_endpoint.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "base/content_hash.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/process_liveness.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> optionalString(const JSONValue& object, std::string_view key, bool& wrongType) {
    const JSONValue* member = object.find(key);
    if (!member || member->isNull())
        return std::nullopt;
    if (!member->isString()) {
        wrongType = true;
        return std::nullopt;
    }
    return member->asString();
}

} // namespace

Result<RedivLiveEndpoint::Info> RedivLiveEndpoint::Info::fromJSON(const JSONValue& value) {
    if (!value.isObject())
        return Error::invalidInput("live.json: not an object");
    const JSONValue* pid = value.find("pid");
    const JSONValue* version = value.find("version");
    const JSONValue* socket = value.find("socket");
    if (!pid || !pid->isNumber() || !version || !version->isString() || !socket || !socket->isString())
        return Error::invalidInput("live.json: missing or wrong pid, version or socket");
    const double number = pid->asNumber();
    if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return Error::invalidInput("live.json: pid is not a 32-bit integer");
    Info info;
    info.pid = static_cast<int>(number);
    info.version = version->asString();
    info.socket = socket->asString();
    bool wrongType = false;
    info.openProjectID = optionalString(value, "openProjectID", wrongType);
    info.token = optionalString(value, "token", wrongType);
    if (wrongType)
        return Error::invalidInput("live.json: openProjectID or token is not a string");
    return info;
}

JSONValue RedivLiveEndpoint::Info::toJSON() const {
    JSONValue object = JSONValue::object();
    object["pid"] = JSONValue(pid);
    object["version"] = JSONValue(version);
    object["socket"] = JSONValue(socket);
    if (openProjectID)
        object["openProjectID"] = JSONValue(*openProjectID);
    if (token)
        object["token"] = JSONValue(*token);
    return object;
}

Result<std::string> RedivLiveEndpoint::Info::encoded() const { return writeJSON(toJSON(), {.pretty = true}); }

fs::path RedivLiveEndpoint::runDir(const EnvironmentMap& environment) {
    if (auto value = nonEmptyValue(environment, "REDIV_RUN_DIR"))
        return fs::path(*value);
    return AppFolders::data() / "run";
}

fs::path RedivLiveEndpoint::socketPath(const fs::path& runDir) {
    fs::path path = runDir / "rediv.sock";
    if (path.string().size() < 100)
        return path;
    const std::uint64_t hash = fnv1a64(runDir.string());
    char name[32];
    std::snprintf(name, sizeof name, "dizezov-%08llx.sock", static_cast<unsigned long long>(hash & 0xffffffffULL));
    std::error_code ec;
    fs::path temporary = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : temporary) / name;
}

bool RedivLiveEndpoint::isAlive(long pid) { return processIsRunning(pid); }

RedivLiveServer::RedivLiveServer(fs::path runDir, std::string version)
    : m_runDir(std::move(runDir)), m_socketPath(RedivLiveEndpoint::socketPath(m_runDir)),
      m_version(std::move(version)) {}

RedivLiveServer::RedivLiveServer() : RedivLiveServer(RedivLiveEndpoint::runDir(processEnvironment()), "") {}

std::shared_ptr<RedivLiveServer>& RedivLiveServer::shared() {
    static std::shared_ptr<RedivLiveServer> instance;
    return instance;
}

Result<void> RedivLiveServer::start(std::weak_ptr<RedivLiveHandler>) {
    return Error::internal(std::string(notAvailableMessage));
}

void RedivLiveServer::publish() {
    int listening = -1;
    {
        std::lock_guard guard(m_lock);
        if (m_stopped)
            return;
        listening = m_listenFD;
    }
    if (listening < 0)
        return;
    RedivLiveEndpoint::Info info;
    info.pid = static_cast<int>(::getpid());
    info.version = m_version;
    if (auto handler = m_handler.lock())
        info.openProjectID = handler->openProjectID();
    info.socket = m_socketPath.string();
    auto bytes = info.encoded();
    if (!bytes)
        return;
    const fs::path file = m_runDir / "live.json";
    (void)writeFileAtomically(file, *bytes, 0600);
    ::chmod(file.c_str(), 0600);
}

void RedivLiveServer::stop() {
    if (shared().get() == this)
        shared().reset();
}

} // namespace rediv
