#include "export/export_run.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "export/export_cli.h"
#include "export/export_fixture.h"
#include "export/export_pieces.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using FFmpegExport::Done;
using FFmpegExport::Failure;

const std::string kMeasure =
    R"({"input_i" : "-20.5", "input_tp" : "-3.0", "input_lra" : "2.0", "input_thresh" : "-31.0", "target_offset" : "0.1"})";
const std::string kApplied = R"({"output_i" : "-14.02", "output_tp" : "-1.5"})";

// A project folder with two one-byte "clips", the fake FFmpeg beside a
// config file, and an older output that must survive every failure.
struct FakeExport {
    test::TempDir dir;
    fs::path ffmpeg = dir / "bin/ffmpeg";
    fs::path output = dir / "out/final.mp4";
    std::vector<double> reports;
    std::mutex lock;

    FakeExport() {
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "out");
        fs::copy_file(test::sourceDir() / "tests/fakes/export_ffmpeg.py", ffmpeg);
        test::writeFile(dir / "a.mp4", "a");
        test::writeFile(dir / "b.mp4", "b");
        test::writeFile(output, "old video");
    }

    void configure(const std::string& json) { test::writeFile(dir / "bin/config.json", json); }

    TimelineDocument document() const {
        TimelineSegment a = test::clipAt(test::exportURL(dir / "a.mp4"), 0, 2.5, 0);
        a.transitionOutSeconds = 0;
        TimelineSegment b = test::clipAt(test::exportURL(dir / "b.mp4"), 0, 2.5, 2.5);
        return test::mainRowDocument({a, b});
    }

    // Four 3 s shots: two pieces of 6 s.
    TimelineDocument fourShots() const {
        std::vector<TimelineSegment> shots;
        for (int i = 0; i < 4; ++i) {
            TimelineSegment shot = test::clipAt(test::exportURL(dir / "a.mp4"), 0, 3, 3.0 * i);
            shot.transitionOutSeconds = 0;
            shots.push_back(shot);
        }
        return test::mainRowDocument(shots);
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        std::ifstream in(dir / "bin/log.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(line.substr(2, line.find('"', 2) - 2));
        return out;
    }

    FFmpegExport::RunServices services(std::map<std::string, std::string> transfers = {}) const {
        FFmpegExport::RunServices services;
        services.ffmpeg = ffmpeg.string();
        services.dialect = FFmpegDialect::debian51();
        services.prepare.ffprobe = "/nonexistent/ffprobe";
        services.prepare.duration = [](const std::string&) { return std::optional<double>(4.0); };
        services.prepare.colorTags = [transfers](const std::string& path, const std::string&) {
            const auto it = transfers.find(path);
            return std::optional<FFmpegExport::ColorTags>(
                FFmpegExport::ColorTags{"bt709", it == transfers.end() ? "bt709" : it->second});
        };
        services.prepare.silent = [](const TimelineDocument&, const std::optional<std::string>&) {
            return std::set<std::string>();
        };
        services.masterCommand = [] { return std::optional<HouseScripts::Command>(); };
        return services;
    }

    FFmpegExport::RunRequest request(TimelineDocument document) {
        FFmpegExport::RunRequest request;
        request.project = dir.path();
        request.output = output;
        request.document = std::move(document);
        request.onProgress = [this](double p) {
            std::lock_guard guard(lock);
            reports.push_back(p);
        };
        return request;
    }

    // Nothing but the output (and what a test put there) is left beside it.
    std::vector<std::string> outputFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out;
}

std::string config(const std::string& encode, const std::string& measure = kMeasure,
                   const std::string& apply = kApplied) {
    return R"({"encode": )" + encode + R"(, "measure": {"stderr": ")" + escaped(measure) + R"("}, "apply": {"stderr": ")" +
           escaped(apply) + R"(", "size": 128}})";
}

TEST(FFmpegExportRun, MastersAndPutsTheFileInPlace) {
    FakeExport fake;
    fake.configure(config(R"({"stdout": ["frame=75", "out_time_us=2500000", "progress=end"]})"));
    const FFmpegExport::Outcome outcome = FFmpegExport::run(fake.request(fake.document()), {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Done>(outcome)) << std::get<Failure>(outcome).message;
    const Done& done = std::get<Done>(outcome);
    EXPECT_EQ(done.lufs, -14.02);
    EXPECT_EQ(done.truePeak, -1.5);
    EXPECT_FALSE(done.note);
    EXPECT_EQ(test::readFile(fake.output), std::string(128, '\0'));
    EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
    EXPECT_EQ(fake.kinds(), (std::vector<std::string>{"encode", "measure", "apply"}));
    // The encode reports within 0 … 0.85; the master starts at exactly 0.85.
    EXPECT_EQ(fake.reports, (std::vector<double>{0.85 * 0.5, 0.85}));
}

TEST(FFmpegExportRun, FailuresLeaveTheOldOutputAlone) {
    struct Row {
        const char* name;
        std::string config;
        std::map<std::string, std::string> transfers;
        bool noProgram;
        std::string message;
        std::vector<std::string> kinds;
    };
    const std::vector<Row> rows = {
        {"EncodeFails", config(R"({"exit": 1, "stderr": "Error opening input file\n"})"), {}, false,
         "ส่งออกไม่สำเร็จ — ", {"encode"}},
        {"RetriedOnceWithoutTransfers", config(R"({"exit": 1, "stderr": "Error: tonemap\n"})"),
         {{"A", "smpte2084"}}, false, "ส่งออกไม่สำเร็จ — ", {"encode", "encode"}},
        {"NoProgram", config("{}"), {}, true, "ส่งออกไม่สำเร็จ — ffmpeg ไม่ทำงาน", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeExport fake;
        fake.configure(row.config);
        std::map<std::string, std::string> transfers;
        for (const auto& [key, value] : row.transfers)
            transfers[(fake.dir / "a.mp4").string()] = value;
        FFmpegExport::RunServices services = fake.services(transfers);
        if (row.noProgram)
            services.ffmpeg = (fake.dir / "bin/none").string();
        const FFmpegExport::Outcome outcome = FFmpegExport::run(fake.request(fake.document()), {}, services);
        ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
        EXPECT_TRUE(std::get<Failure>(outcome).message.starts_with(row.message)) << std::get<Failure>(outcome).message;
        EXPECT_FALSE(std::get<Failure>(outcome).cancelled);
        EXPECT_EQ(test::readFile(fake.output), "old video");
        EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
        EXPECT_EQ(fake.kinds(), row.kinds);
    }
}

TEST(FFmpegExportRun, TransfersAreDroppedForTheRetry) {
    FakeExport fake;
    fake.configure(config(R"([{"exit": 1, "stderr": "Error\n"}, {}])"));
    const std::map<std::string, std::string> transfers{{(fake.dir / "a.mp4").string(), "smpte2084"}};
    const FFmpegExport::Outcome outcome = FFmpegExport::run(fake.request(fake.document()), {}, fake.services(transfers));
    ASSERT_TRUE(std::holds_alternative<Done>(outcome)) << std::get<Failure>(outcome).message;
    EXPECT_EQ(fake.kinds(), (std::vector<std::string>{"encode", "encode", "measure", "apply"}));
}

TEST(FFmpegExportRun, NotesComeInTheOrderMissingLoudnessCover) {
    FakeExport fake;
    fake.configure(config("{}", R"({"input_i" : "-inf", "input_tp" : "-inf", "input_lra" : "0.0", "input_thresh" : "-70.0", "target_offset" : "0.0"})"));
    TimelineDocument document = fake.document();
    document.tracks[0].segments[1].sourceURL = test::exportURL(fake.dir / "gone.mp4");
    document.cover = ProjectCover::image("covers/gone.png");
    FFmpegExport::RunRequest request = fake.request(document);
    request.allowMissing = true;
    const FFmpegExport::Outcome outcome = FFmpegExport::run(request, {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Done>(outcome)) << std::get<Failure>(outcome).message;
    const Done& done = std::get<Done>(outcome);
    EXPECT_EQ(done.missing, 1);
    EXPECT_FALSE(done.lufs);
    EXPECT_FALSE(done.coverSidecar);
    EXPECT_EQ(done.note, "ส่งออกโดยไม่มีไฟล์ต้นฉบับ 1 ไฟล์ — ช่วงนั้นเป็นภาพดำและไม่มีเสียง · "
                         "ส่งออกแล้ว แต่ปรับความดังเสียง (−14 LUFS / TP −1) ไม่สำเร็จ: ไม่มีเสียงให้ปรับความดัง · "
                         "ส่งออกแล้ว แต่ทำรูปปกไม่สำเร็จ — เลือกปกใหม่ที่ปุ่ม ปก แล้วส่งออกอีกครั้ง");
    // The unmastered encode is kept; the apply pass never ran.
    EXPECT_EQ(fake.kinds(), (std::vector<std::string>{"encode", "measure"}));
    EXPECT_EQ(test::readFile(fake.output), std::string(64, '\0'));
}

TEST(FFmpegExportRun, CancellingDuringTheMasterLeavesNoWorkFiles) {
    FakeExport fake;
    fake.configure(R"({"encode": {}, "measure": {"hang": true}})");
    std::stop_source stop;
    std::optional<FFmpegExport::Outcome> outcome;
    std::thread runner([&] { outcome = FFmpegExport::run(fake.request(fake.document()), stop.get_token(), fake.services()); });
    EXPECT_TRUE(test::eventually([&] {
        const auto kinds = fake.kinds();
        return std::find(kinds.begin(), kinds.end(), "measure") != kinds.end();
    }));
    stop.request_stop();
    runner.join();
    ASSERT_TRUE(outcome && std::holds_alternative<Failure>(*outcome));
    EXPECT_EQ(std::get<Failure>(*outcome), (Failure{"ยกเลิกการส่งออกแล้ว", true}));
    EXPECT_EQ(test::readFile(fake.output), "old video");
    EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
}

TEST(FFmpegExportRun, WithoutMasterTheEncodeIsTheWholeBar) {
    FakeExport fake;
    fake.configure(R"({"encode": {"stdout": ["out_time_us=5000000"]}})");
    FFmpegExport::RunRequest request = fake.request(fake.document());
    request.options.master = false;
    const FFmpegExport::Outcome outcome = FFmpegExport::run(request, {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Done>(outcome));
    EXPECT_FALSE(std::get<Done>(outcome).lufs);
    EXPECT_EQ(fake.reports, std::vector<double>{1.0});
    EXPECT_EQ(fake.kinds(), std::vector<std::string>{"encode"});
}

TEST(FFmpegExportRun, RefusesBeforeAnythingRuns) {
    FakeExport fake;
    fake.configure("{}");
    // An output that is one of the project's clips, also through a link.
    fs::create_symlink(fake.dir / "a.mp4", fake.dir / "out/link.mp4");
    FFmpegExport::RunRequest request = fake.request(fake.document());
    request.output = fake.dir / "out/link.mp4";
    FFmpegExport::Outcome outcome = FFmpegExport::run(request, {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_TRUE(std::get<Failure>(outcome).message.starts_with("ไฟล์ปลายทางเป็นคลิปต้นฉบับของโปรเจกต์"));
    EXPECT_EQ(test::readFile(fake.dir / "a.mp4"), "a");

    // A project without project.json, and one without a timeline.
    request = fake.request(fake.document());
    request.document.reset();
    outcome = FFmpegExport::run(request, {}, fake.services());
    EXPECT_EQ(std::get<Failure>(outcome).message, "เปิดโปรเจกต์ไม่ได้: " + fake.dir.path().string());
    test::writeFile(fake.dir / "project.json", R"({"name": "x"})");
    outcome = FFmpegExport::run(request, {}, fake.services());
    EXPECT_EQ(std::get<Failure>(outcome).message, "เปิดโปรเจกต์ไม่ได้: " + fake.dir.path().string());

    // A missing clip without permission.
    TimelineDocument document = fake.document();
    document.tracks[0].segments[0].sourceURL = "https://example.com/a.mp4";
    outcome = FFmpegExport::run(fake.request(document), {}, fake.services());
    EXPECT_EQ(std::get<Failure>(outcome).message, "ไม่พบไฟล์ต้นฉบับ: https://example.com/a.mp4");
    EXPECT_TRUE(fake.kinds().empty());
    EXPECT_EQ(fake.outputFolder(), (std::vector<std::string>{"final.mp4", "link.mp4"}));
}

TEST(FFmpegExportRun, DryRunWritesOnlyThePlanLine) {
    FakeExport fake;
    fake.configure("{}");
    TimelineDocument document = fake.document();
    document.cover = ProjectCover::frame(1.0);
    FFmpegExport::RunRequest request = fake.request(document);
    request.dryRun = true;
    FFmpegExport::RunServices services = fake.services();
    std::vector<JSONValue> lines;
    services.writeLine = [&](const JSONValue& line) { lines.push_back(line); };
    const FFmpegExport::Outcome outcome = FFmpegExport::run(request, {}, services);
    ASSERT_TRUE(std::holds_alternative<Done>(outcome));
    EXPECT_EQ(std::get<Done>(outcome), (Done{fake.output.string()}));
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : lines[0].asObject())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"arguments", "duration", "ffmpeg", "fps", "height", "type", "width"}));
    EXPECT_NE(FFmpegExport::jsonLine(lines[0]).find("cover-frame.png"), std::string::npos);
    EXPECT_TRUE(fake.kinds().empty());
    EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
}

TEST(FFmpegExportRun, APieceWithoutFramesFallsBackToTheWholeExport) {
    FakeExport fake;
    fake.configure(config("{}"));
    test::ScopedEnv forced("DIZEZOV_EXPORT_PIECES", std::string("1"));
    const FFmpegExport::Outcome outcome = FFmpegExport::run(fake.request(fake.fourShots()), {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Done>(outcome)) << std::get<Failure>(outcome).message;
    EXPECT_EQ(fake.kinds(), (std::vector<std::string>{"encode", "encode", "measure", "apply"}));
    EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
}

TEST(FFmpegExportRun, PiecesAreJoinedWhenEveryPieceHasFrames) {
    FakeExport fake;
    fake.configure(config(R"({"stdout": ["frame=90"]})"));
    test::ScopedEnv forced("DIZEZOV_EXPORT_PIECES", std::string("1"));
    const FFmpegExport::Outcome outcome = FFmpegExport::run(fake.request(fake.fourShots()), {}, fake.services());
    ASSERT_TRUE(std::holds_alternative<Done>(outcome)) << std::get<Failure>(outcome).message;
    // Two pieces, the sound, the join, then the master.
    EXPECT_EQ(fake.kinds(), (std::vector<std::string>{"encode", "encode", "encode", "join", "measure", "apply"}));
    EXPECT_EQ(fake.outputFolder(), std::vector<std::string>{"final.mp4"});
}

} // namespace
} // namespace rediv
