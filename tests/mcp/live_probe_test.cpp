// The probe side of the app's live door against a small fake app on a Unix socket.
#include "mcp/rediv_live_client.h"

#include "mcp/fake_live_app.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::FakeApp;

class LiveProbeTest : public testing::Test {
protected:
    fs::path runDir() const { return m_dir.path(); }
    fs::path socket() const { return m_dir.path() / "s.sock"; }
    void announce(long pid, const std::string& extra = "") {
        test::writeFile(runDir() / "live.json", R"({"pid":)" + std::to_string(pid) +
                                                    R"(,"version":"1.0","socket":")" + socket().string() + "\"" +
                                                    extra + "}");
    }
    test::TempDir m_dir;
};

TEST(LiveClient, RequestLineHasItsMembersInOrderAndTheTokenOnlyWhenGiven) {
    EXPECT_EQ(RedivLiveClient::requestLine("live.status", {}, std::nullopt),
              R"({"id":1,"jsonrpc":"2.0","method":"live.status","params":{}})");
    EXPECT_EQ(RedivLiveClient::requestLine("live.status", {}, std::string()),
              R"({"id":1,"jsonrpc":"2.0","method":"live.status","params":{}})");
    EXPECT_EQ(RedivLiveClient::requestLine("x", {}, std::string("t")),
              R"({"id":1,"jsonrpc":"2.0","method":"x","params":{},"token":"t"})");
}

TEST(LiveClient, ReadsTheFirstLineAndTheRemoteError) {
    EXPECT_EQ(RedivLiveClient::firstLine("ab\r\ncd\n"), "ab\r");
    EXPECT_EQ(RedivLiveClient::firstLine("ab"), std::nullopt);
    EXPECT_EQ(RedivLiveClient::firstLine("a\xff\n"), "a\xEF\xBF\xBD");
    auto remote = RedivLiveClient::parseReply(R"({"error":{"code":-32601,"message":"nope","data":1}})");
    ASSERT_TRUE(std::holds_alternative<RedivLiveClient::LiveError>(remote));
    const MCPError& error = std::get<RedivLiveClient::LiveError>(remote).remote;
    EXPECT_EQ(error.code, -32601);
    EXPECT_EQ(error.message, "nope");
    ASSERT_TRUE(error.data);
    EXPECT_EQ(MCPJSONOps::line(*error.data), "1");
    auto bare = RedivLiveClient::parseReply(R"({"error":"x"})");
    const MCPError& plain = std::get<RedivLiveClient::LiveError>(bare).remote;
    EXPECT_EQ(plain.code, -32603);
    EXPECT_EQ(plain.message, "error");
    EXPECT_FALSE(plain.data);
    EXPECT_TRUE(std::holds_alternative<std::string>(RedivLiveClient::parseReply("not json")));
}

TEST_F(LiveProbeTest, NoAnnouncementMeansNotRunning) {
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 1);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::notRunning);
    EXPECT_EQ(MCPJSONOps::line(probe.json()),
              R"({"appNote":"Dizezov ไม่ได้เปิด — การเขียนแก้ project.json ตรง (มีสำเนา .bak) · app not running: )"
              R"(writes go headless","appRunning":false,"appState":"not_running","liveReachable":false})");
}

TEST_F(LiveProbeTest, AnAnnouncementOfAnEndedProcessIsStale) {
    announce(0);
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 1);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::stale);
    EXPECT_EQ(MCPJSONOps::stringMember(probe.json(), "appState")->c_str(), std::string("stale_live_json"));
}

TEST_F(LiveProbeTest, ARunningAppAnswersWithItsOpenProject) {
    FakeApp app(socket(), [](const std::string&) {
        return std::string(R"({"id":1,"jsonrpc":"2.0","result":{"openProjectID":"p1","busy":false}})") + "\n";
    });
    announce(::getpid(), R"(,"token":"secret")");
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 5);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::running);
    EXPECT_EQ(probe.openProjectID, "p1");
    ASSERT_TRUE(probe.client);
    EXPECT_EQ(app.requests(),
              std::vector<std::string>{R"({"id":1,"jsonrpc":"2.0","method":"live.status","params":{},"token":"secret"})"});
    const MCPJSON json = probe.json();
    EXPECT_EQ(*MCPJSONOps::stringMember(json, "appOpenProject"), "p1");
    EXPECT_EQ(MCPJSONOps::intValue(*json.find("appPid")), ::getpid());
}

TEST_F(LiveProbeTest, AnOpenProjectThatIsNotTextCountsAsNone) {
    FakeApp app(socket(), [](const std::string&) { return std::string(R"({"result":{"openProjectID":5}})") + "\n"; });
    announce(::getpid());
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 5);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::running);
    EXPECT_EQ(probe.openProjectID, std::nullopt);
}

TEST_F(LiveProbeTest, AnErrorReplyIsUnresponsiveWithoutASecondAttempt) {
    FakeApp app(socket(), [](const std::string&) {
        return std::string(R"({"error":{"code":-32000,"message":"กำลังยุ่ง"}})") + "\n";
    });
    announce(::getpid());
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 5);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::unresponsive);
    EXPECT_EQ(probe.error, "กำลังยุ่ง");
    EXPECT_EQ(app.requests().size(), 1u);
}

TEST_F(LiveProbeTest, AClosedConnectionAndANoSocketAreUnresponsive) {
    {
        FakeApp app(socket(), [](const std::string&) { return std::string(); });
        announce(::getpid());
        RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 5);
        EXPECT_EQ(probe.state, RedivLiveProbe::AppState::unresponsive);
        EXPECT_EQ(probe.error, "คุยกับ Dizezov ไม่สำเร็จ: Dizezov ปิดการเชื่อมต่อ");
    }
    fs::remove(socket());
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir(), 5);
    EXPECT_EQ(probe.state, RedivLiveProbe::AppState::unresponsive);
    ASSERT_TRUE(probe.error);
    EXPECT_TRUE(probe.error->starts_with("ต่อ Dizezov ไม่ได้: " + socket().string() + ": ")) << *probe.error;
}

TEST_F(LiveProbeTest, ASilentAppTimesOutWithTheWholeSeconds) {
    FakeApp app(socket(), [](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return std::string();
    });
    announce(::getpid());
    auto answer = RedivLiveClient::socketExchange(socket().string(), "{}\n", 0.2);
    ASSERT_TRUE(std::holds_alternative<RedivLiveClient::LiveError>(answer));
    EXPECT_EQ(std::get<RedivLiveClient::LiveError>(answer).description(),
              "คุยกับ Dizezov ไม่สำเร็จ: Dizezov ไม่ตอบภายใน 0 วินาที");
}

TEST_F(LiveProbeTest, AReplyIsReadToItsFirstLineFeed) {
    FakeApp app(socket(), [](const std::string&) {
        return std::string(R"({"result":{"openProjectID":"p"}})") + "\n" + R"({"second":true})" + "\n";
    });
    auto answer = RedivLiveClient::socketExchange(socket().string(), "{}\n", 5);
    ASSERT_TRUE(std::holds_alternative<std::string>(answer));
    EXPECT_EQ(std::get<std::string>(answer), R"({"result":{"openProjectID":"p"}})");
}

} // namespace
} // namespace rediv
