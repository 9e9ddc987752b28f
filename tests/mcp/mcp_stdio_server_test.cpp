#include "base/base64.h"
#include "mcp/mcp_stdio_server.h"

#include <chrono>

#include "mcp/mcp_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using test::PipedServer;
using test::TestProvider;

std::string replyTo(MCPStdioServer& server, const std::string& line) {
    std::optional<MCPJSON> reply = server.handleLine(line);
    return reply ? MCPJSONOps::line(*reply) : std::string("<none>");
}

struct LineCase {
    const char* name;
    const char* line;
    const char* reply;
};

const LineCase kLineCases[] = {
    {"NotJSON", "x", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
    {"EmptyBatch", "[]", R"({"error":{"code":-32600,"message":"Invalid Request: empty batch"},"id":null,"jsonrpc":"2.0"})"},
    {"BatchOfNotifications", R"([{"jsonrpc":"2.0","method":"a"},{"jsonrpc":"2.0","method":"b"}])", "<none>"},
    {"BatchWithOneRequest", R"([{"jsonrpc":"2.0","id":"r","method":"ping"},{"jsonrpc":"2.0","method":"b"}])",
     R"([{"id":"r","jsonrpc":"2.0","result":{}}])"},
    {"BatchOfNonObjects", "[1]",
     R"([{"error":{"code":-32600,"message":"Invalid Request: not an object"},"id":null,"jsonrpc":"2.0"}])"},
    {"ClientReply", R"({"jsonrpc":"2.0","id":4,"result":{}})", "<none>"},
    {"ClientErrorReply", R"({"jsonrpc":"2.0","id":4,"error":{"code":1}})", "<none>"},
    {"BadJsonrpcKeepsRawId", R"({"jsonrpc":"1.0","id":[1],"method":"ping"})",
     R"({"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""},"id":[1],"jsonrpc":"2.0"})"},
    {"NotificationNameWithId", R"({"jsonrpc":"2.0","id":1,"method":"notifications/initialized"})",
     R"({"error":{"code":-32601,"message":"Method not found: notifications/initialized"},"id":1,"jsonrpc":"2.0"})"},
    {"UnknownMethod", R"({"jsonrpc":"2.0","id":1,"method":"tools/delete"})",
     R"({"error":{"code":-32601,"message":"Method not found: tools/delete"},"id":1,"jsonrpc":"2.0"})"},
    {"NullParams", R"({"jsonrpc":"2.0","id":1,"method":"ping","params":null})",
     R"({"error":{"code":-32602,"message":"params must be an object"},"id":1,"jsonrpc":"2.0"})"},
    {"FloatIdKeptAsWritten", R"({"jsonrpc":"2.0","id":7.0,"method":"ping"})", R"({"id":7,"jsonrpc":"2.0","result":{}})"},
    {"CallWithoutName", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})",
     R"({"error":{"code":-32602,"message":"tools/call needs \"name\""},"id":1,"jsonrpc":"2.0"})"},
    {"CallWithListArguments", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":[]}})",
     R"({"error":{"code":-32602,"message":"\"arguments\" must be an object"},"id":1,"jsonrpc":"2.0"})"},
    {"CallWithNullArguments",
     R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":null}})",
     R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{}","type":"text"}],"isError":false,"structuredContent":{}}})"},
    {"CallOfUnlistedTool", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"rm"}})",
     R"({"error":{"code":-32602,"message":"Unknown tool: rm"},"id":1,"jsonrpc":"2.0"})"},
    {"ProviderFailure", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"fail"}})",
     R"({"error":{"code":-32603,"message":"Internal error: disk on fire"},"id":1,"jsonrpc":"2.0"})"},
    {"ReadWithoutUri", R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{}})",
     R"({"error":{"code":-32602,"message":"resources/read needs \"uri\""},"id":1,"jsonrpc":"2.0"})"},
    {"ReadMissing", R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":"test://b"}})",
     R"({"error":{"code":-32002,"data":{"uri":"test://b"},"message":"Resource not found"},"id":1,"jsonrpc":"2.0"})"},
    {"Read", R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":"test://a"}})",
     R"({"id":1,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"text/plain","text":"A","uri":"test://a"}]}})"},
    {"ResourceList", R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})",
     R"({"id":1,"jsonrpc":"2.0","result":{"resources":[{"description":"the a","mimeType":"text/plain","name":"a","uri":"test://a"}]}})"},
    {"TemplateList", R"({"jsonrpc":"2.0","id":1,"method":"resources/templates/list"})",
     R"({"id":1,"jsonrpc":"2.0","result":{"resourceTemplates":[]}})"},
};

class MCPStdioServerLines : public testing::TestWithParam<LineCase> {};

TEST_P(MCPStdioServerLines, AnswersEachLineAsTheProtocolSays) {
    TestProvider provider;
    MCPStdioServer server(provider, "dizezov", "9.9.9", -1);
    EXPECT_EQ(replyTo(server, GetParam().line), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Table, MCPStdioServerLines, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MCPStdioServer, ListArgumentsNeverReachTheTool) {
    TestProvider provider;
    MCPStdioServer server(provider, "dizezov", "9.9.9", -1);
    (void)server.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":[]}})");
    EXPECT_EQ(provider.calls.load(), 0);
}

TEST(MCPStdioServer, ToolsListBeforeInitializeUsesNewestShapes) {
    TestProvider provider;
    MCPStdioServer server(provider, "dizezov", "9.9.9", -1);
    const std::string reply = replyTo(server, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_NE(reply.find(R"("name":"echo","title":"Echo"})"), std::string::npos) << reply;
}

TEST(MCPStdioServer, NegotiatesOnlyTheTwoVersions) {
    TestProvider provider;
    MCPStdioServer server(provider, "dizezov", "9.9.9", -1);
    const std::string newer = replyTo(
        server, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})");
    EXPECT_EQ(newer, R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false,)"
                     R"("subscribe":false},"tools":{"listChanged":true}},"instructions":"test","protocolVersion":)"
                     R"("2025-06-18","serverInfo":{"name":"dizezov","title":"Dizezov","version":"9.9.9"}}})");
    const std::string older = replyTo(
        server, R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
                R"("clientInfo":{"name":"c","version":"1"}}})");
    EXPECT_EQ(older, R"({"id":2,"jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false,)"
                     R"("subscribe":false},"tools":{"listChanged":true}},"instructions":"test","protocolVersion":)"
                     R"("2025-03-26","serverInfo":{"name":"dizezov","version":"9.9.9"}}})");
    EXPECT_EQ(server.clientName(), "c");
    EXPECT_EQ(replyTo(server, R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo"}})"),
              R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"{}","type":"text"}],"isError":false}})");
}

TEST(MCPStdioServer, CancellationReachesTheRunningCallAndItsReplyStillComes) {
    TestProvider provider;
    PipedServer piped(provider);
    piped.write(R"({"jsonrpc":"2.0","id":7.0,"method":"tools/call","params":{"name":"slow","_meta":{"progressToken":"p"}}})"
                "\n");
    EXPECT_EQ(piped.readLine(), R"({"jsonrpc":"2.0","method":"notifications/progress","params":{"message":"half",)"
                                R"("progress":1,"progressToken":"p","total":2}})");
    piped.write(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":7}})"
                "\n");
    EXPECT_EQ(piped.readLine(), R"({"id":7,"jsonrpc":"2.0","result":{"content":[{"text":"{\n  \"cancelled\": true\n}",)"
                                R"("type":"text"}],"isError":false,"structuredContent":{"cancelled":true}}})");
}

TEST(MCPStdioServer, ProgressWithoutTokenSendsNothing) {
    TestProvider provider;
    PipedServer piped(provider);
    piped.write(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow"}})"
                "\n"
                R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})"
                "\n");
    EXPECT_EQ(piped.readLine().substr(0, 8), R"({"id":1,)");
}

TEST(MCPStdioServer, UnwritableReplyGoesOutAsNull) {
    TestProvider provider;
    PipedServer piped(provider);
    piped.write(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"nan"}})"
                "\n");
    EXPECT_EQ(piped.readLine(), "null");
}

TEST(MCPStdioServer, FramesCRLFBlankLinesAndAFinalLineWithoutLineFeed) {
    TestProvider provider;
    PipedServer piped(provider);
    piped.write("\n \t\r\n" R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\r\n" R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    piped.finish();
    EXPECT_EQ(piped.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(piped.readLine(), R"({"id":2,"jsonrpc":"2.0","result":{}})");
}

TEST(MCPStdioServer, ReadsAHugeLineInOnePieceAndInLinearTime) {
    TestProvider provider;
    PipedServer piped(provider);
    const std::string big(4 << 20, 'a');
    const auto started = std::chrono::steady_clock::now();
    std::thread writer([&] {
        piped.write(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":{"s":")" + big +
                    "\"}}}\n");
    });
    const std::string reply = piped.readLine();
    writer.join();
    EXPECT_GT(reply.size(), 2 * big.size());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(MCPStdioServer, InvalidUTF8BecomesReplacementCharacters) {
    TestProvider provider;
    PipedServer piped(provider);
    piped.write("{\"jsonrpc\":\"2.0\",\"id\":\"\xFF\",\"method\":\"ping\"}\n");
    EXPECT_EQ(piped.readLine(), "{\"id\":\"\xEF\xBF\xBD\",\"jsonrpc\":\"2.0\",\"result\":{}}");
}

TEST(MCPStdioServer, ResumedSessionAnnouncesToolChangesThenAnswersCarriedInput) {
    TestProvider provider;
    MCPResumeState state;
    state.negotiated = true;
    state.initialized = true;
    state.protocolVersion = "2025-03-26";
    state.clientName = "claude";
    state.fromVersion = "0.0.9";
    state.pending = Base64::encode(R"({"jsonrpc":"2.0","id":"c","method":"ping"})" "\n");
    PipedServer piped(provider, state);
    EXPECT_EQ(piped.readLine(), R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})");
    EXPECT_EQ(piped.readLine(), R"({"id":"c","jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(piped.server().protocolVersion(), "2025-03-26");
    EXPECT_TRUE(piped.server().negotiated());
}

TEST(MCPStdioServer, ResumeWithoutInitializedSendsNoNotificationAndFallsBackToDefaultVersion) {
    TestProvider provider;
    MCPResumeState state;
    state.negotiated = true;
    state.protocolVersion = "1999-01-01";
    state.pending = "not base64!";
    PipedServer piped(provider, state);
    piped.write(R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n");
    EXPECT_EQ(piped.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(piped.server().protocolVersion(), "2025-06-18");
}

} // namespace
} // namespace rediv
