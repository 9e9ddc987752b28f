#include "mcp/timeline_tool.h"

#include <map>

#include "mcp/project_read_tools.h"
#include "support/test_support.h"

namespace rediv {
namespace {

constexpr const char* kRowA = "A0000000-0000-4000-8000-000000000001";
constexpr const char* kRowB = "B0000000-0000-4000-8000-000000000002";

std::string timeline(const std::string& overlayTrack) {
    return std::string(R"({"tracks":[
        {"id":"C0000000-0000-4000-8000-000000000003","kind":"primaryVideo","name":"วิดีโอ","isMagnetic":true,
         "segments":[{"id":"D0000000-0000-4000-8000-000000000004","sourceURL":"file:///x/a.mp4",
                      "sourceStart":0,"duration":4,"timelineStart":0}]},
        {"id":")") + kRowA + R"(","kind":"overlayVideo","name":"แถว","segments":[]},
        {"id":")" + kRowB + R"(","kind":"overlayVideo","name":"แถว","segments":[]}],
      "overlays":[{"id":"E0000000-0000-4000-8000-000000000005","kind":"text","start":0,"duration":1,
                   "text":"หัวข้อ","trackID":")" + overlayTrack + R"("},
                  {"id":"F0000000-0000-4000-8000-000000000006","kind":"text","start":1,"duration":1,"text":"ลอย"}]})";
}

class TimelineToolTest : public testing::Test {
protected:
    ReadOnlyProject load(const std::string& body) {
        test::writeFile(m_dir.path() / "p/project.json",
                        R"({"version":1,"lastPhase":"cut","updatedAt":"2026-01-01T10:00:00Z","clipPaths":[],)"
                        R"("excludedPaths":[],"recipe":{})" + body + "}");
        auto loaded = ProjectReadTools::readProject(m_dir.path(), "p");
        EXPECT_TRUE(std::holds_alternative<ReadOnlyProject>(loaded));
        return std::get<ReadOnlyProject>(loaded);
    }
    static MCPJSON json(const MCPToolResult& result) {
        EXPECT_FALSE(result.isError) << result.content.at(0).text;
        EXPECT_FALSE(result.structuredContent);
        Result<MCPJSON> value = MCPJSONOps::parse(result.content.at(0).text);
        EXPECT_TRUE(value.ok());
        return value ? *value : MCPJSON();
    }
    test::TempDir m_dir;
};

// Rows count from 1 at the top, and every item on a row carries that row's number.
void expectLayerView(const MCPJSON& json) {
    const MCPJSON::Array& layers = json.find("layers")->asArray();
    ASSERT_FALSE(layers.empty());
    std::map<std::string, std::int64_t> layerOfTrack;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(MCPJSONOps::intValue(*layers[i].find("layer")), static_cast<std::int64_t>(i + 1));
        layerOfTrack[layers[i].find("track_id")->asString()] = static_cast<std::int64_t>(i + 1);
    }
    EXPECT_TRUE(json.find("layer_rule")->asString().starts_with("layers[0] is the top row;"));
    for (const MCPJSON& overlay : json.find("overlays")->asArray()) {
        const std::string* track = MCPJSONOps::stringMember(overlay, "trackID");
        auto row = track ? layerOfTrack.find(*track) : layerOfTrack.end();
        if (row == layerOfTrack.end()) {
            EXPECT_EQ(overlay.find("layer"), nullptr);
        } else {
            EXPECT_EQ(MCPJSONOps::intValue(*overlay.find("layer")), row->second);
        }
    }
    for (const MCPJSON& track : json.find("tracks")->asArray()) {
        if (track.find("kind")->asString() == "primaryVideo") {
            EXPECT_EQ(track.find("layer"), nullptr) << "the main track is on no row";
        }
    }
}

TEST_F(TimelineToolTest, JsonCarriesTheLayerViewAndTheRevisionOfTheOpenTimeline) {
    const ReadOnlyProject project = load(R"(,"timeline":)" + timeline(kRowB) + R"(,"mainTimeline":)" + timeline(kRowA));
    const MCPJSON current = json(TimelineTool::getTimeline(project, "json", "current"));
    expectLayerView(current);
    EXPECT_EQ(current.find("revision")->asString(), TimelineTool::revision(project.file.timeline));
    EXPECT_EQ(current.find("revision")->asString().size(), 64u);

    const MCPJSON main = json(TimelineTool::getTimeline(project, "json", "main"));
    expectLayerView(main);
    EXPECT_EQ(main.find("revision"), nullptr);
}

TEST_F(TimelineToolTest, WithoutASavedTimelineItSaysWhichPhaseTheProjectIsIn) {
    const ReadOnlyProject project = load("");
    MCPToolResult result = TimelineTool::getTimeline(project, "json", "current");
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content.at(0).text,
              "โปรเจกต์ p ยังไม่มีไทม์ไลน์ที่บันทึกไว้ (ขั้น: cut) — เปิดใน Dizezov เพื่อสร้างไทม์ไลน์ก่อน");
    EXPECT_EQ(TimelineTool::revision(std::nullopt), "none");
}

TEST_F(TimelineToolTest, MainWithoutAStoredMainShowsTheCurrentTimelineWithoutRevision) {
    const ReadOnlyProject project = load(R"(,"timeline":)" + timeline(kRowA));
    const MCPJSON main = json(TimelineTool::getTimeline(project, "json", "main"));
    EXPECT_EQ(main.find("revision"), nullptr);
    expectLayerView(main);
}

TEST_F(TimelineToolTest, ANonObjectIsGivenBackUnchanged) {
    const ReadOnlyProject project = load(R"(,"timeline":)" + timeline(kRowA));
    EXPECT_EQ(MCPJSONOps::line(TimelineTool::withLayers(MCPJSON(3), *project.file.timeline)), "3");
}

} // namespace
} // namespace rediv
