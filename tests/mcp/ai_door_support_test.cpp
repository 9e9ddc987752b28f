// Live-or-headless routing of project changes.
#include "mcp/ai_door_support.h"

#include <unistd.h>

#include "mcp/fake_live_app.h"
#include "mcp/mcp_fixture.h"
#include "mcp/rediv_mcp_tools.h"
#include "project/project_lock.h"
#include "project/rediv_project_file.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

class AIDoorTest : public testing::Test {
protected:
    void SetUp() override { test::writeProjectsFixture(projectsDir()); }
    fs::path projectsDir() const { return m_dir.path() / "projects"; }
    fs::path runDir() const { return m_dir.path() / "run"; }
    fs::path socket() const { return m_dir.path() / "app.sock"; }

    RedivMCPTools tools(RedivMCPTools::Environment extra = {}) const {
        extra["HOME"] = m_dir.path().string();
        extra["REDIV_RUN_DIR"] = runDir().string();
        extra["REDIV_LIVE_PROBE_TIMEOUT"] = "5";
        RedivPaths paths;
        paths.kitRoot = m_dir.path() / "kit";
        paths.dataRoot = m_dir.path() / "data";
        return RedivMCPTools::make({"rediv-core", "--projects-dir", projectsDir().string()}, extra, paths);
    }
    void announce() {
        test::writeFile(runDir() / "live.json", R"({"pid":)" + std::to_string(::getpid()) +
                                                    R"(,"version":"1.0","socket":")" + socket().string() + "\"}");
    }
    static std::string text(const MCPToolResult& result) { return result.content.at(0).text; }

    test::TempDir m_dir;
};

TEST_F(AIDoorTest, AnswersFromTheAppOrStepsAsideWhenItDoesNotKnowTheMethod) {
    test::FakeApp app(socket(), [](const std::string& line) {
        if (line.find("\"live.status\"") != std::string::npos)
            return std::string(R"({"result":{"openProjectID":"clean"}})") + "\n";
        if (line.find("\"new.thing\"") != std::string::npos)
            return std::string(R"({"error":{"code":-32601,"message":"unknown"}})") + "\n";
        if (line.find("\"busy.thing\"") != std::string::npos)
            return std::string(R"({"error":{"code":-32000,"message":"แอปกำลังยุ่ง"}})") + "\n";
        return std::string(R"({"result":{"ok":true,"path":"a/b"}})") + "\n";
    });
    announce();
    const RedivMCPTools provider = tools();
    EXPECT_FALSE(provider.liveClient("talk")) << "the app has another project open";
    std::optional<RedivLiveClient> client = provider.liveClient("clean");
    ASSERT_TRUE(client);
    std::optional<MCPToolResult> done = provider.liveAnswerIfKnown(*client, "do.thing", {}, 5);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->isError);
    EXPECT_EQ(text(*done), "{\n  \"ok\": true,\n  \"path\": \"a/b\"\n}");
    EXPECT_FALSE(provider.liveAnswerIfKnown(*client, "new.thing", {}, 5));
    std::optional<MCPToolResult> busy = provider.liveAnswerIfKnown(*client, "busy.thing", {}, 5);
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isError);
    EXPECT_EQ(text(*busy), "แอปกำลังยุ่ง");
}

TEST_F(AIDoorTest, TheAppsOwnCoreNeverProbes) {
    test::FakeApp app(socket(), [](const std::string&) { return std::string(R"({"result":{}})") + "\n"; });
    announce();
    EXPECT_TRUE(tools().runningApp());
    EXPECT_FALSE(tools({{"DIZEZOV_APP_CORE", "1"}}).runningApp());
    EXPECT_TRUE(tools({{"DIZEZOV_APP_CORE", "true"}}).runningApp());
    EXPECT_EQ(app.requests().size(), 2u);
}

TEST_F(AIDoorTest, TooOldAppSaysSoInBothLanguages) {
    RedivLiveClient::LiveError unknown{RedivLiveClient::LiveError::Kind::remote, {}, {-32601, "x", std::nullopt}};
    EXPECT_EQ(text(RedivMCPTools::liveFailure(unknown, "add_markers")),
              "แอป Dizezov ที่เปิดอยู่เป็นรุ่นที่ยังไม่รู้จักคำสั่งนี้ — ไม่ได้เปลี่ยนอะไร อัปเดตแอป หรือปิดโปรเจกต์ในแอปแล้วเรียกใหม่ · "
              "the running Dizezov is too old for this (add_markers); nothing changed");
    EXPECT_EQ(text(RedivMCPTools::liveFailure(std::string("boom"), "x")), "boom");
}

TEST_F(AIDoorTest, HeadlessWriteBacksUpSavesAndAnswers) {
    const RedivMCPTools provider = tools();
    const fs::path dir = projectsDir() / "clean";
    const std::string before = test::readFile(dir / "project.json");
    MCPToolResult nothing =
        provider.writeProjectHeadless("clean", dir, [](RedivProjectFile&) -> RedivMCPTools::ChangeAnswer {
            return std::optional<std::string>();
        });
    EXPECT_EQ(MCPJSONOps::line(*nothing.structuredContent),
              R"({"changed":false,"message":"ไม่มีอะไรเปลี่ยน","project_id":"clean","via":"headless"})");
    EXPECT_EQ(test::readFile(dir / "project.json"), before);

    MCPToolResult renamed =
        provider.writeProjectHeadless("clean", dir, [](RedivProjectFile& file) -> RedivMCPTools::ChangeAnswer {
            file.name = "ร้านใหม่";
            return std::optional<std::string>("เปลี่ยนชื่อแล้ว");
        });
    ASSERT_FALSE(renamed.isError) << text(renamed);
    const MCPJSON& answer = *renamed.structuredContent;
    EXPECT_TRUE(answer.find("changed")->asBool());
    const fs::path backup = answer.find("backup")->asString();
    EXPECT_EQ(test::readFile(backup), before);
    EXPECT_NE(test::readFile(dir / "project.json").find("ร้านใหม่"), std::string::npos);
    EXPECT_FALSE(ProjectLock::isHeld(dir));

    MCPToolResult refused =
        provider.writeProjectHeadless("clean", dir, [](RedivProjectFile&) -> RedivMCPTools::ChangeAnswer {
            return AIDoorRefusal{"ไม่ได้ · no"};
        });
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(text(refused), "ไม่ได้ · no");
}

TEST_F(AIDoorTest, HeadlessWriteRefusesAHeldLockAndAFileReadInPart) {
    const RedivMCPTools provider = tools();
    const auto change = [](RedivProjectFile&) -> RedivMCPTools::ChangeAnswer {
        return std::optional<std::string>("x");
    };
    const fs::path broken = projectsDir() / "broken";
    const std::string before = test::readFile(broken / "project.json");
    MCPToolResult partial = provider.writeProjectHeadless("broken", broken, change);
    EXPECT_TRUE(partial.isError);
    EXPECT_TRUE(text(partial).starts_with("project.json มีส่วนที่ Dizezov รุ่นนี้อ่านไม่ได้ (")) << text(partial);
    EXPECT_EQ(test::readFile(broken / "project.json"), before);
    {
        std::unique_ptr<ProjectLock> app = ProjectLock::tryAcquire(projectsDir() / "clean", "Dizezov");
        ASSERT_TRUE(app);
        MCPToolResult held = provider.writeProjectHeadless("clean", projectsDir() / "clean", change);
        EXPECT_EQ(text(held), "โปรเจกต์ clean เปิดอยู่ใน Dizezov แต่ต่อช่อง live ไม่ได้ — ไม่เขียนทับ ลองใหม่อีกครั้ง · "
                              "project is open in Dizezov and its live socket did not answer; nothing written");
    }
}

TEST_F(AIDoorTest, ProjectArgumentOfTheWriteTools) {
    const RedivMCPTools provider = tools();
    const auto error = [&](MCPJSON::Object args) { return provider.projectArg(args, "add_markers").protocolError(); };
    EXPECT_EQ(error({}).message, "add_markers: ต้องใส่ project_id — id จาก list_projects · add_markers needs project_id");
    EXPECT_EQ(error({{"project_id", MCPJSON("../secret")}}).message, "project_id ไม่ถูกต้อง: ../secret");
    EXPECT_EQ(error({{"project_id", MCPJSON("nope")}}).message,
              "ไม่พบโปรเจกต์ nope ใน " + projectsDir().string() + " — ดู id ด้วย list_projects");
    fs::create_directory_symlink(m_dir.path() / "secret", projectsDir() / "link");
    EXPECT_EQ(error({{"project_id", MCPJSON("link")}}).message, "project_id ไม่ถูกต้อง: link");
    auto found = provider.projectArg({{"project_id", MCPJSON("clean")}}, "add_markers");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value().second, projectsDir() / "clean");
}

} // namespace
} // namespace rediv
