#include "media/color_sampler.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// The fake ffprobe and ffmpeg copied into a fresh folder with their config.
class FakeTools {
public:
    explicit FakeTools(const std::string& config) {
        for (const char* name : {"colour_ffprobe.py", "colour_ffmpeg.py"}) {
            fs::copy_file(test::sourceDir() / "tests/fakes" / name, m_dir / name);
            fs::permissions(m_dir / name, fs::perms::owner_all);
        }
        test::writeFile(m_dir / "config.json", config);
    }
    ColorSampler::Tools tools(double decodeTimeout = ColorSampler::decodeTimeout) const {
        return {(m_dir / "colour_ffmpeg.py").string(), (m_dir / "colour_ffprobe.py").string(),
                ColorSampler::probeTimeout, decodeTimeout};
    }
    // Every run's arguments, the program's name first.
    std::vector<std::vector<std::string>> runs() const {
        std::vector<std::vector<std::string>> out;
        if (!fs::exists(m_dir / "log.jsonl"))
            return out;
        const std::string text = test::readFile(m_dir / "log.jsonl");
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
            Result<JSONValue> line = parseJSON(std::string_view(text).substr(start, end - start));
            std::vector<std::string> args;
            for (const JSONValue& arg : line->asArray())
                args.push_back(arg.asString());
            out.push_back(std::move(args));
        }
        return out;
    }

private:
    test::TempDir m_dir;
};

TEST(ColorSampler, ProbedSizes) {
    using Size = std::optional<std::pair<std::int64_t, std::int64_t>>;
    const std::pair<const char*, Size> cases[] = {
        {"1920,1080\n", Size{{1920, 1080}}},
        {"1080,1920,-90\n", Size{{1920, 1080}}},
        {"1080,1920,270", Size{{1920, 1080}}},
        {"1080,1920,180", Size{{1080, 1920}}},
        {"640\n360\n", Size{{640, 360}}},
        {" 640 ,\r\n junk, 360", Size{{640, 360}}},
        {"99999999999999999999999,640,360", Size{{640, 360}}},
        {"0,1080", std::nullopt},
        {"1920", std::nullopt},
        {"", std::nullopt},
        {"-5,10", std::nullopt},
        {"1920\u20281080", Size{{1920, 1080}}},
    };
    for (const auto& [printed, size] : cases)
        EXPECT_EQ(ColorSampler::probedSize(printed), size) << printed;
}

TEST(ColorSampler, OutputSizesAndTimes) {
    using Size = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(ColorSampler::outputSize(1920, 1080, 128), (Size{128, 72}));
    EXPECT_EQ(ColorSampler::outputSize(100, 50, 128), (Size{100, 50}));
    EXPECT_EQ(ColorSampler::outputSize(1000, 3, 128), (Size{128, 2}));
    EXPECT_EQ(ColorSampler::frameTimes({10, 20}, 5), (std::vector<double>{11, 13, 15, 17, 19}));
    EXPECT_EQ(ColorSampler::frameTimes({10, 20}, 1), std::vector<double>{15});
    EXPECT_EQ(ColorSampler::frameTimes({10, 20}, 0), std::vector<double>{15});
    EXPECT_EQ(ColorSampler::frameTimes({4, 4}, 3), (std::vector<double>{4, 4, 4}));
}

TEST(ColorSampler, RunsTheToolsWithTheirExactArguments) {
    FakeTools fake(R"({"probe_out": "1080,1920,90\n"})");
    const std::vector<ColorFrame> frames =
        ColorSampler::framesWithFFmpeg(fake.tools(), "file:///clips/shot%20one.mp4", {10, 20}, 2, 128);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].width, 128);
    EXPECT_EQ(frames[0].height, 72);
    EXPECT_EQ(frames[0].rgba.size(), 128u * 72 * 4);
    const auto runs = fake.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                                 "stream=width,height:stream_side_data=rotation", "-of",
                                                 "csv=p=0:nk=1", "/clips/shot one.mp4"}));
    const std::string times[] = {"11.000", "19.000"};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<std::string>& args = runs[i + 1];
        ASSERT_EQ(args.size(), 15u);
        const std::vector<std::string> head(args.begin(), args.end() - 1);
        EXPECT_EQ(head, (std::vector<std::string>{"ffmpeg", "-v", "error", "-y", "-ss", times[i], "-i",
                                                  "/clips/shot one.mp4", "-frames:v", "1", "-vf",
                                                  "scale=128:72:out_color_matrix=bt709:out_range=tv,format=rgba",
                                                  "-f", "rawvideo"}));
        const fs::path raw = args.back();
        EXPECT_TRUE(raw.filename().string().starts_with("mv-frame-"));
        EXPECT_EQ(raw.extension(), ".rgba");
        EXPECT_FALSE(fs::exists(raw));
    }
}

TEST(ColorSampler, StillPicturesAreReadWithoutASeek) {
    FakeTools fake(R"({"probe_out": "400,300"})");
    const auto frames = ColorSampler::framesWithFFmpeg(fake.tools(), "/pics/card.JPG", {0, 5}, 1, 128);
    ASSERT_EQ(frames.size(), 1u);
    const auto runs = fake.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(std::find(runs[1].begin(), runs[1].end(), "-ss"), runs[1].end());
    EXPECT_EQ(runs[1][4], "-i");
}

TEST(ColorSampler, WrongSizesAndFailuresDropFrames) {
    FakeTools fake(R"({"probe_out": "16,16", "frame_sizes": [1024, 1023, 1025, 0, 1024]})");
    const auto frames = ColorSampler::framesWithFFmpeg(fake.tools(), "/clips/a.mp4", {0, 10}, 5, 128);
    EXPECT_EQ(frames.size(), 2u);
    for (const auto& run : fake.runs()) {
        if (run[0] == "ffmpeg") {
            EXPECT_FALSE(fs::exists(run.back()));
        }
    }
    FakeTools failing(R"({"probe_out": "16,16", "exit": 1})");
    EXPECT_TRUE(ColorSampler::framesWithFFmpeg(failing.tools(), "/clips/a.mp4", {0, 10}, 3, 128).empty());
    FakeTools badProbe(R"({"probe_out": "16,16", "probe_exit": 1})");
    EXPECT_TRUE(ColorSampler::framesWithFFmpeg(badProbe.tools(), "/clips/a.mp4", {0, 10}, 3, 128).empty());
    EXPECT_EQ(badProbe.runs().size(), 1u);
}

TEST(ColorSampler, OnlyAbsoluteLocalFilesReachTheTools) {
    FakeTools fake(R"({"probe_out": "16,16"})");
    for (const char* source : {"-i", "relative/a.mp4", "http://host/a.mp4", "concat:/a.mp4|/b.mp4", ""})
        EXPECT_TRUE(ColorSampler::framesWithFFmpeg(fake.tools(), source, {0, 1}, 1, 128).empty()) << source;
    EXPECT_TRUE(fake.runs().empty());
}

TEST(ColorSampler, HungToolIsStoppedAndCancelStartsNothingMore) {
    FakeTools fake(R"({"probe_out": "16,16", "sleep": 30})");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(ColorSampler::framesWithFFmpeg(fake.tools(1), "/clips/a.mp4", {0, 1}, 2, 128).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    for (const auto& run : fake.runs()) {
        if (run[0] == "ffmpeg") {
            EXPECT_FALSE(fs::exists(run.back()));
        }
    }

    FakeTools slow(R"({"probe_out": "16,16", "sleep": 30})");
    std::stop_source stop;
    std::jthread canceller([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        stop.request_stop();
    });
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(ColorSampler::framesWithFFmpeg(slow.tools(), "/clips/a.mp4", {0, 1}, 5, 128, stop.get_token()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    // The stop lands while the probe or the first decode runs; nothing starts after it.
    std::size_t decodes = 0;
    for (const auto& run : slow.runs())
        decodes += run[0] == "ffmpeg";
    EXPECT_LE(decodes, 1u);
}

} // namespace
} // namespace rediv
