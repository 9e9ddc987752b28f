#include "words/elevenlabs_quota.h"

#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace ElevenLabsQuota;

TEST(ElevenLabsQuota, ReadsTheSubscriptionAnswer) {
    const Status low = parse(200, R"({"character_count":9500,"character_limit":10000,"tier":"starter"})");
    ASSERT_EQ(low.kind, Status::Kind::ok);
    EXPECT_EQ(low.snapshot.remaining(), 500);
    EXPECT_TRUE(low.snapshot.isLow());
    EXPECT_FALSE(low.snapshot.isExhausted());
    EXPECT_EQ(low.summary(), "เหลือ 500 / 10,000 เครดิต");

    const Status over = parse(200, R"({"character_count":12,"character_limit":10})");
    EXPECT_EQ(over.snapshot.remaining(), 0);
    EXPECT_TRUE(over.snapshot.isExhausted());
    EXPECT_EQ(over.snapshot.usedFraction(), 1);

    const Status noLimit = parse(200, R"({"character_count":12})");
    EXPECT_EQ(noLimit.snapshot.usedFraction(), 1);
    EXPECT_FALSE(noLimit.snapshot.isExhausted() || noLimit.snapshot.isLow());

    const Status reset = parse(200, R"({"character_count":1,"character_limit":2,"next_character_count_reset_unix":1})");
    EXPECT_TRUE(reset.summary().starts_with("เหลือ 1 / 2 เครดิต · รีเซ็ต "));
}

TEST(ElevenLabsQuota, ClassifiesRefusals) {
    EXPECT_EQ(parse(401, R"({"detail":{"status":"missing_permissions"}})").kind, Status::Kind::noPermission);
    EXPECT_EQ(parse(403, "").kind, Status::Kind::invalidKey);
    const Status limited = parse(429, "{}");
    EXPECT_EQ(limited.kind, Status::Kind::unreachable);
    EXPECT_EQ(limited.summary(), "ต่อ ElevenLabs ไม่ได้ (HTTP 429)");
    EXPECT_EQ(parse(200, "[]").detail, "HTTP 200");
    EXPECT_EQ(Snapshot::number(12345678), "12,345,678");
}

TEST(ElevenLabsQuota, NoKeyAsksNothingAndTheKeyNeverGoesInTheClear) {
    EXPECT_EQ(fetch(std::nullopt, 8).summary(), "ยังไม่มีคีย์ ElevenLabs");
    EXPECT_EQ(fetch("", 8).kind, Status::Kind::noKey);
    setEndpoint("http://example.com/v1/user/subscription");
    const Status refused = fetch("secret", 8);
    setEndpoint(std::nullopt);
    EXPECT_EQ(refused.kind, Status::Kind::unreachable);
}

TEST(ElevenLabsQuota, FetchesFromALoopbackServer) {
    test::TempDir dir;
    const char* server = R"PY(
import http.server, json, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        ok = self.path == "/v1/user/subscription" and self.headers.get("xi-api-key") == "k1"
        body = json.dumps({"character_count": 5, "character_limit": 10} if ok else {}).encode()
        self.send_response(200 if ok else 401)
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
open(sys.argv[1] + ".tmp", "w").write(str(s.server_port))
import os; os.rename(sys.argv[1] + ".tmp", sys.argv[1])
s.handle_request(); s.handle_request()
)PY";
    test::writeFile(dir / "server.py", server);
    std::jthread thread([&] { test::runProgram({"/usr/bin/python3", (dir / "server.py").string(), (dir / "port").string()}); });
    ASSERT_TRUE(test::eventually([&] { return std::filesystem::exists(dir / "port"); }));
    setEndpoint("http://127.0.0.1:" + test::readFile(dir / "port") + "/v1/user/subscription");
    const Status good = fetch("k1", 8);
    const Status bad = fetch("other", 8);
    setEndpoint(std::nullopt);
    EXPECT_EQ(good.kind, Status::Kind::ok);
    EXPECT_EQ(good.snapshot.remaining(), 5);
    EXPECT_EQ(bad.kind, Status::Kind::invalidKey);
}

} // namespace
} // namespace rediv
