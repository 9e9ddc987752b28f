// The meter's decode and arithmetic against ffmpeg's own loudness and level
// filters (ebur128, astats) on sound made here with lavfi.
#include <cstdlib>
#include <limits>

#include "soundmix/mix_meter.h"
#include "support/test_support.h"

namespace rediv {
namespace {

std::string ffmpegLog(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    test::RunOutput out = test::runProgram(argv);
    EXPECT_EQ(out.status, 0) << out.err;
    return out.err;
}

void make(const std::string& source, const std::filesystem::path& file, const std::vector<std::string>& coding) {
    std::vector<std::string> args{"-f", "lavfi", "-i", source};
    args.insert(args.end(), coding.begin(), coding.end());
    args.push_back(file.string());
    (void)ffmpegLog(args);
}

// The last number after `key` in ffmpeg's log (the summary comes last).
double lastNumber(const std::string& log, const std::string& key) {
    std::size_t at = log.rfind(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos)
        return 0;
    return std::strtod(log.c_str() + at + key.size(), nullptr);
}

double ebur128(const std::filesystem::path& file) {
    const std::string log = ffmpegLog({"-i", file.string(), "-af", "ebur128=framelog=verbose", "-f", "null", "-"});
    return lastNumber(log, "I:");
}

struct Fixture {
    const char* name;
    const char* source;
    std::vector<std::string> coding;
    const char* file;
};

TEST(MixMeterMedia, IntegratedLoudnessAgreesWithEbur128) {
    test::TempDir dir;
    const Fixture fixtures[] = {
        {"StereoTone", "sine=frequency=997:sample_rate=48000:duration=5,volume=-18dB,pan=stereo|c0=c0|c1=c0",
         {"-c:a", "pcm_f32le"}, "tone.wav"},
        {"MonoNoiseAAC", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.2:duration=6",
         {"-c:a", "aac", "-b:a", "128k"}, "noise.m4a"},
        {"SpeechLikeBursts",
         "aevalsrc=0.3*sin(2*PI*220*t)*gt(sin(2*PI*0.7*t)\\,0):s=48000:d=8,pan=stereo|c0=c0|c1=0.5*c0",
         {"-c:a", "pcm_s16le"}, "bursts.wav"},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::filesystem::path file = dir.path() / f.file;
        make(f.source, file, f.coding);
        const MixMeter::Samples pcm = MixMeter::filePCM(file);
        ASSERT_FALSE(pcm.empty());
        EXPECT_NEAR(MixMeter::integratedLUFS(pcm), ebur128(file), 0.1);
    }
}

TEST(MixMeterMedia, PeakAndRMSAgreeWithAstats) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "tone.wav";
    make("sine=frequency=997:sample_rate=48000:duration=3,volume=-12dB,pan=stereo|c0=c0|c1=c0", file,
         {"-c:a", "pcm_f32le"});
    const std::string log = ffmpegLog({"-i", file.string(), "-af", "astats", "-f", "null", "-"});
    const MixMeter::Samples pcm = MixMeter::filePCM(file);
    EXPECT_NEAR(MixMeter::peakDB(pcm), lastNumber(log, "Peak level dB:"), 0.05);
    EXPECT_NEAR(MixMeter::meanRMSdB(pcm), lastNumber(log, "RMS level dB:"), 0.05);
}

TEST(MixMeterMedia, StretchesAndFailuresLeaveNothingBehind) {
    test::TempDir temp;
    test::ScopedEnv tmpdir("TMPDIR", temp.path().string());
    test::TempDir dir;
    const std::filesystem::path tone = dir.path() / "tone.wav";
    make("sine=frequency=440:sample_rate=48000:duration=2", tone, {"-c:a", "pcm_s16le"});
    // A negative start seeks from 0; the length bounds the stretch.
    EXPECT_EQ(MixMeter::filePCM(tone, -5, 0.5).size(), 48000u);
    EXPECT_EQ(MixMeter::filePCM(tone, 1.5, 30).size(), 48000u);
    EXPECT_TRUE(MixMeter::filePCM(tone, 0, 0).empty());
    EXPECT_TRUE(MixMeter::filePCM(tone, 0, std::numeric_limits<double>::infinity()).empty());
    EXPECT_TRUE(MixMeter::filePCM(test::mediaDir() / "silent.mp4").empty());
    EXPECT_TRUE(MixMeter::filePCM(test::mediaDir() / "corrupt.mp4").empty());
    EXPECT_TRUE(MixMeter::filePCM(dir.path() / "missing.wav").empty());
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        if (entry.path().filename().string().starts_with("mv-pcm-"))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

} // namespace
} // namespace rediv
