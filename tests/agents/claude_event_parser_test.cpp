#include "agents/claude_event_parser.h"


#include <gtest/gtest.h>

#include "agents/agents_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using E = RedivRunEvent;
using F = ToolFailure;


// The real streams of Claude Code 2.1.349, event by event (ignored lines left out).
TEST(ClaudeEventParser, ReadsTheRecordedStreams) {
    struct Row {
        const char* file;
        std::vector<RedivRunEvent> events;
    };
    const std::vector<Row> rows = {
        {"claude-write-hook-blocked.jsonl",
         {{E::SessionStarted{"3f2b8c1e-0000-4000-8000-000000000001"}},
          {E::ToolStarted{"Write", "outside.txt"}},
          {E::ToolFinished{"", F{F::Blocked{"/srv/agentcli/exp/outside.txt is outside the folders this job may "
                                            "write (/srv/agentcli/exp/proj)"}}}},
          {E::AssistantText{"done"}}}},
        {"claude-deny-rules.jsonl",
         {{E::SessionStarted{"23e6bb59-d18e-43c3-8de9-01923205b816"}},
          {E::ToolStarted{"Bash", "remove"}},
          {E::ToolFinished{"", F{F::Blocked{"rm /srv/agentcli/exp/proj/victim.txt"}}}},
          {E::ToolStarted{"Read", "id"}},
          {E::ToolFinished{"", F{F::Failed{"<tool_use_error>File is in a directory that is denied by your "
                                           "permission settings.</tool_use_error>"}}}},
          {E::AssistantText{"finished"}}}},
        {"claude-edit-deny-symlink.jsonl",
         {{E::SessionStarted{"499c293c-f4b7-4a93-b156-c6433fd4581e"}},
          {E::ToolStarted{"Write", "link.txt"}},
          {E::ToolFinished{"", F{F::Failed{"Permission to edit /srv/agentcli/exp/proj/link.txt has been denied."}}}},
          {E::AssistantText{"finished"}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::vector<RedivRunEvent> seen;
        std::optional<RedivRunResult> result;
        for (const std::string& line : test::recording(row.file)) {
            RedivRunEvent event = ClaudeEventParser::parse(line);
            if (auto* finished = std::get_if<E::Finished>(&event.value))
                result = finished->result;
            else if (!event.ignored())
                seen.push_back(event);
        }
        EXPECT_EQ(seen, row.events);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->isError);
        EXPECT_TRUE(result->costUSD.has_value());
    }
}

TEST(ClaudeEventParser, ReadsTheUnavailableSandboxAsAnErrorResult) {
    const RedivRunEvent event = ClaudeEventParser::parse(test::recording("claude-sandbox-unavailable.jsonl").at(0));
    const auto* finished = std::get_if<E::Finished>(&event.value);
    ASSERT_NE(finished, nullptr);
    EXPECT_TRUE(finished->result.isError);
}

TEST(ClaudeEventParser, EdgeLines) {
    struct Row {
        const char* name;
        std::string line;
        RedivRunEvent event;
    };
    const std::vector<Row> rows = {
        {"Blank", "", {E::Ignored{}}},
        {"NotJSON", "Reconnecting…", {E::Ignored{}}},
        {"Array", "[1,2]", {E::Ignored{}}},
        {"Truncated", R"({"type":"system","subtype":"in)", {E::Ignored{}}},
        {"InitWithBlanks", "  {\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s1\"}  ",
         {E::SessionStarted{"s1"}}},
        {"OtherSubtype", R"({"type":"system","subtype":"x","session_id":"s1"})", {E::Ignored{}}},
        {"InitWithoutSession", R"({"type":"system","subtype":"init"})", {E::Ignored{}}},
        {"Result",
         R"({"type":"result","is_error":false,"total_cost_usd":0.12,"duration_ms":4200,"session_id":"s"})",
         {E::Finished{{0.12, 4200, false, "s", std::nullopt, std::nullopt}}}},
        {"ResultWhateverType", R"({"total_cost_usd":1,"duration_api_ms":5})",
         {E::Finished{{1.0, 5, false, std::nullopt, std::nullopt, std::nullopt}}}},
        {"ResultWithoutCost", R"({"type":"result","is_error":true})", {E::Ignored{}}},
        {"FractionalDuration", R"({"total_cost_usd":1,"duration_ms":4.5})",
         {E::Finished{{1.0, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt}}}},
        {"SubtypeError", R"({"total_cost_usd":0,"subtype":"error","result":"x"})",
         {E::Finished{{0.0, std::nullopt, true, std::nullopt, std::nullopt, std::nullopt}}}},
        {"ErrorText", R"({"total_cost_usd":0,"is_error":true,"result":"boom"})",
         {E::Finished{{0.0, std::nullopt, true, std::nullopt, std::nullopt, "boom"}}}},
        {"MainModel", R"({"total_cost_usd":0,"modelUsage":{"a":{"costUSD":0.1},"b":{"costUSD":0.3}}})",
         {E::Finished{{0.0, std::nullopt, false, std::nullopt, "b", std::nullopt}}}},
        {"BlankTextThenTextThenTool",
         R"({"type":"assistant","message":{"content":[{"type":"text","text":"  "},{"type":"text","text":" hi "},{"type":"tool_use","name":"Bash"}]}})",
         {E::AssistantText{"hi"}}},
        {"ThinkingFirst",
         R"({"type":"assistant","message":{"content":[{"type":"thinking"},{"type":"text","text":"x"}]}})",
         {E::Thinking{}}},
        {"ToolWithoutName", R"({"type":"assistant","message":{"content":[{"type":"tool_use"}]}})",
         {E::ToolStarted{"tool", ""}}},
        {"BashCommandCut",
         R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"command":")" +
             std::string(200, 'x') + R"("}}]}})",
         {E::ToolStarted{"Bash", std::string(110, 'x')}}},
        {"ToolResultArray",
         R"({"type":"user","message":{"content":[{"type":"tool_result","is_error":true,"content":[{"type":"text","text":"Exit code 2"},{"type":"text","text":"ls: x: No such file or directory"}]}]}})",
         {E::ToolFinished{"", F{F::ExitCode{2, "ls: x: No such file or directory"}}}}},
        {"ToolResultFine", R"({"type":"user","message":{"content":[{"type":"tool_result","content":"ok"}]}})",
         {E::ToolFinished{"", std::nullopt}}},
        {"RateLimitWithoutSevenDay",
         R"({"type":"rate_limit_event","rate_limit_info":{"unifiedWindows":{"five_hour":{"utilization":0.5,"resetsAt":60}}}})",
         {E::RateLimit{{0.5, std::chrono::system_clock::time_point(std::chrono::seconds(60)), 0}}}},
        {"RateLimitWithoutFiveHour", R"({"type":"rate_limit_event","rate_limit_info":{"unifiedWindows":{}}})",
         {E::Ignored{}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClaudeEventParser::parse(row.line), row.event);
    }
}

TEST(ClaudeEventParser, ClassifiesFailedTools) {
    struct Row {
        const char* name;
        std::string text;
        ToolFailure failure;
    };
    const std::string longLine = "ValueError: " + std::string(300, 'v');
    const std::vector<Row> rows = {
        {"DenialWithCommand", "Permission to use Bash with command rm -rf x has been denied.", {F::Blocked{"rm -rf x"}}},
        {"DenialWithoutCommand", "Permission to use WebFetch has been denied.", {F::Blocked{"Permission to use WebFetch"}}},
        {"HookTakesTheLastReason", "PreToolUse:Write hook error: [h]: Dizezov: a - blocked Dizezov: b - blocked",
         {F::Blocked{"b"}}},
        {"ExitCodeAlone", "Exit code 1", {F::ExitCode{1, std::nullopt}}},
        {"ExitCodeScratch", "Exit code 1\nTraceback (most recent call last):\n  File \"<stdin>\", line 1\nKeyError: 'x'",
         {F::Scratch{"KeyError: 'x'"}}},
        {"MixedTraceback", "Traceback:\n File \"/p/a.py\", line 1\n File \"<stdin>\", line 2\nOSError: no",
         {F::Failed{"OSError: no"}}},
        {"LongKeyLineCut", longLine, {F::Failed{longLine.substr(0, 160)}}},
        {"Empty", "", {F::Failed{""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClaudeEventParser::classify(row.text), row.failure);
    }
}

TEST(ClaudeEventParser, StageLabelsAndRateLimitTexts) {
    EXPECT_EQ(ClaudeEventParser::stageLabel("Bash", "python LEVEL_SPEECH.py"), "ปรับระดับเสียง");
    EXPECT_EQ(ClaudeEventParser::stageLabel("transcribe", "ls"), std::nullopt);
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(1000));
    RedivRateLimit limit{0.125, now + std::chrono::minutes(59) + std::chrono::seconds(59), 0};
    EXPECT_EQ(limit.fiveHourPercent(), 13);
    EXPECT_EQ(limit.resetsInLabel(now), "59 นาที");
    limit.fiveHourResetsAt = now + std::chrono::hours(1);
    EXPECT_EQ(limit.resetsInLabel(now), "1 ชม. 0 นาที");
    limit.fiveHourResetsAt = now - std::chrono::hours(1);
    EXPECT_EQ(limit.resetsInLabel(now), "0 นาที");
}

TEST(ClaudeEventParser, SurvivesGarbageAndHugeLines) {
    std::string huge = R"({"type":"assistant","message":{"content":[{"type":"text","text":")" +
                       std::string(20u << 20, 'a') + "\"}]}}";
    EXPECT_TRUE(std::holds_alternative<E::AssistantText>(ClaudeEventParser::parse(huge).value));
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xff);
    EXPECT_TRUE(ClaudeEventParser::parse(garbage).ignored());
    EXPECT_TRUE(ClaudeEventParser::parse("{" + garbage).ignored());
}

} // namespace
} // namespace rediv
