// Drives the real rediv-core over its standard input and output.
#include <filesystem>

#include "mcp/mcp_json.h"
#include "mcp/mcp_resume.h"
#include "support/test_support.h"

namespace rediv {
namespace {

struct Session {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

class MCPEndToEnd : public testing::Test {
protected:
    // `launcher` (a program and its arguments) starts the binary when given.
    Session run(const std::string& input, std::vector<std::string> env = {},
                std::vector<std::string> args = {"--mcp"}, const std::vector<std::string>& launcher = {}) {
        env.push_back("HOME=" + m_home.path().string());
        env.push_back("REDIV_MCP_PROJECTS_DIR=" + (m_home.path() / "projects").string());
        env.push_back("REDIV_RUN_DIR=" + (m_home.path() / "run").string());
        args.insert(args.begin(), test::coreBinary().string());
        args.insert(args.begin(), launcher.begin(), launcher.end());
        test::RunOutput out = test::runProgram(args, input, env);
        Session session{out.status, {}, out.err};
        std::size_t start = 0;
        while (start < out.out.size()) {
            const std::size_t lf = out.out.find('\n', start);
            EXPECT_NE(lf, std::string::npos) << "every output line ends with a line feed";
            if (lf == std::string::npos)
                break;
            session.lines.push_back(out.out.substr(start, lf - start));
            start = lf + 1;
        }
        return session;
    }

    test::TempDir m_home;
};

// The initialize answer without its long instructions text, which is checked apart.
std::string withoutInstructions(const std::string& line) {
    Result<MCPJSON> value = MCPJSONOps::parse(line);
    EXPECT_TRUE(value.ok()) << line;
    MCPJSON* result = value->find("result");
    EXPECT_TRUE(result && MCPJSONOps::stringMember(*result, "instructions"));
    const std::string* text = MCPJSONOps::stringMember(*result, "instructions");
    EXPECT_TRUE(text && text->starts_with("Dizezov is a Thai short-form video editor. Start with list_projects"));
    EXPECT_TRUE(text && text->ends_with("open_in_rediv brings the app forward."));
    result->asObject().erase("instructions");
    return MCPJSONOps::line(*value);
}

TEST_F(MCPEndToEnd, SpeaksTheNewerVersionExactly) {
    Session s = run(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                    R"("capabilities":{},"clientInfo":{"name":"dizezov-windows","version":"1.0"}}})" "\n"
                    R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
                    R"({"jsonrpc":"2.0","id":2,"method":"ping"})" "\n"
                    R"({"jsonrpc":"2.0","id":3,"method":"resources/templates/list"})" "\n");
    ASSERT_EQ(s.lines.size(), 3u) << s.err;
    EXPECT_EQ(withoutInstructions(s.lines[0]),
              R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false,"subscribe":false},)"
              R"("tools":{"listChanged":true}},"protocolVersion":"2025-06-18","serverInfo":{"name":"dizezov",)"
              R"("title":"Dizezov","version":"0.1.0"}}})");
    EXPECT_EQ(s.lines[1], R"({"id":2,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(s.lines[2].substr(0, 31), R"({"id":3,"jsonrpc":"2.0","result)");
    EXPECT_NE(s.err.find("initialize from dizezov-windows, asked 2025-06-18, speaking 2025-06-18"), std::string::npos);
    EXPECT_NE(s.err.find("client initialized"), std::string::npos);
}

TEST_F(MCPEndToEnd, SpeaksTheOlderVersionExactly) {
    Session s = run(R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":"2025-03-26"}})"
                    "\n");
    ASSERT_EQ(s.lines.size(), 1u) << s.err;
    EXPECT_EQ(withoutInstructions(s.lines[0]),
              R"({"id":"a","jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false,)"
              R"("subscribe":false},"tools":{"listChanged":true}},"protocolVersion":"2025-03-26",)"
              R"("serverInfo":{"name":"dizezov","version":"0.1.0"}}})");
    EXPECT_NE(s.err.find("initialize from ?, asked 2025-03-26, speaking 2025-03-26"), std::string::npos);
}

TEST_F(MCPEndToEnd, AnswersTheErrorTableAndStaysUp) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    Session s = run("x\n"
                    "[]\n" +
                    deep + "\n"
                    "5\n"
                    R"({"id":1,"method":"ping"})" "\n"
                    R"({"jsonrpc":"2.0","id":{},"method":"ping"})" "\n"
                    R"({"jsonrpc":"2.0","id":2})" "\n"
                    R"({"jsonrpc":"2.0","id":3,"method":"ping","params":7})" "\n"
                    R"({"jsonrpc":"2.0","id":4,"method":"nope"})" "\n"
                    R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"arguments":{}}})" "\n"
                    R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"get_project","arguments":"p"}})" "\n"
                    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"export_project"}})" "\n"
                    R"({"jsonrpc":"2.0","id":8,"method":"resources/read","params":{"uri":7}})" "\n"
                    R"({"jsonrpc":"2.0","id":9,"method":"resources/read","params":{"uri":"rediv://nothing"}})" "\n"
                    R"({"jsonrpc":"2.0","id":10,"method":"ping"})");
    const std::vector<std::string> expected = {
        R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"Invalid Request: empty batch"},"id":null,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"Invalid Request: not an object"},"id":null,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""},"id":1,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"Invalid Request: id must be a string or number"},"id":{},"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"Invalid Request: missing method"},"id":2,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"params must be an object"},"id":3,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32601,"message":"Method not found: nope"},"id":4,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"tools/call needs \"name\""},"id":5,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"\"arguments\" must be an object"},"id":6,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"Unknown tool: export_project"},"id":7,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"resources/read needs \"uri\""},"id":8,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32002,"data":{"uri":"rediv://nothing"},"message":"Resource not found"},"id":9,"jsonrpc":"2.0"})",
        R"({"id":10,"jsonrpc":"2.0","result":{}})",
    };
    EXPECT_EQ(s.lines, expected);
    EXPECT_EQ(s.status, 0);
}

TEST_F(MCPEndToEnd, EndOfInputDrainsEveryLineLogsAndExitsZero) {
    std::string input;
    for (int i = 0; i < 200; ++i)
        input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"ping"})" "\r\n";
    Session s = run(input);
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.lines.size(), 200u);
    EXPECT_EQ(s.lines.back(), R"({"id":199,"jsonrpc":"2.0","result":{}})");
    EXPECT_TRUE(s.err.ends_with(" info] stdin closed — exiting\n")) << s.err;
    EXPECT_NE(s.err.find(" info] ready (pid "), std::string::npos);
}

// A parent may hand over non-blocking pipes: an empty input must be waited
// for, and a full output must not lose or glue replies.
TEST_F(MCPEndToEnd, NonBlockingPipesLoseNothing) {
    const std::string wrapper = R"(
import os, sys, time
data = sys.stdin.buffer.read()
in_r, in_w = os.pipe()
out_r, out_w = os.pipe()
os.set_blocking(in_r, False)
os.set_blocking(out_w, False)
pid = os.fork()
if pid == 0:
    os.dup2(in_r, 0)
    os.dup2(out_w, 1)
    os.execv(sys.argv[1], sys.argv[1:])
os.close(in_r)
os.close(out_w)
time.sleep(0.3)
os.write(in_w, data)
os.close(in_w)
time.sleep(0.5)
out = b""
while True:
    piece = os.read(out_r, 65536)
    if not piece:
        break
    out += piece
sys.stdout.buffer.write(out)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
)";
    std::string input;
    for (int i = 0; i < 5000; ++i)
        input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"ping"})" "\n";
    Session s = run(input, {}, {"--mcp"}, {"python3", "-c", wrapper});
    EXPECT_EQ(s.status, 0) << s.err;
    ASSERT_EQ(s.lines.size(), 5000u) << s.err;
    for (const std::string& line : s.lines)
        ASSERT_TRUE(MCPJSONOps::parse(line).ok()) << line;
}

TEST_F(MCPEndToEnd, WithoutAnyArgumentTheProgramIsTheServer) {
    Session s = run(R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n", {}, {});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.lines, std::vector<std::string>{R"({"id":1,"jsonrpc":"2.0","result":{}})"});
}

TEST_F(MCPEndToEnd, BatchesAndHugeLinesAreAnsweredWhole) {
    const std::string huge(4 << 20, 'a');
    Session s = run(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/x"},)"
                    R"(7,{"jsonrpc":"2.0","id":2,"method":"nope"}])" "\r\n"
                    R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])" "\n"
                    R"({"jsonrpc":"2.0","id":3,"method":"ping","params":{"pad":")" + huge + R"("}})" "\n"
                    "\"" + huge + "\n");
    const std::vector<std::string> expected = {
        R"([{"id":1,"jsonrpc":"2.0","result":{}},)"
        R"({"error":{"code":-32600,"message":"Invalid Request: not an object"},"id":null,"jsonrpc":"2.0"},)"
        R"({"error":{"code":-32601,"message":"Method not found: nope"},"id":2,"jsonrpc":"2.0"}])",
        R"({"id":3,"jsonrpc":"2.0","result":{}})",
        R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})",
    };
    EXPECT_EQ(s.lines, expected);
    // The log echoes at most 200 characters of an unreadable line.
    EXPECT_NE(s.err.find(" error] parse error: \"" + std::string(199, 'a') + "\n"), std::string::npos);
}

TEST_F(MCPEndToEnd, QuietDropsInfoLinesButNotErrors) {
    Session s = run("x\n", {"REDIV_MCP_QUIET=1"});
    EXPECT_EQ(s.err.find(" info] "), std::string::npos) << s.err;
    EXPECT_NE(s.err.find(" error] parse error: x\n"), std::string::npos);
    Session loud = run("", {"REDIV_MCP_QUIET=true"});
    EXPECT_NE(loud.err.find(" info] ready"), std::string::npos);
}

TEST_F(MCPEndToEnd, LogFileGetsTheSameLinesAppended) {
    const std::filesystem::path log = m_home.path() / "mcp.log";
    test::writeFile(log, "old\n");
    Session s = run("x\n", {"REDIV_MCP_LOG_FILE=" + log.string()});
    EXPECT_EQ(test::readFile(log), "old\n" + s.err);
    Session missing = run("", {"REDIV_MCP_LOG_FILE=" + (m_home.path() / "no/such/dir/mcp.log").string()});
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("stdin closed"), std::string::npos);
    EXPECT_EQ(run("", {"REDIV_MCP_LOG_FILE="}).status, 0);
}

TEST_F(MCPEndToEnd, ResumesAHandedOverSession) {
    MCPResumeState state;
    state.negotiated = true;
    state.initialized = true;
    state.protocolVersion = "2025-03-26";
    state.clientName = "claude-ai";
    state.fromVersion = "0.0.9";
    state.reexecTimes = {1.5};
    state.pending = base64Encode(R"({"jsonrpc":"2.0","id":"first","method":"ping"})" "\n");
    Session s = run(R"({"jsonrpc":"2.0","id":"second","method":"ping"})" "\n",
                    {std::string("REDIV_MCP_RESUME=") + *state.encoded()});
    const std::vector<std::string> expected = {R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})",
                                               R"({"id":"first","jsonrpc":"2.0","result":{}})",
                                               R"({"id":"second","jsonrpc":"2.0","result":{}})"};
    EXPECT_EQ(s.lines, expected);
    EXPECT_NE(s.err.find("resumed after binary update (0.0.9 → 0.1.0) · client claude-ai · protocol 2025-03-26 · "
                         "1 re-exec(s) · 47 unread bytes"),
              std::string::npos)
        << s.err;
}

TEST_F(MCPEndToEnd, UnreadableResumeStateStartsAFreshSession) {
    Session s = run(R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n",
                    {R"(REDIV_MCP_RESUME={"negotiated":true,"initialized":true,"protocolVersion":"2025-06-18",)"
                     R"("reexecTimes":[],"pending":""})"});
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0], R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_NE(s.err.find(" error] REDIV_MCP_RESUME present but unreadable — starting a fresh session\n"),
              std::string::npos);
}

} // namespace
} // namespace rediv
