#include "export/export_cli.h"

#include <gtest/gtest.h>

#include "export/runner_lines.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using FFmpegExport::CLIRefusal;
using FFmpegExport::RunRequest;

std::vector<std::string> argv(std::vector<std::string> rest) {
    rest.insert(rest.begin(), {"rediv-core", "--export"});
    return rest;
}

TEST(FFmpegExportCLI, RefusesWithTheUsageAndTheOptionsOwnMessages) {
    struct Row {
        const char* name;
        std::vector<std::string> rest;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"FlagAlone", {}, std::string(FFmpegExport::usage)},
        {"ProjectOnly", {"/p"}, std::string(FFmpegExport::usage)},
        {"CoverYes", {"/p", "/o.mp4", "--cover-first-frame", "yes"}, "--cover-first-frame on|off"},
        {"MissingTitleGroups", {"/p", "/o.mp4", "--title-groups", "/nonexistent.json"},
         "--title-groups ต้องเป็นไฟล์ JSON [{\"under\": \"<track id>\", \"list\": \"<ffconcat>\"}]: /nonexistent.json"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = FFmpegExport::parseCLI(argv(row.rest), "/cwd");
        ASSERT_TRUE(std::holds_alternative<CLIRefusal>(parsed));
        EXPECT_EQ(std::get<CLIRefusal>(parsed).message, row.message);
    }
    const auto badFps = FFmpegExport::parseCLI(argv({"/p", "/o.mp4", "--fps", "abc"}), "/cwd");
    EXPECT_TRUE(std::holds_alternative<CLIRefusal>(badFps));
}

TEST(FFmpegExportCLI, ReadsOptionsAnywhereAndMakesPathsAbsolute) {
    auto parsed = FFmpegExport::parseCLI(argv({"demo", "out/final.mp4", "--plan", "--app-paints", "--titles", "/t.ffconcat",
                                               "--cover-first-frame", "off", "--allow-missing"}),
                                         "/home/u");
    ASSERT_TRUE(std::holds_alternative<RunRequest>(parsed));
    const RunRequest& request = std::get<RunRequest>(parsed);
    EXPECT_EQ(request.project, "/home/u/demo");
    EXPECT_EQ(request.output, "/home/u/out/final.mp4");
    EXPECT_TRUE(request.dryRun && request.appPaints && request.allowMissing);
    EXPECT_EQ(request.titles, "/t.ffconcat");
    EXPECT_EQ(request.coverFirstFrame, false);
    EXPECT_FALSE(request.delivery);

    // A valued option given last counts as absent; "--capabilities" counts only first.
    parsed = FFmpegExport::parseCLI(argv({"/p", "--capabilities", "--titles"}), "/cwd");
    ASSERT_TRUE(std::holds_alternative<RunRequest>(parsed));
    EXPECT_EQ(std::get<RunRequest>(parsed).output, "/cwd/--capabilities");
    EXPECT_FALSE(std::get<RunRequest>(parsed).titles);
    EXPECT_TRUE(std::holds_alternative<FFmpegExport::CapabilitiesRequest>(
        FFmpegExport::parseCLI(argv({"--capabilities", "/p"}), "/cwd")));
}

TEST(FFmpegExportCLI, WritesItsLinesWithSortedKeysAndRoundedFigures) {
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::capabilitiesLine()),
              R"({"export":["title_groups","cover_first_frame","app_paints","main_holes","hidden_main",)"
              R"("background_lane","sound_past_picture"],"type":"capabilities"})");
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::progressLine(0.12345)), R"({"fraction":0.123,"type":"progress"})");

    FFmpegExport::Done plain{"/o/final.mp4"};
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::outcomeLine(plain, false)),
              R"({"ok":true,"path":"/o/final.mp4","type":"done"})");
    FFmpegExport::Done full{"/o/final.mp4", -14.004, -1.006, "โน้ต", 2, "/o/final-ปก.jpg", true};
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::outcomeLine(full, false)),
              R"({"cover_path":"/o/final-ปก.jpg","lufs":-14,"missing":2,"note":"โน้ต","ok":true,"path":"/o/final.mp4",)"
              R"("starts_with_cover":true,"true_peak":-1.01,"type":"done"})");
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::outcomeLine(full, true)),
              R"({"ok":true,"path":"/o/final.mp4","type":"done"})");
    EXPECT_EQ(FFmpegExport::jsonLine(FFmpegExport::outcomeLine(FFmpegExport::Failure{"ยกเลิกการส่งออกแล้ว", true}, false)),
              R"({"cancelled":true,"message":"ยกเลิกการส่งออกแล้ว","ok":false,"type":"done"})");
}

TEST(FFmpegExportCLI, ProcessAnswersCapabilitiesAndUsage) {
    test::RunOutput run = test::runProgram({test::coreBinary().string(), "--export", "--capabilities"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FFmpegExport::jsonLine(FFmpegExport::capabilitiesLine()) + "\n");
    run = test::runProgram({test::coreBinary().string(), "--export", "/p"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(R"("ok":false)"), std::string::npos);
    test::TempDir dir;
    run = test::runProgram({test::coreBinary().string(), "--export", (dir / "none").string(), (dir / "o.mp4").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("เปิดโปรเจกต์ไม่ได้: " + (dir / "none").string()), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.mp4"));
}

} // namespace
} // namespace rediv
