#include "export/export_tools.h"

#include <gtest/gtest.h>

#include "export/export_fixture.h"
#include "export/export_jobs.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

MCPToolArgs::Args args(std::initializer_list<std::pair<const std::string, JSONValue>> members) {
    MCPToolArgs::Args out;
    for (const auto& [key, value] : members)
        out[key] = value;
    return out;
}

TEST(ExportTools, RefusalsAndUnknownJobs) {
    test::TempDir projects;
    fs::create_directories(projects / "p1");
    test::writeFile(projects / "p1/project.json",
                    R"({"timeline": {"tracks": [{"kind": "primaryVideo", "segments": [{"sourceURL": "file:///gone/a.mp4",
                    "duration": 2}]}]}})");

    auto outcome = ExportTools::exportProject(args({{"project_id", "p1"}, {"output_path", "out.mp4"}}), projects.path());
    ASSERT_TRUE(outcome.isProtocolError());
    EXPECT_EQ(outcome.protocolError(), MCPError::invalidParams("output_path must be absolute"));

    outcome = ExportTools::exportProject(args({{"project_id", "p1"}, {"preset", "nope"}}), projects.path());
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.value().isError);
    EXPECT_TRUE(outcome.value().content[0].text.starts_with("unknown preset nope — one of "));

    outcome = ExportTools::exportProject(args({{"project_id", "p1"}}), projects.path());
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.value().content[0].text.starts_with("ไม่พบไฟล์ต้นฉบับ 1 ไฟล์: /gone/a.mp4"));

    EXPECT_TRUE(ExportTools::exportProject(args({}), projects.path()).isProtocolError());
    const auto unknown = ExportTools::getJob(args({{"job_id", "export-0-000000"}}));
    ASSERT_TRUE(unknown.ok());
    EXPECT_EQ(unknown.value().content[0].text, "ไม่พบงาน export-0-000000 · unknown job export-0-000000");
}

TEST(ExportTools, CancelJobStopsARunningExport) {
    test::TempDir project;
    test::writeFile(project / "clip.mp4", "clip");
    test::writeFile(project / "project.json", R"({"timeline": {"tracks": [{"kind": "primaryVideo", "segments": [
        {"sourceURL": ")" + test::exportURL(project / "clip.mp4") + R"(", "duration": 2}]}]}})");
    FFmpegExportTool::Request request{"p1", project.path()};
    request.output = project / "out.mp4";
    const auto started = FFmpegExportTool::start(
        request, [](const fs::path&, const fs::path&, const auto&, const auto&, const TimelineDocument&,
                    const FFmpegExport::FractionHandler&, std::stop_token stop) -> FFmpegExport::Outcome {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return FFmpegExport::Failure{"ยกเลิกการส่งออกแล้ว", true};
        });
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<FFmpegExportJob>>(started));
    const std::string id = std::get<std::shared_ptr<FFmpegExportJob>>(started)->id();
    auto read = ExportTools::getJob(args({{"job_id", id}}));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ((*read.value().structuredContent)["state"].asString(), "running");
    auto cancelled = ExportTools::cancelJob(args({{"job_id", id}}));
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ((*cancelled.value().structuredContent)["state"].asString(), "cancelled");
    EXPECT_EQ(FFmpegExportJobRegistry::shared().runningCount(), 0);
}

} // namespace
} // namespace rediv
