#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "../media/media_jobs_fixture.h"
#include "base/json_value.h"
#include "base/url.h"
#include "media/media_info.h"
#include "media/preview_proxy.h"
#include "media/stabilize_cache.h"
#include "platform/file_lock.h"
#include "project/project_repository.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

std::vector<JSONValue> lines(const std::string& out) {
    std::vector<JSONValue> parsed;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        Result<JSONValue> line = parseJSON(out.substr(start, end - start));
        EXPECT_TRUE(line) << out.substr(start, end - start);
        if (line)
            parsed.push_back(*line);
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return parsed;
}

std::string typeOf(const JSONValue& line) { return line.find("type")->asString(); }

struct Core {
    test::TempDir dir;
    std::string runtime = "DIZEZOV_RUNTIME=" + (dir / "runtime").string();
    test::RunOutput run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {test::coreBinary().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProgram(argv, "", {runtime});
    }
};

TEST(ProxyMode, MakesThenReusesAProxy) {
    Core core;
    const fs::path source = core.dir / "portrait.mp4";
    test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=10:duration=1", "-f", "lavfi", "-i",
                  "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest",
                  source.string()});
    const test::RunOutput first = core.run({"--proxy", source.string(), "ignored"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const std::vector<JSONValue> made = lines(first.out);
    ASSERT_GE(made.size(), 2u);
    for (std::size_t i = 0; i + 1 < made.size(); ++i)
        EXPECT_EQ(typeOf(made[i]), "progress");
    const std::string path = made.back().find("path")->asString();
    EXPECT_EQ(made.back(), (JSONValue(JSONObject{{"type", "done"}, {"ok", true}, {"path", path}})));
    EXPECT_EQ(fs::path(path).parent_path(), core.dir / "runtime" / "cache" / "preview-proxies");
    EXPECT_EQ(fs::path(path).stem().string().size(), 24u);
    const std::optional<PixelSize> size = MediaInfo::shownVideoSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 540);
    EXPECT_EQ(size->height, 960);

    const test::RunOutput second = core.run({"--proxy", source.string()});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out.substr(first.out.rfind("{\"ok\"")));
}

TEST(ProxyMode, WaitsForAnotherWriterOfTheSameProxy) {
    Core core;
    const fs::path source = core.dir / "clip.mp4";
    test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=1", "-c:v", "libx264", "-preset",
                  "ultrafast", source.string()});
    const std::optional<fs::path> proxy = PreviewProxy::proxyURL(source, AppRuntime{core.dir / "runtime"});
    ASSERT_TRUE(proxy);
    fs::create_directories(proxy->parent_path());
    std::shared_ptr<FileLock> other = FileLock::lock(proxy->string() + ".lock");
    ASSERT_TRUE(other);
    std::atomic<bool> finished = false;
    test::RunOutput run;
    std::thread child([&] {
        run = core.run({"--proxy", source.string()});
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(finished.load());
    other->release();
    child.join();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::exists(*proxy));
}

TEST(ProxyMode, ToneMapsAnHDRSource) {
    Core core;
    const fs::path source = core.dir / "hdr.mp4";
    test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=10:duration=1", "-c:v", "libx264", "-preset",
                  "ultrafast", "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc",
                  source.string()});
    ASSERT_EQ(PreviewProxy::transfer(source, "ffprobe"), "smpte2084");
    const test::RunOutput run = core.run({"--proxy", source.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<JSONValue> out = lines(run.out);
    EXPECT_EQ(*out.back().find("ok"), JSONValue(true));
}

TEST(ProxyMode, RefusesWhatIsNoMediaFile) {
    Core core;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;
    };
    fs::create_directories(core.dir / "folder");
    const Case cases[] = {
        {{"--proxy"}, 2, R"({"message":"no file","ok":false,"type":"done"})"},
        {{"--proxy", (core.dir / "nofile.mp4").string()}, 1,
         R"({"message":"ไม่พบไฟล์ nofile.mp4","ok":false,"type":"done"})"},
        {{"--proxy", (core.dir / "folder").string()}, 1,
         R"({"message":"อ่านความยาวของ folder ไม่ได้","ok":false,"type":"done"})"},
    };
    for (const Case& c : cases) {
        const test::RunOutput run = core.run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.line + "\n");
    }
}

void writeProject(const fs::path& dir, const std::string& clipURL) {
    RedivProjectFile file;
    TimelineDocument timeline;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    TimelineSegment shot;
    shot.sourceURL = clipURL;
    shot.duration = 2;
    shot.stabilize = StabilizeLevel::medium;
    main.segments = {shot};
    timeline.tracks = {main};
    file.timeline = timeline;
    ASSERT_OK(ProjectRepository::save(file, dir));
}

TEST(StabilizeMode, MakesWhatTheTimelineStillNeeds) {
    Core core;
    const fs::path clip = core.dir / "shaky.mp4";
    test::makeShakyClip(clip);
    const fs::path project = core.dir / "project";
    fs::create_directories(project);
    const std::string url = URL::fileURL(clip.string()).absoluteString;
    writeProject(project, url);

    const test::RunOutput run = core.run({"--stabilize", project.string(), "not json"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<JSONValue> out = lines(run.out);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.front(), (JSONValue(JSONObject{{"type", "start"}, {"source", url}, {"level", "medium"},
                                                 {"index", 0}, {"total", 1}})));
    const fs::path made = StabilizeCache::file({url, StabilizeLevel::medium}, project / "cache");
    EXPECT_EQ(out[out.size() - 2],
              (JSONValue(JSONObject{{"type", "made"}, {"source", url}, {"level", "medium"}, {"path", made.string()}})));
    EXPECT_EQ(out.back(), (JSONValue(JSONObject{{"type", "done"}, {"ok", true}, {"made", 1}, {"failed", 0}})));
    double last = -1;
    for (std::size_t i = 1; i + 2 < out.size(); ++i) {
        ASSERT_EQ(typeOf(out[i]), "progress");
        const double fraction = out[i].find("fraction")->asNumber();
        EXPECT_TRUE(fraction >= 1 || fraction - last >= 0.0099) << fraction;
        last = fraction;
    }

    const test::RunOutput again = core.run({"--stabilize", project.string()});
    EXPECT_EQ(again.out, "{\"failed\":0,\"made\":0,\"ok\":true,\"type\":\"done\"}\n");
}

TEST(StabilizeMode, JobListsInOrderWithFailuresReported) {
    Core core;
    const fs::path clip = core.dir / "shaky.mp4";
    test::makeShakyClip(clip, 1);
    const fs::path project = core.dir / "project";
    fs::create_directories(project);
    writeProject(project, URL::fileURL(clip.string()).absoluteString);
    const std::string list = R"([{"source": "/nowhere/gone.mp4", "level": "light"}, {"source": "", "level": "light"},
        {"source": ")" + clip.string() + R"(", "level": "heavy"}, {"source": ")" + clip.string() +
                             R"("}, {"source": ")" + clip.string() + R"(", "level": "strong"}])";
    const test::RunOutput run = core.run({"--stabilize", project.string(), list});
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> kinds;
    for (const JSONValue& line : lines(run.out)) {
        if (typeOf(line) != "progress")
            kinds.push_back(typeOf(line));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "failed", "start", "made", "done"}));
    const std::vector<JSONValue> out = lines(run.out);
    EXPECT_EQ(out[1], (JSONValue(JSONObject{{"type", "failed"}, {"source", "/nowhere/gone.mp4"}, {"level", "light"},
                                            {"message", "หาไฟล์ต้นฉบับไม่เจอ"}})));
    EXPECT_EQ(out.back(), (JSONValue(JSONObject{{"type", "done"}, {"ok", false}, {"made", 1}, {"failed", 1}})));
    EXPECT_EQ(core.run({"--stabilize", project.string(), "[]"}).out,
              "{\"failed\":0,\"made\":0,\"ok\":true,\"type\":\"done\"}\n");
}

TEST(StabilizeMode, RefusesWhatIsNoProject) {
    Core core;
    fs::create_directories(core.dir / "empty");
    const test::RunOutput none = core.run({"--stabilize"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "{\"message\":\"no project folder\",\"ok\":false,\"type\":\"done\"}\n");
    EXPECT_EQ(core.run({"--stabilize", (core.dir / "gone").string()}).status, 2);
    const test::RunOutput empty = core.run({"--stabilize", (core.dir / "empty").string()});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "{\"message\":\"เปิดโปรเจกต์ไม่ได้\",\"ok\":false,\"type\":\"done\"}\n");
}

} // namespace
} // namespace rediv
