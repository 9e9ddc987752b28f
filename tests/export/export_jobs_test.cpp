#include "export/export_jobs.h"

#include <regex>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "export/export_fixture.h"
#include "export/runner_lines.h"
#include "project/project_lock.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using FFmpegExport::Done;
using FFmpegExport::Failure;

std::vector<std::string> keysOf(const JSONValue& record) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.asObject())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(FFmpegExportJob, StatesAreFinalOnceLeftRunning) {
    FFmpegExportJob job("export-1-abcdef", "p1", "/o/final.mp4", std::nullopt, 0, std::nullopt);
    EXPECT_EQ(keysOf(job.json()), (std::vector<std::string>{"elapsed_s", "job_id", "kind", "output_path", "progress",
                                                            "project_id", "state", "via"}));
    job.report(-0.2);
    EXPECT_EQ(job.json()["progress"].asNumber(), 0);
    job.report(0.12345);
    EXPECT_EQ(job.json()["progress"].asNumber(), 0.123);
    job.report(1.7);
    EXPECT_EQ(job.json()["progress"].asNumber(), 1);

    job.cancel();
    EXPECT_EQ(job.state(), "cancelled");
    EXPECT_TRUE(job.stopToken().stop_requested());
    const double elapsed = job.json()["elapsed_s"].asNumber();
    job.finish(Failure{"ยกเลิกการส่งออกแล้ว", true});
    job.finish(Done{"/o/final.mp4", -14.046});
    job.report(0.5);
    job.cancel();
    EXPECT_EQ(job.state(), "cancelled");
    EXPECT_FALSE(job.json().asObject().contains("error"));
    EXPECT_EQ(job.json()["elapsed_s"].asNumber(), elapsed);
}

TEST(FFmpegExportJob, OutcomesSetStateErrorLoudnessAndNote) {
    FFmpegExportJob failed("export-1-a", "p", "/o.mp4", "reels", 3, "ก่อน");
    failed.finish(Failure{"ส่งออกไม่สำเร็จ — x", false});
    EXPECT_EQ(failed.json()["state"].asString(), "failed");
    EXPECT_EQ(failed.json()["error"].asString(), "ส่งออกไม่สำเร็จ — x");
    EXPECT_EQ(failed.json()["titles_missing"].asNumber(), 3);
    EXPECT_EQ(failed.json()["preset"].asString(), "reels");

    FFmpegExportJob finished("export-2-b", "p", "/o.mp4", std::nullopt, 0, "ก่อน");
    Done done{"/o.mp4", -14.046};
    done.note = "หลัง";
    finished.finish(done);
    EXPECT_EQ(finished.json()["state"].asString(), "finished");
    EXPECT_EQ(finished.json()["progress"].asNumber(), 1);
    EXPECT_EQ(finished.json()["lufs"].asNumber(), -14.05);
    EXPECT_EQ(finished.json()["note"].asString(), "ก่อน · หลัง");
}

// A saved project with one clip and two titles, its lock free.
struct SavedProject {
    test::TempDir dir;
    fs::path clip = dir / "clip.mp4";

    SavedProject() {
        test::writeFile(clip, "clip");
        test::writeFile(dir / "project.json",
                        R"({"name": "ร้าน A/B", "timeline": {"renderSize": [64, 36], "tracks": [{"kind": "primaryVideo",
                        "segments": [{"sourceURL": ")" +
                            test::exportURL(clip) + R"(", "duration": 3}]}],
                        "overlays": [{"kind": "text", "text": "a", "start": 0, "duration": 1},
                                     {"kind": "text", "text": "b", "start": 3, "duration": 1}]}})");
    }

    FFmpegExportTool::Request request() const {
        FFmpegExportTool::Request request{"p1", dir.path()};
        request.output = dir / "out/final.mp4";
        return request;
    }
};

FFmpegExportTool::Render finishedRender(std::atomic<int>* calls) {
    return [calls](const fs::path&, const fs::path& output, const auto&, const auto&, const TimelineDocument&,
                   const FFmpegExport::FractionHandler& progress, std::stop_token) -> FFmpegExport::Outcome {
        progress(0.5);
        ++*calls;
        return Done{output.string(), -14.0};
    };
}

std::string refusal(const std::variant<std::shared_ptr<FFmpegExportJob>, ExportPathRefusal>& started) {
    return std::holds_alternative<ExportPathRefusal>(started) ? std::get<ExportPathRefusal>(started).message : "";
}

TEST(FFmpegExportTool, StartsAJobThatFinishes) {
    SavedProject project;
    std::atomic<int> calls = 0;
    const auto started = FFmpegExportTool::start(project.request(), finishedRender(&calls));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<FFmpegExportJob>>(started)) << refusal(started);
    const auto job = std::get<std::shared_ptr<FFmpegExportJob>>(started);
    EXPECT_TRUE(std::regex_match(job->id(), std::regex("export-[0-9]+-[0-9a-f]{6}")));
    EXPECT_EQ(FFmpegExportJobRegistry::shared().job(job->id()), job);
    EXPECT_TRUE(test::eventually([&] { return job->state() == "finished"; }));
    EXPECT_EQ(calls, 1);
    JSONValue record = job->json();
    EXPECT_EQ(record["titles_missing"].asNumber(), 1); // the second title starts where the picture ends
    EXPECT_NE(record["note"].asString().find("ไม่มีไตเติลและซับ 1 รายการ"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(project.dir / "out"));
    EXPECT_EQ(FFmpegExportJobRegistry::shared().job("export-0-none"), nullptr);
}

TEST(FFmpegExportTool, RefusesInItsFixedOrder) {
    SavedProject project;
    std::atomic<int> calls = 0;
    const auto start = [&](const FFmpegExportTool::Request& request) {
        return refusal(FFmpegExportTool::start(request, finishedRender(&calls), false));
    };
    {
        const auto held = ProjectLock::tryAcquire(project.dir.path(), "app");
        ASSERT_TRUE(held);
        EXPECT_EQ(start(project.request()), "โปรเจกต์ p1 เปิดอยู่ในแอป (มีล็อกอยู่) — ส่งออกจากในแอปแทน · the project is "
                                            "open in the app; export it there");
    }
    FFmpegExportTool::Request request = project.request();
    request.presetID = "";
    EXPECT_TRUE(start(request).starts_with("unknown preset  — one of "));
    request = project.request();
    request.choices = {"--fps", "abc"};
    EXPECT_FALSE(start(request).empty());

    // Titles must be a trusted list: absolute, existing, naming local files only.
    request = project.request();
    const std::string titlesText =
        "titles ต้องเป็นพาธเต็มของไฟล์ ffconcat ที่มีอยู่ · titles must be the absolute path of an existing ffconcat list";
    request.titles = "titles.ffconcat";
    EXPECT_EQ(start(request), titlesText);
    test::writeFile(project.dir / "t.ffconcat",
                    "ffconcat version 1.0\nfile 'http://example.com/x.png'\nduration 1\nfile 'http://example.com/x.png'\n");
    request.titles = (project.dir / "t.ffconcat").string();
    EXPECT_EQ(start(request), titlesText);
    test::writeFile(project.dir / "t.ffconcat", "ffconcat version 1.0\nfile '" + project.clip.string() +
                                                    "'\nduration 1\nfile '" + project.clip.string() + "'\n");
    request.output = project.clip;
    request.overwrite = true;
    EXPECT_EQ(start(request), "output_path เป็นไฟล์คลิปที่โปรเจกต์ใช้อยู่ — ส่งออกทับไม่ได้ · output_path is a source file of "
                              "this project; refused");
    test::writeFile(project.dir / "old.mp4", "old");
    request.output = project.dir / "old.mp4";
    request.overwrite = std::nullopt;
    EXPECT_EQ(start(request), "มีไฟล์ " + (project.dir / "old.mp4").string() +
                                  " อยู่แล้ว — ส่ง overwrite: true ถ้าจะเขียนทับ · file exists; pass overwrite: true");
    EXPECT_EQ(calls, 0);

    // With overwrite the old file is set aside, never deleted.
    request.overwrite = true;
    EXPECT_EQ(start(request), "");
    EXPECT_FALSE(fs::exists(project.dir / "old.mp4"));
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(project.dir.path()))
        setAside += entry.path().filename().string().starts_with("old (เดิม ") ? 1 : 0;
    EXPECT_EQ(setAside, 1);
}

TEST(FFmpegExportTool, MissingSourcesAreCountedOnceAndSorted) {
    SavedProject project;
    std::string segments;
    for (const char* name : {"e", "d", "c", "b", "a", "a"})
        segments += std::string(segments.empty() ? "" : ",") + R"({"sourceURL": "file:///gone/)" + name +
                    R"(.mp4", "duration": 1})";
    test::writeFile(project.dir / "project.json",
                    R"({"timeline": {"tracks": [{"kind": "primaryVideo", "segments": [)" + segments + "]}]}}");
    std::atomic<int> calls = 0;
    EXPECT_EQ(refusal(FFmpegExportTool::start(project.request(), finishedRender(&calls))),
              "ไม่พบไฟล์ต้นฉบับ 5 ไฟล์: /gone/a.mp4, /gone/b.mp4, /gone/c.mp4, /gone/d.mp4 (ต่อไดรฟ์/ย้ายไฟล์กลับ "
              "หรือส่งออกต่อด้วย allow_missing: true เพื่อให้ช่วงนั้นเป็นภาพดำ) · missing source files");
    FFmpegExportTool::Request request = project.request();
    request.allowMissing = true;
    const auto started = FFmpegExportTool::start(request, finishedRender(&calls));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<FFmpegExportJob>>(started));
    EXPECT_NE(std::get<std::shared_ptr<FFmpegExportJob>>(started)->json()["note"].asString().find("5 missing source"),
              std::string::npos);
}

TEST(FFmpegExportTool, ChoicesAndPresetsMakeTheDelivery) {
    EXPECT_EQ(FFmpegExportTool::choiceArgs(std::nullopt, std::nullopt, 30, std::nullopt),
              (std::vector<std::string>{"--fps", "30.0"}));
    EXPECT_EQ(FFmpegExportTool::choiceArgs("9:16", 720, 29.97, "movH264"),
              (std::vector<std::string>{"--aspect", "9:16", "--resolution", "720", "--fps", "29.97", "--format", "movH264"}));
    EXPECT_TRUE(FFmpegExportTool::choiceArgs(std::nullopt, std::nullopt, std::nullopt, std::nullopt).empty());
    RedivExportPreset preset;
    preset.renderSize = {1260, 2240};
    EXPECT_EQ(FFmpegExport::Delivery::from(preset).resolution, 1080);
    preset.renderSize = {3840, 2160};
    preset.aspect = RedivAspect::wide;
    EXPECT_EQ(FFmpegExport::Delivery::from(preset).resolution, 2160);
    EXPECT_EQ(FFmpegExport::Delivery::from(preset).aspect, FFmpegExport::CropAspect::r16x9);
}

TEST(FFmpegExportTool, PictureEndAndTitles) {
    TimelineDocument document = test::mainRowDocument({test::clipAt("file:///a.mp4", 0, 4, 0)});
    document.overlays = {OverlayItem::makeText("a", 4, 1), OverlayItem::makeText("b", -1, 1),
                         OverlayItem::makeText("c", 3.9, 1)};
    EXPECT_EQ(FFmpegExportTool::pictureEnd(document), 4);
    EXPECT_EQ(FFmpegExportTool::titleCount(document), 1);
    document.tracks[0].segments[0].state = SegmentState::ignored;
    EXPECT_EQ(FFmpegExportTool::pictureEnd(document), 0);
}

TEST(ExportJobPaths, ChecksClientPaths) {
    struct Row {
        const char* name;
        std::string path;
        bool windows;
        std::string refusal; // empty: accepted
    };
    test::TempDir dir;
    fs::create_directories(dir / "folder.mp4");
    test::writeFile(dir / "file.mp4", "x");
    fs::create_symlink(dir / "file.mp4", dir / "link.mp4");
    const std::vector<Row> rows = {
        {"Relative", "out.mp4", false, "output_path must be absolute"},
        {"DriveOnLinux", "D:/x.mp4", false, "output_path must be absolute"},
        {"DriveUnderWindowsRules", "D:/x.mp4", true, ""},
        {"DriveWithoutSlash", "D:x.mp4", true, "output_path must be absolute"},
        {"Extension", "/x/clip.avi", false,
         "output_path ต้องลงท้าย .mp4 / .mov / .m4v · output_path must end in .mp4, .mov or .m4v"},
        {"UpperCase", "/x/OUT.MP4", false, ""},
        {"Folder", (dir / "folder.mp4").string(), false, "output_path เป็นโฟลเดอร์ · output_path is a folder"},
        {"Link", (dir / "link.mp4").string(), false,
         "output_path เป็นลิงก์ — ไม่เขียนผ่านลิงก์ · output_path is a symbolic link; refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto checked = ExportJobPaths::mcpOutputPath(row.path, row.windows);
        if (row.refusal.empty())
            EXPECT_TRUE(std::holds_alternative<fs::path>(checked));
        else
            EXPECT_EQ(std::get<ExportPathRefusal>(checked).message, row.refusal);
    }
}

TEST(ExportJobPaths, NamesDefaultsAndSetAsides) {
    const auto now = std::chrono::system_clock::now();
    const std::string stamp = ExportJobPaths::stamp(now);
    EXPECT_EQ(ExportJobPaths::defaultDestination("/p", "Q1: Launch/Final", "mp4", now),
              fs::path("/p/exports/Q1- Launch-Final-" + stamp + ".mp4"));
    EXPECT_EQ(ExportJobPaths::setAsideURL("/v/clip.mp4", now), fs::path("/v/clip (เดิม " + stamp + ").mp4"));
    TimelineDocument document = test::mainRowDocument({test::clipAt("file:///C:/clips/a.mp4", 0, 1, 0)});
    document.renderSize = {1080, 1080};
    EXPECT_EQ(ExportJobPaths::preset(std::nullopt, document)->aspect, RedivAspect::square);
    document.renderSize = {1081, 1080};
    EXPECT_EQ(ExportJobPaths::preset("", document)->aspect, RedivAspect::wide);
    EXPECT_FALSE(ExportJobPaths::preset("nope", document));
}

} // namespace
} // namespace rediv
