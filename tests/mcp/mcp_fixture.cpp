#include "mcp/mcp_fixture.h"

#include <chrono>
#include <limits>
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv::test {

std::vector<MCPTool> TestProvider::tools() const {
    return {MCPTool{"echo", "Echo", "echoes", MCPJSON::object(), true, false},
            MCPTool{"slow", "Slow", "waits for cancel", MCPJSON::object(), true, false},
            MCPTool{"nan", "NaN", "unwritable", MCPJSON::object(), true, false},
            MCPTool{"fail", "Fail", "fails", MCPJSON::object(), true, false}};
}

MCPOutcome<MCPToolResult> TestProvider::call(const std::string& tool, const MCPJSON::Object& arguments,
                                             const MCPCallContext& context) const {
    ++calls;
    if (tool == "echo")
        return MCPToolResult::fromJSON(MCPJSON(arguments));
    if (tool == "nan") {
        MCPJSON value = MCPJSON::object();
        value["x"] = std::numeric_limits<double>::quiet_NaN();
        return MCPToolResult::fromJSON(value);
    }
    if (tool == "fail")
        return Error::io("disk on fire");
    context.progress(1, 2, "half");
    slowStarted = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!context.isCancelled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MCPJSON answer = MCPJSON::object();
    answer["cancelled"] = context.isCancelled();
    return MCPToolResult::fromJSON(answer);
}

std::vector<MCPResource> TestProvider::resources() const {
    return {MCPResource{"test://a", "a", "the a", "text/plain"}};
}

std::vector<MCPJSON> TestProvider::resourceTemplates() const { return {}; }

std::optional<std::pair<std::string, std::string>> TestProvider::readResource(const std::string& uri) const {
    if (uri == "test://a")
        return std::pair<std::string, std::string>("text/plain", "A");
    return std::nullopt;
}

PipedServer::PipedServer(const MCPProvider& provider, const std::optional<MCPResumeState>& resume) {
    signal(SIGPIPE, SIG_IGN);
    if (pipe(m_in) || pipe(m_out))
        throw std::runtime_error("pipe");
    m_server = std::make_unique<MCPStdioServer>(provider, "dizezov", "9.9.9", m_out[1]);
    if (resume)
        m_server->resume(*resume);
    m_reader = std::thread([this] { m_server->run(m_in[0]); });
}

PipedServer::~PipedServer() {
    // Unread replies must not block the server's drain: drop them.
    close(m_out[0]);
    finish();
    close(m_in[0]);
    close(m_out[1]);
}

void PipedServer::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_in[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("write");
        done += static_cast<std::size_t>(n);
    }
}

std::string PipedServer::readLine() {
    for (;;) {
        if (std::size_t lf = m_pending.find('\n'); lf != std::string::npos) {
            std::string line = m_pending.substr(0, lf);
            m_pending.erase(0, lf + 1);
            return line;
        }
        pollfd fd{m_out[0], POLLIN, 0};
        if (poll(&fd, 1, 30000) <= 0)
            return "";
        char buffer[65536];
        const ssize_t n = ::read(m_out[0], buffer, sizeof buffer);
        if (n <= 0)
            return "";
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

void PipedServer::finish() {
    if (m_finished)
        return;
    m_finished = true;
    close(m_in[1]);
    m_reader.join();
}

} // namespace rediv::test

namespace rediv::test {

void writeProjectsFixture(const std::filesystem::path& projectsDir) {
    writeFile(projectsDir / "clean/project.json", R"({
  "version": 1, "name": "my shop", "mode": "manual", "lastPhase": "cut",
  "updatedAt": "2026-01-01T10:00:00Z", "createdAt": "2025-12-31T09:00:00Z",
  "clipPaths": ["/nonexistent/IMG_1.MOV", "/nonexistent/IMG_2.MOV"],
  "excludedPaths": ["/nonexistent/IMG_2.MOV"],
  "recipe": {"style": "ทั่วไป"},
  "timeline": {
    "tracks": [{"id": "0B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "kind": "primaryVideo", "name": "วิดีโอ",
                "isMagnetic": true,
                "segments": [{"id": "1B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "sourceURL": "file:///nonexistent/IMG_1.MOV",
                              "sourceStart": 0, "duration": 12.3456, "timelineStart": 0}]}],
    "renderSize": [1080.9, 1920], "frameRate": 30,
    "overlays": [
      {"id": "2B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "kind": "caption", "start": 2, "duration": 1, "text": "ครับ"},
      {"id": "3B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "kind": "caption", "start": 1.2, "duration": 2.2, "text": "สวัสดี"},
      {"id": "4B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "kind": "text", "start": 0, "duration": 2, "text": "หัวข้อ"}]
  }
})");
    writeFile(projectsDir / "broken/project.json", R"({
  "version": 1, "lastPhase": "analyze", "updatedAt": "2026-01-02T10:00:00Z",
  "clipPaths": "not a list", "excludedPaths": [], "recipe": {}
})");
    writeFile(projectsDir / "talk/project.json", R"({
  "version": 1, "name": "Talk", "lastPhase": "analyze", "updatedAt": "2026-01-03T10:00:00Z",
  "clipPaths": ["/nonexistent/A.mp4"], "excludedPaths": [], "recipe": {}
})");
    writeFile(projectsDir / "talk/analyze/transcripts/A.json", R"([{"text":"ต้นฉบับ","start":0,"end":1}])");
    writeFile(projectsDir / "talk/work/words/A.json", R"({"segments":[{"text":"สวัสดีครับ","start":1.2,"end":3.4}]})");
    writeFile(projectsDir / "talk/work/words/B.json", R"({"text":"ทั้งหมด"})");
    // Something outside the projects folder that no id may reach.
    writeFile(projectsDir.parent_path() / "secret/project.json", R"({"name":"secret"})");
}

} // namespace rediv::test
