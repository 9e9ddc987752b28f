#include <cmath>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "export/ffmpeg_cover.h"
#include "export/runner_ops.h"
#include "project/project_repository.h"
#include "export_fixture.h"
#include "runtime/process_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// What the test does with the export's standard input once the first
// progress line arrived: keep it open, write "stop", or close it.
enum class Input { hold, stop, close };

struct ExportRun {
    int status = -1;
    std::vector<std::string> lines;
    JSONValue last() const {
        auto parsed = parseJSON(lines.empty() ? "{}" : lines.back());
        return parsed ? *parsed : JSONValue::object();
    }
};

// Runs `rediv-core --export ...` with a private TMPDIR.
ExportRun runExport(const std::vector<std::string>& rest, const fs::path& tmp, Input input = Input::hold,
                    EnvironmentMap extra = {}) {
    std::vector<std::string> args{"--export"};
    args.insert(args.end(), rest.begin(), rest.end());
    ProcessSpec spec(test::coreBinary().string(), args);
    spec.timeout = 600;
    extra["TMPDIR"] = tmp.string();
    spec.extraEnvironment = extra;
    std::mutex lock;
    std::condition_variable changed;
    bool progressed = false;
    bool done = false;
    ExportRun run;
    spec.stdin = ProcessSpec::Stdin::writer([&](StdinWriter& writer) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return progressed || done; });
        if (input == Input::stop && !done)
            (void)writer.write("  stop\t\n");
        if (input == Input::close)
            return;
        changed.wait(guard, [&] { return done; });
    });
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string& line) {
        std::lock_guard guard(lock);
        run.lines.push_back(line);
        progressed = progressed || line.find("\"progress\"") != std::string::npos;
        done = done || line.find("\"type\":\"done\"") != std::string::npos;
        changed.notify_all();
    };
    const auto outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), callbacks);
    {
        std::lock_guard guard(lock);
        done = true;
        changed.notify_all();
    }
    if (outcome)
        run.status = outcome->exitCode;
    return run;
}

std::string probe(const fs::path& file, const std::vector<std::string>& entries) {
    std::vector<std::string> argv{"ffprobe", "-v", "error"};
    argv.insert(argv.end(), entries.begin(), entries.end());
    argv.push_back(file.string());
    return test::runProgram(argv).out;
}

double integratedLoudness(const fs::path& file) {
    const auto out = test::runProgram(
        {"ffmpeg", "-hide_banner", "-nostdin", "-i", file.string(), "-af", "loudnorm=print_format=json", "-f", "null", "-"});
    const auto report = FFmpegExport::lastJSON(out.err);
    return report && report->contains("input_i") ? std::stod(report->at("input_i")) : -99;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The demo project in a folder whose name has a space and Thai letters.
struct Demo {
    test::TempDir root;
    test::TempDir tmp;
    fs::path dir = root / "เดโม ทดสอบ";

    Demo() {
        const auto made =
            test::runProgram({"python3", (test::sourceDir() / "scripts/make_demo_project.py").string(), dir.string()});
        EXPECT_EQ(made.status, 0) << made.err;
    }
};

TEST(ExportCLIMedia, DemoExportIsAFinishedVideo) {
    Demo demo;
    const ExportRun planned = runExport({demo.dir.string(), (demo.dir / "final.mp4").string(), "--plan"}, demo.tmp.path());
    ASSERT_EQ(planned.status, 0);
    ASSERT_EQ(planned.lines.size(), 2u);
    JSONValue plan = *parseJSON(planned.lines[0]);
    EXPECT_EQ(plan.asObject().size(), 7u);
    EXPECT_EQ(plan["type"].asString(), "plan");
    const double duration = plan["duration"].asNumber();
    EXPECT_EQ(namesIn(demo.dir), (std::vector<std::string>{"media", "project.json"}));
    EXPECT_TRUE(fs::is_empty(demo.tmp.path()));

    const fs::path out = demo.dir / "final.mp4";
    const ExportRun run = runExport({demo.dir.string(), out.string()}, demo.tmp.path());
    ASSERT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    EXPECT_GT(run.lines.size(), 2u);
    JSONValue done = run.last();
    EXPECT_TRUE(done["ok"].asBool());
    EXPECT_TRUE(done.asObject().contains("lufs"));
    EXPECT_TRUE(done.asObject().contains("true_peak"));
    EXPECT_EQ(done["cover_path"].asString(), (demo.dir / "final-ปก.jpg").string());
    EXPECT_TRUE(done["starts_with_cover"].asBool());

    EXPECT_EQ(probe(out, {"-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height,r_frame_rate", "-of",
                          "csv=p=0"}),
              "h264,540,960,30/1\n");
    EXPECT_EQ(probe(out, {"-select_streams", "a:0", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                          "csv=p=0"}),
              "aac,48000,2\n");
    EXPECT_EQ(probe(out, {"-select_streams", "v:1", "-show_entries", "stream_disposition=attached_pic", "-of", "csv=p=0"}),
              "1\n");
    EXPECT_EQ(test::frameCount(out), static_cast<int>(std::lround(duration * 30)));
    EXPECT_EQ(test::runProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", out.string(), "-f", "null", "-"}).err, "");
    EXPECT_NEAR(integratedLoudness(out), -14, 1);
    EXPECT_EQ(namesIn(demo.dir), (std::vector<std::string>{"final-ปก.jpg", "final.mp4", "media", "project.json"}));
    EXPECT_TRUE(fs::is_empty(demo.tmp.path()));
}

TEST(ExportCLIMedia, PiecesKeepTheFrameCountAndTheSoundAcrossJoins) {
    Demo demo;
    // Four 2.5 s shots without transitions: two pieces of 5 s.
    const std::string a = test::exportURL(demo.dir / "media/a.mp4");
    const std::string b = test::exportURL(demo.dir / "media/b.mp4");
    std::string segments;
    for (int i = 0; i < 4; ++i)
        segments += std::string(i ? "," : "") + R"({"sourceURL": ")" + (i % 2 ? b : a) +
                    R"(", "duration": 2.5, "sourceStart": 0.5, "timelineStart": )" + std::to_string(2.5 * i) +
                    R"(, "transitionOutSeconds": 0})";
    test::writeFile(demo.dir / "project.json",
                    R"({"timeline": {"renderSize": [540, 960], "frameRate": 30, "frameRateIsExplicit": true,
                    "tracks": [{"kind": "primaryVideo", "includesSourceAudio": true, "segments": [)" +
                        segments + "]}]}}");
    const fs::path whole = demo.dir / "whole.mp4";
    const fs::path pieces = demo.dir / "pieces.mp4";
    ASSERT_EQ(runExport({demo.dir.string(), whole.string()}, demo.tmp.path(), Input::hold,
                        {{"DIZEZOV_EXPORT_PIECES", "0"}})
                  .status,
              0);
    const ExportRun run =
        runExport({demo.dir.string(), pieces.string()}, demo.tmp.path(), Input::hold, {{"DIZEZOV_EXPORT_PIECES", "1"}});
    ASSERT_EQ(run.status, 0) << run.lines.back();
    EXPECT_EQ(test::frameCount(pieces), 300);
    EXPECT_EQ(test::frameCount(pieces), test::frameCount(whole));
    // Sound plays across the join at 5 s.
    const auto volume = test::runProgram({"ffmpeg", "-hide_banner", "-nostdin", "-ss", "4.8", "-t", "0.4", "-i",
                                          pieces.string(), "-af", "volumedetect", "-f", "null", "-"});
    const std::size_t at = volume.err.find("mean_volume: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stod(volume.err.substr(at + 13)), -40);
    EXPECT_EQ(namesIn(demo.dir), (std::vector<std::string>{"media", "pieces.mp4", "project.json", "whole.mp4"}));
}

TEST(ExportCLIMedia, StopAndClosedInputCancelAndKeepTheOldOutput) {
    Demo demo;
    // A long timeline, so that the encode is still running when the stop arrives.
    const fs::path longClip = demo.dir / "media/long.mp4";
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=270x480:rate=30:duration=120", "-c:v", "libx264",
                              "-preset", "ultrafast", longClip.string()}));
    test::writeFile(demo.dir / "project.json",
                    R"({"timeline": {"renderSize": [1080, 1920], "frameRate": 30, "tracks": [{"kind": "primaryVideo",
                    "segments": [{"sourceURL": ")" +
                        test::exportURL(longClip) + R"(", "duration": 120}]}]}})");
    const fs::path out = demo.dir / "final.mp4";
    for (Input input : {Input::stop, Input::close}) {
        SCOPED_TRACE(input == Input::stop ? "stop" : "close");
        test::writeFile(out, "old video");
        const ExportRun run = runExport({demo.dir.string(), out.string()}, demo.tmp.path(), input);
        EXPECT_EQ(run.status, 1);
        JSONValue done = run.last();
        EXPECT_FALSE(done["ok"].asBool());
        EXPECT_TRUE(done["cancelled"].asBool());
        EXPECT_EQ(test::readFile(out), "old video");
        EXPECT_EQ(namesIn(demo.dir), (std::vector<std::string>{"final.mp4", "media", "project.json"}));
        EXPECT_TRUE(fs::is_empty(demo.tmp.path()));
    }
}

TEST(ExportCLIMedia, PosterOfTheCoverFrameAndItsStamp) {
    Demo demo;
    test::ScopedEnv tmpdir("TMPDIR", demo.tmp.path().string());
    const auto peeked = ProjectRepository::peek(demo.dir);
    ASSERT_TRUE(peeked && peeked->file.timeline);
    TimelineDocument document = *peeked->file.timeline;
    const fs::path poster = demo.dir / "cache/poster.jpg";
    ASSERT_TRUE(FFmpegCover::writePoster(document, demo.dir));
    EXPECT_EQ(probe(poster, {"-show_entries", "stream=width,height", "-of", "csv=p=0"}), "540,960\n");
    EXPECT_EQ(test::readFile(demo.dir / "cache/poster-cover.json"), R"({"kind":"frame","time":1})");

    // A chosen picture that is gone, or no cover at all: no, and the poster stays.
    const std::string before = test::readFile(poster);
    EXPECT_FALSE(FFmpegCover::writePoster(document, demo.dir, {std::nullopt, ProjectCover::image("gone.png")}));
    document.cover.reset();
    EXPECT_FALSE(FFmpegCover::writePoster(document, demo.dir));
    EXPECT_EQ(test::readFile(poster), before);
    EXPECT_TRUE(fs::is_empty(demo.tmp.path()));
}

} // namespace
} // namespace rediv
