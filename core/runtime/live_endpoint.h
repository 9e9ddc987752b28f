#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/environment_map.h"
#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// How outside clients find the running desktop app: "live.json" in the run
// folder, written by the shell and read by the core.
class RedivLiveEndpoint final {
public:
    RedivLiveEndpoint() = delete;

    struct Info {
        int pid = 0;
        std::string version;
        std::optional<std::string> openProjectID;
        std::string socket;
        std::optional<std::string> token;

        // Strict: a missing required key or a wrong type fails; other keys are ignored.
        static Result<Info> fromJSON(const JSONValue& value);
        JSONValue toJSON() const;
        // Sorted keys, pretty printed, slashes unescaped.
        Result<std::string> encoded() const;

        friend bool operator==(const Info&, const Info&) = default;
    };

    // REDIV_RUN_DIR as written when present and not empty; else
    // "run" in the app's data folder (`AppFolders::data()`).
    static std::filesystem::path runDir(const EnvironmentMap& environment);
    // "rediv.sock" in the folder while under 100 bytes; else a hashed name in
    // the temporary folder.
    static std::filesystem::path socketPath(const std::filesystem::path& runDir);
    static bool isAlive(long pid);
};

// Answers live requests for the open project. Nothing in the core implements it yet.
class RedivLiveHandler {
public:
    virtual ~RedivLiveHandler() = default;
    virtual std::optional<std::string> openProjectID() const = 0;
};

// The core's own endpoint server: it does not run on this platform, so
// start() always fails and nothing starts it.
class RedivLiveServer {
public:
    explicit RedivLiveServer(std::filesystem::path runDir, std::string version);
    RedivLiveServer(); // the run folder of the process environment

    static std::shared_ptr<RedivLiveServer>& shared();

    static constexpr std::string_view notAvailableMessage = "live socket is not available on Windows yet";
    // Fails at once (an internal error, JSON-RPC -32603, with the message above).
    Result<void> start(std::weak_ptr<RedivLiveHandler> handler);
    void publish();
    void stop();

    const std::filesystem::path& runDir() const { return m_runDir; }
    const std::filesystem::path& socketPath() const { return m_socketPath; }

private:
    std::filesystem::path m_runDir;
    std::filesystem::path m_socketPath;
    std::string m_version;
    std::weak_ptr<RedivLiveHandler> m_handler;
    int m_listenFD = -1;
    std::mutex m_lock;
    bool m_stopped = false;
};

} // namespace rediv
