#include "mcp/mcp_protocol.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

namespace rediv {
namespace {

MCPJSON parsed(std::string_view text) {
    Result<MCPJSON> value = MCPJSONOps::parse(text);
    EXPECT_TRUE(value.ok()) << text;
    return value ? *value : MCPJSON();
}

TEST(MCPJSON, WritesSortedCompactIntegralAndUnescapedSlash) {
    MCPJSON value = MCPJSON::object();
    value["b"] = 1;
    value["a"] = MCPJSON(MCPJSON::Array{1.5, 2.0, "x/y"});
    EXPECT_EQ(MCPJSONOps::line(value), R"({"a":[1.5,2,"x/y"],"b":1})");
}

TEST(MCPJSON, LargeOddIntegerComesBackExactly) {
    EXPECT_EQ(MCPJSONOps::line(parsed("9007199254740993")), "9007199254740993");
}

TEST(MCPJSON, NaNAnywhereWritesTheWholeValueAsNull) {
    MCPJSON value = MCPJSON::object();
    value["ok"] = 1;
    value["bad"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MCPJSONOps::line(value), "null");
    EXPECT_EQ(MCPJSONOps::pretty(value), "null");
    EXPECT_TRUE(MCPJSONOps::from(value).isNull());
}

TEST(MCPJSON, IntValueOnlyForWholeNumbersInRange) {
    EXPECT_FALSE(MCPJSONOps::intValue(2.5));
    EXPECT_FALSE(MCPJSONOps::intValue(1e300));
    EXPECT_FALSE(MCPJSONOps::intValue(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(MCPJSONOps::intValue(std::nan("")));
    EXPECT_FALSE(MCPJSONOps::intValue("7"));
    EXPECT_EQ(MCPJSONOps::intValue(-7.0), -7);
}

TEST(MCPJSON, DeepNestingFailsToParseInsteadOfCrashing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(MCPJSONOps::parse(deep).ok());
}

TEST(MCPJSON, LogEchoCutsWholeCodePoints) {
    EXPECT_EQ(firstCodePoints("สวัสดี", 2), "สว");
    EXPECT_EQ(firstCodePoints("ab", 5), "ab");
}

struct DecodeCase {
    const char* name;
    const char* text;
    std::int64_t code; // 0 = valid
    const char* message;
};

const DecodeCase kDecodeCases[] = {
    {"NotAnObject", "[1]", -32600, "Invalid Request: not an object"},
    {"NoJsonrpc", R"({"id":1,"method":"x"})", -32600, "Invalid Request: jsonrpc must be \"2.0\""},
    {"NumericJsonrpc", R"({"jsonrpc":2.0,"id":1,"method":"x"})", -32600, "Invalid Request: jsonrpc must be \"2.0\""},
    {"NullId", R"({"jsonrpc":"2.0","id":null,"method":"x"})", -32600,
     "Invalid Request: id must be a string or number"},
    {"BoolId", R"({"jsonrpc":"2.0","id":true,"method":"x"})", -32600,
     "Invalid Request: id must be a string or number"},
    {"NoMethod", R"({"jsonrpc":"2.0","id":1,"result":{}})", -32600, "Invalid Request: missing method"},
    {"NullParams", R"({"jsonrpc":"2.0","id":1,"method":"x","params":null})", -32602, "params must be an object"},
    {"EmptyListParams", R"({"jsonrpc":"2.0","id":1,"method":"x","params":[]})", 0, ""},
    {"Notification", R"({"jsonrpc":"2.0","method":"x","extra":5})", 0, ""},
};

class JSONRPCMessageDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(JSONRPCMessageDecode, ChecksInOrder) {
    const DecodeCase& c = GetParam();
    auto decoded = JSONRPCMessage::decode(parsed(c.text));
    if (c.code == 0) {
        EXPECT_TRUE(std::holds_alternative<JSONRPCMessage>(decoded));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<MCPError>(decoded));
    EXPECT_EQ(std::get<MCPError>(decoded).code, c.code);
    EXPECT_EQ(std::get<MCPError>(decoded).message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, JSONRPCMessageDecode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JSONRPCMessage, ErrorResponseWithoutIdHasNullIdAndNoData) {
    EXPECT_EQ(MCPJSONOps::line(JSONRPCMessage::errorResponse(std::nullopt, MCPError::parseError())),
              R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
}

TEST(MCPTool, WireShapeFollowsVersion) {
    MCPTool tool{"t", "T", "d", MCPJSON::object(), true, false};
    EXPECT_EQ(MCPJSONOps::line(tool.json("2025-03-26")),
              R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,)"
              R"("readOnlyHint":true,"title":"T"},"description":"d","inputSchema":{},"name":"t"})");
    EXPECT_EQ(tool.json("2025-06-18").find("title")->asString(), "T");
}

TEST(MCPToolResult, OlderVersionFlattensLinksAndDropsStructuredContent) {
    MCPToolResult result;
    result.content.push_back(MCPToolResult::Content::makeLink("file:///a.mp4", "a.mp4", "video/mp4"));
    result.structuredContent = MCPJSON::object();
    EXPECT_EQ(MCPJSONOps::line(result.json("2025-03-26")),
              R"({"content":[{"text":"a.mp4: file:///a.mp4","type":"text"}],"isError":false})");
    EXPECT_EQ(MCPJSONOps::line(result.json("2025-06-18")),
              R"({"content":[{"mimeType":"video/mp4","name":"a.mp4","type":"resource_link","uri":"file:///a.mp4"}],)"
              R"("isError":false,"structuredContent":{}})");
}

TEST(MCPToolResult, StructuredContentThatIsNotAnObjectIsNeverSent) {
    MCPToolResult result = MCPToolResult::fromJSON(MCPJSON(MCPJSON::Array{1, 2}));
    EXPECT_EQ(result.json("2025-06-18").find("structuredContent"), nullptr);
}

} // namespace
} // namespace rediv
