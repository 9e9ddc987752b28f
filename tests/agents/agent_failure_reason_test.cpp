#include "agents/agent_failure_reason.h"

#include <gtest/gtest.h>

#include "agents/agent_backend.h"

namespace rediv {
namespace {

using R = AgentFailureReason;

TEST(AgentFailureReason, ClassifiesByStatusThenPhrases) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<R::Value> reason;
    };
    const std::vector<Row> rows = {
        {"StatusBeforePhrases", "error 402 and rate limit", R::outOfCredit},
        {"UsageBeforeRate", "rate limit, limit reached", R::usageLimit},
        {"StatusCode503", "status code: 503", R::overloaded},
        {"HttpVersionIsNoStatus", "HTTP/1.1 429", std::nullopt},
        {"HttpVersionWithPhrase", "HTTP/1.1 429 Too Many Requests", R::rateLimited},
        {"NoWordBoundary", "error 4001", std::nullopt},
        {"Capitals", "RATE LIMIT", R::rateLimited},
        {"Code413", "code 413", R::tooLong},
        {"Code404", "code 404", std::nullopt},
        {"MiddleDotResets", "You've reached it \u00b7 resets 5pm", R::usageLimit},
        {"Network", "connect ECONNREFUSED 127.0.0.1:443", R::network},
        {"Unauthorized", "API Error: 401 {\"type\":\"error\"}", R::notSignedIn},
        {"Nothing", "something else", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<R> found = R::classify(row.text);
        EXPECT_EQ(found.has_value(), row.reason.has_value());
        if (found && row.reason) {
            EXPECT_EQ(static_cast<R::Value>(*found), *row.reason);
        }
    }
}

TEST(AgentFailureReason, ExplainsWithTheLastThreeLines) {
    EXPECT_EQ(R::explained("plain failure", "Codex"), "plain failure");
    EXPECT_EQ(R::explained("a\n\nb\n  c  \nd\nrate limit", "Claude Code"),
              std::string(R(R::rateLimited).title()) + " — " + std::string(R(R::rateLimited).advice()) +
                  "\n(ข้อความจาก Claude Code: c · d · rate limit)");
    std::string thai;
    for (int i = 0; i < 300; ++i)
        thai += "กี";
    const std::string explained = R::explained("overloaded\n" + thai, "Codex");
    EXPECT_TRUE(explained.ends_with(")"));
    EXPECT_NE(explained.find("overloaded · "), std::string::npos);
}

TEST(AgentFailureReason, DoneFieldsAndAnnotate) {
    JSONValue::Object none = R::doneFields("nothing known", nullptr);
    EXPECT_EQ(JSONValue(none), JSONValue(JSONValue::Object{{"reason", nullptr}, {"retryHelps", true}}));
    const AgentBackendError error{AgentBackendError::ProcessFailed{AgentBackendID::claudeCode, 1, "econnreset"}};
    EXPECT_EQ(JSONValue(R::doneFields("anything", &error)["reason"]), JSONValue("network"));
    EXPECT_EQ(R::of("  " + std::string(R(R::tooLong).title()) + " whatever"), std::optional<R>(R::tooLong));

    JSONValue::Object event{{"type", "done"}, {"ok", false}, {"message", "rate limit"}, {"advice", "mine"}};
    R::annotate(event);
    EXPECT_EQ(event.at("advice"), JSONValue("mine"));
    EXPECT_EQ(event.at("reason"), JSONValue("rateLimited"));
    for (JSONValue::Object untouched : {JSONValue::Object{{"type", "done"}, {"ok", true}, {"message", "x"}},
                                        JSONValue::Object{{"type", "done"}, {"message", "rate limit"}},
                                        JSONValue::Object{{"type", "done"}, {"ok", false}, {"cancelled", true},
                                                          {"message", "rate limit"}}}) {
        const JSONValue::Object before = untouched;
        R::annotate(untouched);
        EXPECT_EQ(untouched, before);
    }
    EXPECT_EQ(R::cutFailureTitle(std::nullopt, "ตัด"), "ตัดต่อไม่สำเร็จ — ขั้นตัด");
    EXPECT_FALSE(R::cutCanRetry(R::tooLong, false));
    EXPECT_TRUE(R::cutCanRetry(R::tooLong, true));
    EXPECT_TRUE(R::cutCanRetry(std::nullopt, false));
}

TEST(AgentBackendError, DescribesEachCaseInThai) {
    using E = AgentBackendError;
    std::string tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines += "line " + std::to_string(i) + "\n\n";
    struct Row {
        const char* name;
        AgentBackendError error;
        std::string description;
    };
    const std::vector<Row> rows = {
        {"NotInstalledCodex", {E::NotInstalled{AgentBackendID::codex}},
         "หาโปรแกรม codex ไม่เจอ — ติดตั้ง Codex ก่อน แล้วเปิด Dizezov ใหม่"},
        {"TimedOut1200", {E::TimedOut{1200}}, "เกินเวลาที่กำหนด (20 นาที) — งานถูกหยุดไว้ ไฟล์ที่ทำเสร็จแล้วยังอยู่ครบ"},
        {"TimedOut119", {E::TimedOut{119}}, "เกินเวลาที่กำหนด (1 นาที) — งานถูกหยุดไว้ ไฟล์ที่ทำเสร็จแล้วยังอยู่ครบ"},
        {"ProcessFailedTail", {E::ProcessFailed{AgentBackendID::claudeCode, 1, tenLines}},
         "claude จบการทำงานด้วยรหัส 1\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10"},
        {"ProcessFailedSignOnlyInFirstLine",
         {E::ProcessFailed{AgentBackendID::claudeCode, 1, "rate limit\n" + tenLines}},
         "line 5\nline 6\nline 7\nline 8\nline 9\nline 10"},
        {"TurnFailedPlain", {E::TurnFailed{AgentBackendID::codex, "boom"}}, "Codex ทำงานรอบนี้ไม่สำเร็จ: boom"},
        {"Cancelled", {E::Cancelled{}}, "ยกเลิกโดยผู้ใช้"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.error.errorDescription(), row.description);
    }
    const E rate{E::TurnFailed{AgentBackendID::codex, "error: 429"}};
    EXPECT_TRUE(rate.errorDescription().starts_with(std::string(R(R::rateLimited).title())));
}

TEST(AgentRunRequest, DefaultsNoteAndPolicy) {
    AgentRunRequest request;
    request.prompt = "  do it ";
    request.cwd = "/nonexistent-rediv/proj";
    EXPECT_EQ(request.timeoutSeconds, 1200);
    EXPECT_EQ(request.logTask, "agent");
    EXPECT_EQ(request.composedPrompt(), "  do it ");
    request.systemNote = " \n ";
    EXPECT_EQ(request.composedPrompt(), "  do it ");
    request.systemNote = "  note\n";
    EXPECT_EQ(request.composedPrompt(), "note\n\n---\n\n  do it ");
    request.extraWritableDirs = {"/nonexistent-rediv/a"};
    const AgentExecutionPolicy policy = request.effectivePolicy();
    EXPECT_EQ(policy.workspace, request.cwd);
    EXPECT_EQ(policy.writableRoots, request.extraWritableDirs);
    EXPECT_EQ(AgentBackendID::fromRawValue("codex").has_value(), true);
    EXPECT_EQ(AgentBackendID::fromRawValue("Codex").has_value(), false);
}

TEST(AgentRunResult, ExitZeroIsNotSuccessWithoutAReportedEnd) {
    AgentRunResult result;
    EXPECT_TRUE(result.failed());
    result.reportedEnd = true;
    EXPECT_FALSE(result.failed());
    result.result.isError = true;
    EXPECT_TRUE(result.failed());
}

} // namespace
} // namespace rediv
