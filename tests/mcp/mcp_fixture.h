#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mcp/mcp_provider.h"
#include "mcp/mcp_resume.h"
#include "mcp/mcp_stdio_server.h"

namespace rediv::test {

// A provider for exercising the server alone: "echo" answers its arguments,
// "slow" reports progress and waits until its call is cancelled, "nan" answers
// a value that cannot be written, "fail" fails with an internal error.
class TestProvider final : public MCPProvider {
public:
    std::vector<MCPTool> tools() const override;
    MCPOutcome<MCPToolResult> call(const std::string& tool, const MCPJSON::Object& arguments,
                                   const MCPCallContext& context) const override;
    std::vector<MCPResource> resources() const override;
    std::vector<MCPJSON> resourceTemplates() const override;
    std::optional<std::pair<std::string, std::string>> readResource(const std::string& uri) const override;
    std::string instructions() const override { return "test"; }

    mutable std::atomic<int> calls{0};
    mutable std::atomic<bool> slowStarted{false};
};

// A server running on pipes: write lines in, read lines out.
class PipedServer {
public:
    explicit PipedServer(const MCPProvider& provider, const std::optional<MCPResumeState>& resume = std::nullopt);
    ~PipedServer();

    void write(const std::string& bytes);
    // The next output line (without its line feed); empty after 30 s of silence.
    std::string readLine();
    // Closes the input and waits for run() to return.
    void finish();
    MCPStdioServer& server() { return *m_server; }

private:
    int m_in[2];
    int m_out[2];
    std::string m_pending;
    std::unique_ptr<MCPStdioServer> m_server;
    std::thread m_reader;
    bool m_finished = false;
};

} // namespace rediv::test

namespace rediv::test {

// Three projects in `projectsDir`, newest first: "talk" (transcripts of two
// clips, no timeline), "broken" (a project.json with values it cannot read),
// "clean" (named "my shop", a saved timeline with captions, one excluded clip).
void writeProjectsFixture(const std::filesystem::path& projectsDir);

} // namespace rediv::test
