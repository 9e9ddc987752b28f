// The free local cut end to end: a project folder with two clips whose sound
// is made here with ffmpeg, read through the real level reader.
#include "retakes/cut_sentences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/dev_log.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A 16 kHz WAV of `seconds`: a 440 Hz tone inside each span, silence elsewhere.
void makeSound(const fs::path& file, double seconds, const std::vector<std::pair<double, double>>& spans) {
    std::string on;
    for (const auto& [start, end] : spans)
        on += (on.empty() ? "" : "+") + ("between(t," + std::to_string(start) + "," + std::to_string(end) + ")");
    const std::string source =
        "aevalsrc='0.5*sin(2*PI*440*t)*gt(" + on + ",0)':s=16000:d=" + std::to_string(seconds);
    const test::RunOutput out =
        test::runProgram({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", source, "-y", file.string()});
    ASSERT_EQ(out.status, 0) << out.err;
}

fs::path fixture(const std::string& name) { return test::sourceDir() / "tests/fixtures/retakes_project" / name; }

class RetakeProject : public testing::Test {
protected:
    void SetUp() override {
        const fs::path transcripts = m_project.path() / "analyze/transcripts";
        fs::create_directories(transcripts);
        fs::copy_file(fixture("a.json"), transcripts / "a.json");
        fs::copy_file(fixture("b.json"), transcripts / "b.json");
        makeSound(transcripts / "a.wav", 20, {{0, 4}, {4.8, 5.6}, {6.4, 10}, {11, 15}, {15.7, 19}});
        makeSound(transcripts / "b.wav", 18, {{0.4, 2.6}, {3.6, 5.8}, {6.8, 9.0}, {13, 16.8}});
    }

    std::vector<fs::path> sources() const {
        // The media files themselves are not there: the kept WAVs serve.
        return {m_project / "media/a.mp4", m_project / "media/missing.mp4", m_project / "media/b.mov"};
    }

    test::TempDir m_project;
};

void expectRange(const TimeRange& range, double lower, double upper) {
    EXPECT_NEAR(range.lower, lower, 1e-9);
    EXPECT_NEAR(range.upper, upper, 1e-9);
}

TEST_F(RetakeProject, FreeCutRangesPromptBlockAndLogLines) {
    test::TempDir logs;
    test::ScopedEnv logDir("REDIV_DEVLOG_DIR", logs.path().string());

    const CutSentences::Loaded loaded = CutSentences::load(m_project.path(), sources());
    ASSERT_EQ(loaded.raw.size(), 3u);
    EXPECT_EQ(loaded.shaped[1], (RetakeTranscript{"missing", 0, {}}));
    ASSERT_EQ(loaded.shaped[2].sentences.size(), 4u);

    const CutSentences::FreeCut cut = CutSentences::freeCut(loaded);
    ASSERT_EQ(cut.retakes.size(), 2u);
    ASSERT_EQ(cut.retakes.at("a").size(), 2u);
    expectRange(cut.retakes.at("a")[0], 0, 6.4);
    expectRange(cut.retakes.at("a")[1], 13, 15);
    ASSERT_EQ(cut.retakes.at("b").size(), 1u);
    expectRange(cut.retakes.at("b")[0], 0.35, 6.75);
    ASSERT_EQ(cut.repeats.size(), 1u);
    EXPECT_EQ(cut.repeats[0].text, "เราจะไปเที่ยวทะเล");

    const std::string block = CutSentences::promptBlock(loaded.shaped, cut.findings, cut.repeats);
    if (std::getenv("REDIV_UPDATE_GOLDEN") != nullptr)
        test::writeFile(fixture("prompt.txt"), block);
    else
        EXPECT_EQ(block, test::readFile(fixture("prompt.txt")));

    DevLog::drain();
    std::string written;
    for (const auto& entry : fs::directory_iterator(logs.path()))
        written += test::readFile(entry.path());
    EXPECT_NE(written.find("[retake] การตัดอ่านบทพูดเป็นประโยค | RETAKE sentences b: 3 lines → 2 sentences\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("[retake] การตัดอ่านบทพูดเป็นประโยค | RETAKE stretched b 0.00-12.00 "
                           "\"ขั้นแรกเตรียมน้ำร้อนไว้ก่อนนะครับ\" → 3 takes · need 1.9s · line -27 dB · runs 3: "
                           "0.40-2.60 3.60-5.80 6.80-9.00\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("RETAKE sentences a"), std::string::npos);
}

TEST_F(RetakeProject, PromptBlockOfProjectMatchesTheSteps) {
    const CutSentences::Loaded loaded = CutSentences::load(m_project.path(), sources(), false);
    const CutSentences::FreeCut cut = CutSentences::freeCut(loaded);
    EXPECT_EQ(CutSentences::promptBlockOfProject(m_project.path(), sources()),
              CutSentences::promptBlock(loaded.shaped, cut.findings, cut.repeats));
}

TEST(AudioEnergyMedia, LoadPrefersTheKeptSoundAndFallsBackToTheSource) {
    test::TempDir project;
    const fs::path transcripts = project / "analyze/transcripts";
    fs::create_directories(transcripts);
    const fs::path source = test::mediaDir() / "clip.mp4"; // 2 s with a tone

    // No kept sound: the source's 2 s.
    std::optional<AudioEnergy> energy = AudioEnergy::load(project.path(), source);
    ASSERT_TRUE(energy);
    EXPECT_NEAR(energy->duration(), 2.0, 0.06);

    // A readable kept sound of 1 s is read instead of the source.
    makeSound(transcripts / "clip.wav", 1, {{0, 1}});
    energy = AudioEnergy::load(project.path(), source);
    ASSERT_TRUE(energy);
    EXPECT_NEAR(energy->duration(), 1.0, 0.06);

    // An unreadable kept sound: the source again.
    test::writeFile(transcripts / "clip.wav", "not a sound file");
    energy = AudioEnergy::load(project.path(), source);
    ASSERT_TRUE(energy);
    EXPECT_NEAR(energy->duration(), 2.0, 0.06);

    EXPECT_FALSE(AudioEnergy::load(std::nullopt, project / "nothing.mp4"));
}

} // namespace
} // namespace rediv
