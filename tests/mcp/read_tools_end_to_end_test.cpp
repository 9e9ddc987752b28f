// The read tools over a fixture of projects, through the real program.
#include <filesystem>

#include "mcp/mcp_fixture.h"
#include "mcp/mcp_json.h"
#include "support/test_support.h"

namespace rediv {
namespace {

class ReadToolsEndToEnd : public testing::Test {
protected:
    void SetUp() override { test::writeProjectsFixture(projectsDir()); }
    std::filesystem::path projectsDir() const { return m_home.path() / "projects"; }

    // Replies to the calls, in order, parsed.
    std::vector<MCPJSON> calls(const std::vector<std::string>& requests, const std::string& version = "2025-06-18") {
        std::string input = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":")" +
                            version + "\"}}\n";
        for (std::size_t i = 0; i < requests.size(); ++i)
            input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i + 1) + "," + requests[i] + "}\n";
        std::vector<std::string> env = m_env;
        env.push_back("HOME=" + m_home.path().string());
        test::RunOutput out = test::runProgram({test::coreBinary().string(), "--projects-dir", projectsDir().string()},
                                               input, env);
        EXPECT_EQ(out.status, 0) << out.err;
        m_lines.clear();
        std::vector<MCPJSON> replies;
        std::size_t start = out.out.find('\n') + 1; // skip the initialize answer
        while (start < out.out.size()) {
            const std::size_t lf = out.out.find('\n', start);
            m_lines.push_back(out.out.substr(start, lf - start));
            Result<MCPJSON> value = MCPJSONOps::parse(m_lines.back());
            EXPECT_TRUE(value.ok()) << m_lines.back();
            replies.push_back(value ? *value : MCPJSON());
            start = lf + 1;
        }
        EXPECT_EQ(replies.size(), requests.size()) << out.err;
        return replies;
    }

    static std::string call(const std::string& tool, const std::string& arguments) {
        return R"("method":"tools/call","params":{"name":")" + tool + R"(","arguments":)" + arguments + "}";
    }

    static const MCPJSON& structured(const MCPJSON& reply) {
        static const MCPJSON none;
        const MCPJSON* result = reply.find("result");
        const MCPJSON* content = result ? result->find("structuredContent") : nullptr;
        EXPECT_TRUE(content) << MCPJSONOps::line(reply);
        return content ? *content : none;
    }

    static std::string errorText(const MCPJSON& reply) {
        const MCPJSON* result = reply.find("result");
        EXPECT_TRUE(result && result->find("isError") && result->find("isError")->asBool()) << MCPJSONOps::line(reply);
        return result ? result->find("content")->asArray()[0].find("text")->asString() : "";
    }

    static std::string protocolError(const MCPJSON& reply) {
        const MCPJSON* error = reply.find("error");
        EXPECT_TRUE(error) << MCPJSONOps::line(reply);
        return error ? MCPJSONOps::line(*error) : "";
    }

    test::TempDir m_home;
    std::vector<std::string> m_env;
    std::vector<std::string> m_lines;
};

TEST_F(ReadToolsEndToEnd, ListsOnlyTheToolsThatAreBuiltInCatalogueOrder) {
    std::vector<MCPJSON> replies = calls({R"("method":"tools/list")"}, "2025-03-26");
    std::vector<std::string> names;
    for (const MCPJSON& tool : replies[0].find("result")->find("tools")->asArray())
        names.push_back(tool.find("name")->asString());
    EXPECT_EQ(names, (std::vector<std::string>{"rediv_status", "list_projects", "get_project", "get_timeline",
                                               "get_sound_report", "list_sounds", "get_transcript"}));
    EXPECT_TRUE(m_lines[0].find(
              R"({"annotations":{"destructiveHint":false,)"
              R"("idempotentHint":true,"openWorldHint":false,"readOnlyHint":true,"title":"List projects"},)"
              R"("description":"Dizezov projects, newest first: id, name, mode, updatedAt, clip count, timeline )"
              R"(duration (ms).","inputSchema":{"additionalProperties":false,"properties":{"limit":{"description":)"
              R"("Max projects to return (default 50).","type":"integer"},"query":{"description":"Only projects )"
              R"(whose name or id contains this text (case-insensitive).","type":"string"}},"required":[],)"
              R"("type":"object"},"name":"list_projects"})") != std::string::npos)
        << m_lines[0];
    EXPECT_TRUE(m_lines[0].find(R"("inputSchema":{"additionalProperties":false,"properties":{},"required":[],)"
                                R"("type":"object"},"name":"rediv_status"})") != std::string::npos);
}

TEST_F(ReadToolsEndToEnd, ListsProjectsNewestFirstWithStatusAndFilters) {
    std::vector<MCPJSON> replies = calls({call("list_projects", "{}"), call("list_projects", R"({"query":"  Shop "})"),
                                          call("list_projects", R"({"limit":1})"), call("list_projects", R"({"limit":0})"),
                                          call("list_projects", R"({"limit":2.5})"),
                                          call("list_projects", R"({"query":"\u00a0SHOP\u3000"})")});
    const MCPJSON& all = structured(replies[0]);
    EXPECT_EQ(all.find("total")->asNumber(), 3);
    const MCPJSON::Array& projects = all.find("projects")->asArray();
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].find("id")->asString(), "talk");
    EXPECT_EQ(projects[1].find("name")->asString(), "broken"); // no name: its id
    EXPECT_EQ(projects[1].find("mode")->asString(), "aiFull");
    EXPECT_EQ(MCPJSONOps::line(projects[2]),
              R"({"clipCount":2,"dir":")" + (projectsDir() / "clean").string() +
                  R"(","durationMs":12346,"firstClip":"/nonexistent/IMG_1.MOV","hasTimeline":true,"id":"clean",)"
                  R"("lastPhase":"cut","mode":"manual","name":"my shop","status":"cut","statusLabel":"ตัดแล้ว",)"
                  R"("statusNext":"เปิดไทม์ไลน์แก้ต่อ แล้วส่งออก","updatedAt":"2026-01-01T10:00:00Z"})");
    EXPECT_EQ(structured(replies[1]).find("total")->asNumber(), 1);
    EXPECT_EQ(structured(replies[2]).find("total")->asNumber(), 3);
    EXPECT_EQ(structured(replies[2]).find("projects")->asArray().size(), 1u);
    EXPECT_EQ(protocolError(replies[3]), R"({"code":-32602,"message":"limit must be > 0"})");
    EXPECT_EQ(protocolError(replies[4]), R"({"code":-32602,"message":"limit must be an integer"})");
    EXPECT_EQ(structured(replies[5]).find("total")->asNumber(), 1);
}

TEST_F(ReadToolsEndToEnd, DescribesAProjectAndItsSavedTimeline) {
    std::vector<MCPJSON> replies = calls({call("get_project", R"({"project_id":"clean"})"),
                                          call("get_project", R"({"project_id":"broken"})")});
    const MCPJSON& clean = structured(replies[0]);
    EXPECT_EQ(MCPJSONOps::line(*clean.find("clips")),
              R"([{"exists":false,"included":true,"name":"IMG_1","path":"/nonexistent/IMG_1.MOV"},)"
              R"({"exists":false,"included":false,"name":"IMG_2","path":"/nonexistent/IMG_2.MOV"}])");
    EXPECT_EQ(MCPJSONOps::line(*clean.find("timeline")),
              R"({"captions":2,"cover":{"kind":"auto"},"durationMs":12346,"effects":0,"frameRate":30,"images":0,)"
              R"("markers":0,"renderSize":"1080x1920","titles":1,"tracks":[{"kind":"overlayVideo","segments":0},)"
              R"({"kind":"overlayVideo","segments":0},{"kind":"overlayVideo","segments":0},)"
              R"({"kind":"primaryVideo","segments":1}]})");
    EXPECT_EQ(clean.find("createdAt")->asString(), "2025-12-31T09:00:00Z");
    EXPECT_FALSE(clean.find("hasMainTimeline")->asBool());
    // The stored recipe as the project reads it: every key it writes, no target (none was stored).
    const MCPJSON& recipe = *clean.find("recipe");
    EXPECT_EQ(recipe.find("style")->asString(), "ทั่วไป");
    EXPECT_EQ(recipe.find("styleSetBy")->asString(), "user");
    EXPECT_EQ(recipe.find("targetSeconds"), nullptr);
    EXPECT_EQ(recipe.asObject().size(), 20u);
    EXPECT_EQ(clean.find("decodeIssues"), nullptr);
    const MCPJSON& broken = structured(replies[1]);
    ASSERT_TRUE(broken.find("decodeIssues"));
    EXPECT_FALSE(broken.find("decodeIssues")->asArray().empty());
    EXPECT_EQ(broken.find("clipCount")->asNumber(), 0);
}

TEST_F(ReadToolsEndToEnd, SoundReportNeedsASavedTimelineThatSounds) {
    std::vector<MCPJSON> replies = calls({call("get_sound_report", R"({"project_id":"talk"})"),
                                          call("get_sound_report", R"({"project_id":"clean","format":"json"})"),
                                          call("get_sound_report", R"({"project_id":"clean","format":"xml"})")});
    EXPECT_EQ(errorText(replies[0]),
              "โปรเจกต์ talk ยังไม่มีไทม์ไลน์ที่บันทึกไว้ — เปิดใน Dizezov เพื่อสร้างไทม์ไลน์ก่อน");
    EXPECT_EQ(errorText(replies[1]), "วัดเสียงไม่ได้ — ไฟล์คลิปอาจหายหรือไทม์ไลน์ไม่มีเสียง");
    EXPECT_FALSE(protocolError(replies[2]).empty());
}

TEST_F(ReadToolsEndToEnd, ArgumentErrorsAreProtocolErrorsAndMissingProjectsAreErrorResults) {
    std::vector<MCPJSON> replies =
        calls({call("get_project", "{}"), call("get_project", R"({"project_id":""})"),
               call("get_project", R"({"project_id":7})"), call("get_project", R"({"project_id":"nope"})"),
               call("get_transcript", R"({"project_id":"talk","timeline":"yes"})"),
               call("get_transcript", R"({"project_id":"talk","format":"TEXT"})")});
    EXPECT_EQ(protocolError(replies[0]), R"({"code":-32602,"message":"project_id is required"})");
    EXPECT_EQ(protocolError(replies[1]), R"({"code":-32602,"message":"project_id is required"})");
    EXPECT_EQ(protocolError(replies[2]), R"({"code":-32602,"message":"project_id must be a string"})");
    EXPECT_EQ(errorText(replies[3]),
              "ไม่พบโปรเจกต์ nope ใน " + projectsDir().string() + " — ดู id ที่มีด้วย list_projects");
    EXPECT_EQ(protocolError(replies[4]), R"({"code":-32602,"message":"timeline must be a boolean"})");
    EXPECT_EQ(protocolError(replies[5]), R"({"code":-32602,"message":"format must be one of text, json"})");
}

TEST_F(ReadToolsEndToEnd, PathEscapesGetErrorResultsAndNeverReachFilesOutside) {
    const std::vector<std::string> ids = {"../secret", "..", ".", "a/b", "a\\\\b", "/etc", ".hidden",
                                          "clean\\u0000", "clean\\n"};
    std::vector<std::string> requests;
    for (const std::string& id : ids)
        requests.push_back(call("get_project", R"({"project_id":")" + id + "\"}"));
    for (const char* clip : {"../../secret/project", "..\\\\x", "a\\u0001b"})
        requests.push_back(call("get_transcript", R"({"project_id":"talk","clip":")" + std::string(clip) + "\"}"));
    std::vector<MCPJSON> replies = calls(requests);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_TRUE(errorText(replies[i]).starts_with("project_id ไม่ถูกต้อง: "));
    }
    for (std::size_t i = ids.size(); i < replies.size(); ++i)
        EXPECT_TRUE(errorText(replies[i]).starts_with("ชื่อคลิปไม่ถูกต้อง: "));
    for (const std::string& line : m_lines)
        EXPECT_EQ(line.find("secret\"}"), std::string::npos);
}

TEST_F(ReadToolsEndToEnd, ALinkLeadingOutOfTheProjectsFolderIsNoProject) {
    std::filesystem::path outside = projectsDir().parent_path() / "elsewhere";
    std::filesystem::copy(projectsDir() / "clean", outside, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory_symlink(outside, projectsDir() / "linked");
    std::vector<MCPJSON> replies =
        calls({call("get_project", R"({"project_id":"linked"})"), call("get_project", R"({"project_id":"clean"})")});
    EXPECT_TRUE(errorText(replies[0]).starts_with("project_id ไม่ถูกต้อง: ")) << errorText(replies[0]);
    EXPECT_TRUE(structured(replies[1]).isObject());
}

TEST_F(ReadToolsEndToEnd, TellsWhatIsSaid) {
    std::vector<MCPJSON> replies =
        calls({call("get_transcript", R"({"project_id":"talk","clip":"A"})"),
               call("get_transcript", R"({"project_id":"talk","timeline":false})"),
               call("get_transcript", R"({"project_id":"clean"})"), call("get_transcript", R"({"project_id":"talk"})")});
    EXPECT_EQ(m_lines[0], R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"คลิป A · เวลาในไฟล์ต้นฉบับ )"
                          R"((source ms)\n[1200–3400] สวัสดีครับ","type":"text"}],"isError":false}})");
    EXPECT_EQ(MCPJSONOps::line(structured(replies[1])), R"({"clips":["A","B"]})");
    EXPECT_EQ(replies[2].find("result")->find("content")->asArray()[0].find("text")->asString(),
              "ซับบนไทม์ไลน์ที่บันทึกไว้ (timeline ms)\n[1200–3400] สวัสดี\n[2000–3000] ครับ");
    EXPECT_EQ(errorText(replies[3]),
              "โปรเจกต์ talk ไม่มีซับบนไทม์ไลน์และไม่มี cut/words — ลองระบุ clip (มี: A, B)");
}

TEST_F(ReadToolsEndToEnd, ProjectListResourceIsTheToolsAnswerForUpTo200) {
    std::vector<MCPJSON> replies = calls({R"("method":"resources/list")",
                                          R"("method":"resources/read","params":{"uri":"rediv://projects"})",
                                          call("list_projects", R"({"limit":200})")});
    EXPECT_EQ(m_lines[0], R"({"id":1,"jsonrpc":"2.0","result":{"resources":[{"description":"Dizezov projects, )"
                          R"(newest first (same as list_projects).","mimeType":"application/json","name":"projects",)"
                          R"("uri":"rediv://projects"}]}})");
    const MCPJSON& content = replies[1].find("result")->find("contents")->asArray()[0];
    EXPECT_EQ(content.find("mimeType")->asString(), "application/json");
    EXPECT_EQ(content.find("text")->asString(), MCPJSONOps::pretty(structured(replies[2])));
}

TEST_F(ReadToolsEndToEnd, GivesTheSavedTimelineAsJsonWithItsLayers) {
    std::vector<MCPJSON> replies =
        calls({call("get_timeline", R"({"project_id":"clean","format":"json"})"),
               call("get_timeline", R"({"project_id":"talk","format":"json"})"),
               call("get_timeline", R"({"project_id":"clean","format":"JSON"})"),
               call("get_timeline", R"({"project_id":"clean","which":"all"})"),
               call("get_timeline", R"({"project_id":"clean"})")});
    const MCPJSON::Object& result = replies[0].find("result")->asObject();
    EXPECT_EQ(result.count("structuredContent"), 0u);
    Result<MCPJSON> timeline = MCPJSONOps::parse(result.at("content").asArray()[0].find("text")->asString());
    ASSERT_TRUE(timeline.ok());
    EXPECT_TRUE(timeline->find("layers")->isArray());
    EXPECT_TRUE(timeline->find("layer_rule")->isString());
    EXPECT_EQ(timeline->find("revision")->asString().size(), 64u);
    EXPECT_EQ(errorText(replies[1]),
              "โปรเจกต์ talk ยังไม่มีไทม์ไลน์ที่บันทึกไว้ (ขั้น: analyze) — เปิดใน Dizezov เพื่อสร้างไทม์ไลน์ก่อน");
    EXPECT_EQ(protocolError(replies[2]), R"({"code":-32602,"message":"format must be one of brief, json"})");
    EXPECT_EQ(protocolError(replies[3]), R"({"code":-32602,"message":"which must be one of current, main"})");
    EXPECT_TRUE(errorText(replies[4]).starts_with("get_timeline: แบบ brief ยังไม่มีในรุ่นนี้"));
}

TEST_F(ReadToolsEndToEnd, ListsTheSoundLibraryAndWhatATimelineUses) {
    const std::filesystem::path kit = m_home.path() / "kit";
    const std::filesystem::path assets = m_home.path() / "data/assets";
    m_env = {"REDIV_KIT_ROOT=" + kit.string(), "REDIV_DATA_ROOT=" + (m_home.path() / "data").string()};
    test::writeFile(kit / "assets/sound-effects/starter-cc0/pop.wav", "not audio");
    test::writeFile(assets / "my-sounds/bell.mp3", "not audio");
    test::writeFile(assets / "my-music/music/calm.mp3", "not audio");
    test::writeFile(projectsDir() / "scored/project.json", R"({
  "version": 1, "lastPhase": "cut", "updatedAt": "2025-01-01T10:00:00Z",
  "clipPaths": [], "excludedPaths": [], "recipe": {},
  "timeline": {"tracks": [{"id": "5B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11", "kind": "audio", "name": "เสียง",
                "segments": [{"id": "6B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11",
                              "sourceURL": "file://)" + (assets / "my-sounds/./bell.mp3").string() + R"(",
                              "sourceStart": 0, "duration": 1, "timelineStart": 0}]}]}
})");
    std::vector<MCPJSON> replies =
        calls({call("list_sounds", "{}"), call("list_sounds", R"({"kind":"sfx","project_id":"scored"})"),
               call("list_sounds", R"({"kind":"music","project_id":""})"),
               call("list_sounds", R"({"project_id":"talk"})"), call("list_sounds", R"({"project_id":"nope"})"),
               call("list_sounds", R"({"kind":"Music"})")});
    const MCPJSON& all = structured(replies[0]);
    ASSERT_TRUE(all.find("sfx") && all.find("music"));
    ASSERT_EQ(all.find("sfx")->asArray().size(), 2u);
    EXPECT_EQ(MCPJSONOps::line(all.find("sfx")->asArray()[0]),
              R"({"category":"pop","category_label":"ป๊อป","cleared":true,"favorite":false,"keywords":[],"name":"pop",)"
              R"("path":")" + (kit / "assets/sound-effects/starter-cc0/pop.wav").string() +
                  R"(","sample":true,"tags":[]})");
    EXPECT_EQ(MCPJSONOps::line(*all.find("music")),
              R"([{"favorite":false,"name":"calm","path":")" + (assets / "my-music/music/calm.mp3").string() +
                  R"(","tags":[]}])");
    const MCPJSON& scored = structured(replies[1]);
    EXPECT_EQ(scored.find("music"), nullptr);
    const MCPJSON::Array& effects = scored.find("sfx")->asArray();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_FALSE(effects[0].find("used")->asBool());
    EXPECT_TRUE(effects[1].find("used")->asBool()) << MCPJSONOps::line(effects[1]);
    EXPECT_EQ(structured(replies[2]).find("sfx"), nullptr);
    EXPECT_EQ(structured(replies[2]).find("music")->asArray()[0].find("used"), nullptr);
    EXPECT_EQ(structured(replies[3]).find("sfx")->asArray()[0].find("used"), nullptr) << "no saved timeline";
    EXPECT_TRUE(errorText(replies[4]).starts_with("ไม่พบโปรเจกต์ nope ใน "));
    EXPECT_EQ(protocolError(replies[5]), R"({"code":-32602,"message":"kind must be one of sfx, music, all"})");
}

TEST_F(ReadToolsEndToEnd, StatusTellsWhereThingsAreAndThatTheAppIsNotRunning) {
    const std::filesystem::path kit = m_home.path() / "kit";
    const std::filesystem::path run = m_home.path() / "run";
    m_env = {"REDIV_KIT_ROOT=" + kit.string(), "REDIV_DATA_ROOT=" + (m_home.path() / "data").string(),
             "REDIV_RUN_DIR=" + run.string(), "REDIV_KIT_HOME=" + kit.string(), "REDIV_KIT_SEED_DIR="};
    test::writeFile(kit / "CLAUDE.md", "kit");
    test::writeFile(kit / ".agents/skills/vazu-cut/SKILL.md", "---\nname: vazu-cut\n---\n");
    test::writeFile(kit / ".agents/skills/do40-analyze/SKILL.md", "x");
    test::writeFile(kit / ".agents/skills/off/SKILL.md", "x");
    test::writeFile(kit / ".agents/skills/empty/README.md", "x");
    test::writeFile(kit / "skills-state.json", R"({"schema":1,"disabled":["off","off","a"]})");
    test::writeFile(run / "live.json", R"({"pid":0,"version":"1.0","socket":"/nowhere","token":"secret"})");
    std::vector<MCPJSON> replies = calls({call("rediv_status", "{}")});
    const MCPJSON& status = structured(replies[0]);
    EXPECT_EQ(status.find("server")->asString(), "dizezov 0.1.0");
    EXPECT_EQ(status.find("kitRoot")->asString(), kit.string());
    EXPECT_TRUE(status.find("kitRootLooksValid")->asBool());
    EXPECT_EQ(status.find("projectsDir")->asString(), projectsDir().string());
    EXPECT_EQ(status.find("projectCount")->asNumber(), 3);
    EXPECT_EQ(status.find("appState")->asString(), "stale_live_json");
    EXPECT_FALSE(status.find("appRunning")->asBool());
    EXPECT_EQ(MCPJSONOps::line(*status.find("live")), R"({"pid":0,"socket":"/nowhere","version":"1.0"})");
    EXPECT_EQ(status.find("houseScripts")->find("vazuvoice/voice.py")->asString(), "missing");
    const MCPJSON& skills = *status.find("skills");
    EXPECT_EQ(MCPJSONOps::line(*skills.find("disabled")), R"(["a","off"])");
    EXPECT_EQ(MCPJSONOps::line(*skills.find("available_in_kit_root")), R"(["vazu-cut"])");
    EXPECT_EQ(MCPJSONOps::line(*skills.find("bundled")), "[]");
    EXPECT_EQ(skills.find("loadedDir")->asString(), (kit / "loaded skills").string());
}

} // namespace
} // namespace rediv
