#include "words/local_stt.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "base/graphemes.h"
#include "cut/script_runner.h"
#include "words/word_memory.h"
#include "words_fixture.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

class LocalSTTTest : public testing::Test {
protected:
    void SetUp() override { LocalSTTSetup::setOverrideMemoryBytes(4ULL << 30); }
    void TearDown() override { LocalSTTSetup::setOverrideMemoryBytes(std::nullopt); }

    LocalSTT::Request request(std::vector<fs::path> clips) {
        LocalSTT::Request r;
        r.clips = std::move(clips);
        r.into = fake.transcripts();
        r.kitRoot = fake.kitRoot();
        r.fast = false;
        r.wordFixes = std::vector<WordFix>{};
        return r;
    }

    test::FakeTranscriber fake;
    ScriptRunner runner;
};

TEST_F(LocalSTTTest, PlacesTranscriptsAndRecordsFailuresPerClip) {
    const fs::path ok = fake.clip("a.mp4", "ok");
    const fs::path none = fake.clip("b.mov", "nofile");
    const fs::path quiet = fake.clip("c.mp4", "exit:2:");
    const fs::path loud = fake.clip("d.mp4", "exit:3:" + std::string(300, 'x') + " ปลาย  ");
    fs::create_directories(fake.transcripts() / "a.json"); // a folder in the way is replaced
    std::vector<std::string> started;
    LocalSTT::Request r = request({ok, none, quiet, loud});
    r.onClip = [&](int position, int count, const std::string& name) {
        started.push_back(std::to_string(position) + "/" + std::to_string(count) + " " + name);
    };
    Result<LocalSTT::Outcome> outcome = LocalSTT::transcribe(r, runner);
    ASSERT_OK(outcome);
    EXPECT_EQ(outcome->done, (std::vector<fs::path>{ok}));
    ASSERT_EQ(outcome->failed.size(), 3u);
    EXPECT_EQ(outcome->failed[0].why, "ไม่ได้ไฟล์ผลลัพธ์");
    EXPECT_EQ(outcome->failed[1].why, "สคริปต์ถอดเสียงจบด้วยรหัส 2 โดยไม่บอกเหตุผล");
    // The last 160 characters of the tail, trimmed.
    const std::string& loudWhy = outcome->failed[2].why;
    EXPECT_TRUE(loudWhy.starts_with(std::string(150, 'x')) && loudWhy.ends_with("x ปลาย")) << loudWhy;
    EXPECT_LE(Graphemes::count(loudWhy), 160u);
    EXPECT_GE(Graphemes::count(loudWhy), 154u);
    EXPECT_EQ(started, (std::vector<std::string>{"1/4 a.mp4", "2/4 b.mov", "3/4 c.mp4", "4/4 d.mp4"}));
    EXPECT_TRUE(fs::is_regular_file(fake.transcripts() / "a.json"));
    EXPECT_EQ(LocalSTT::localCount({ok, none}, fake.transcripts()), 1);
    EXPECT_EQ(LocalSTT::missing({ok, none}, fake.transcripts()), (std::vector<fs::path>{none}));
    for (const auto& entry : fs::directory_iterator(fake.transcripts()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".local-partial.json")) << entry.path();
}

TEST_F(LocalSTTTest, PassesModelSpeedAndWordMemoryOnlyWhenThereAreSome) {
    const fs::path clip = fake.clip("a.mp4", "ok");
    LocalSTT::Request plain = request({clip});
    ASSERT_OK(LocalSTT::transcribe(plain, runner));
    EXPECT_EQ(fake.calls(), clip.string() + " --lang th --output " +
                                LocalSTT::partialPath(clip, fake.transcripts()).string() + "\n");

    WhisperModels::setOverrideModelsDir(fake.modelsWith("ggml-large-v3-turbo-q5_0.bin"));
    LocalSTT::Request full = request({clip});
    full.fast = true;
    full.wordFixes = std::vector<WordFix>{WordFix{"ab", "cd", 1, {}, {}}};
    ASSERT_OK(LocalSTT::transcribe(full, runner));
    const std::string second = fake.calls().substr(fake.calls().find('\n') + 1);
    EXPECT_NE(second.find(" --model " + (*LocalSTT::model()).string() + " --fast --word-memory "), std::string::npos)
        << second;
    // The temporary word memory is gone after the run.
    const std::string memory = second.substr(second.find("--word-memory ") + 14);
    EXPECT_FALSE(fs::exists(memory.substr(0, memory.size() - 1)));
}

TEST_F(LocalSTTTest, CancelKillsTheScriptAndItsGrandchild) {
    const fs::path first = fake.clip("slow.mp4", "sleep");
    const fs::path second = fake.clip("never.mp4", "ok");
    std::jthread canceller([&](std::stop_token) {
        ASSERT_TRUE(test::eventually([&] { return fs::exists(first.string() + ".child"); }));
        runner.cancel();
    });
    Result<LocalSTT::Outcome> outcome = LocalSTT::transcribe(request({first, second}), runner);
    canceller.join();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, ErrorCode::Cancelled);
    EXPECT_FALSE(fs::exists(LocalSTT::partialPath(first, fake.transcripts())));
    EXPECT_FALSE(fs::exists(LocalSTT::transcriptPath(second, fake.transcripts())));
    const pid_t child = std::stoi(test::readFile(first.string() + ".child"));
    EXPECT_TRUE(test::eventually([&] {
        const std::string stat = "/proc/" + std::to_string(child) + "/stat";
        if (!fs::exists(stat))
            return true;
        const std::string text = test::readFile(stat);
        return text.find(") Z") != std::string::npos;
    }));
}

TEST_F(LocalSTTTest, NoClipsStartsNothingAndLeavesNoWordMemory) {
    test::TempDir temp;
    test::ScopedEnv tmp("TMPDIR", temp.path().string());
    LocalSTT::Request r = request({});
    r.wordFixes = std::vector<WordFix>{WordFix{"ab", "cd", 1, {}, {}}};
    Result<LocalSTT::Outcome> outcome = LocalSTT::transcribe(r, runner);
    ASSERT_OK(outcome);
    EXPECT_TRUE(outcome->done.empty() && outcome->failed.empty());
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_EQ(fake.calls(), "");
}

TEST_F(LocalSTTTest, AvailabilityNamesTheFirstMissingPiece) {
    test::TempDir empty;
    test::ScopedEnv path("PATH", empty.path().string());
    EXPECT_EQ(LocalSTT::availability(fake.kitRoot()).reason,
              "ยังไม่ได้ติดตั้ง whisper.cpp — กด \"ติดตั้งให้\" ในการเชื่อมต่อ → เครื่องมือในเครื่อง");
    test::writeFile(empty / "whisper-cli", "#!/bin/sh\n");
    fs::permissions(empty / "whisper-cli", fs::perms::owner_all);
    WhisperModels::setOverrideModelsDir(empty / "no-models");
    EXPECT_EQ(LocalSTT::availability(fake.kitRoot()).reason,
              "ยังไม่มีโมเดลถอดเสียง (ggml-large-v3-turbo-q5_0.bin) — กด \"ติดตั้งให้\" ในการเชื่อมต่อ → "
              "เครื่องมือในเครื่อง");
    WhisperModels::setOverrideModelsDir(fake.modelsWith("ggml-large-v3.bin"));
    EXPECT_TRUE(LocalSTT::availability(fake.kitRoot()).ready);
    EXPECT_TRUE(LocalSTT::skipsCloud(true, LocalSTT::availability(fake.kitRoot())));
    EXPECT_FALSE(LocalSTT::skipsCloud(false, LocalSTT::availability(fake.kitRoot())));

    test::ScopedEnv noScripts("REDIV_HOUSE_SCRIPTS_DIR", empty.path().string());
    EXPECT_EQ(LocalSTT::availability(fake.kitRoot()).reason,
              "ไม่พบ transcribe_local.py (ทั้งในแอปและในคิท — ติดตั้ง Dizezov ใหม่)");
}

TEST(LocalSTT, TimeOutsAndSpeed) {
    struct Case {
        double seconds;
        bool windows;
        long long expected;
    } cases[] = {{10, true, 600}, {100, true, 2000}, {600, true, 12000}, {10, false, 180}, {100, false, 300},
                 {1e300, true, LLONG_MAX}, {std::nan(""), true, 600}};
    for (const Case& c : cases)
        EXPECT_EQ(LocalSTT::timeoutSeconds(c.seconds, c.windows), c.expected) << c.seconds;
    EXPECT_EQ(LocalSTT::speedArguments(true), (std::vector<std::string>{"--fast"}));
    EXPECT_TRUE(LocalSTT::speedArguments(false).empty());
}

TEST(LocalSTT, ModelPreferenceDependsOnMemory) {
    test::TempDir models;
    for (const char* name : {"ggml-large-v3.bin", "ggml-large-v3-turbo-q5_0.bin"})
        test::writeFile(models / name, "");
    EXPECT_EQ(WhisperModels::chosen(models.path(), WhisperModels::eightGiB + 1)->filename(), "ggml-large-v3.bin");
    EXPECT_EQ(WhisperModels::chosen(models.path(), WhisperModels::eightGiB)->filename(),
              "ggml-large-v3-turbo-q5_0.bin");
    EXPECT_FALSE(WhisperModels::chosen(models / "none", 1));
    LocalSTTSetup::setOverrideMemoryBytes(123);
    EXPECT_EQ(WhisperModels::physicalMemory(), 123u);
    LocalSTTSetup::setOverrideMemoryBytes(std::nullopt);
}

TEST(LocalSTT, SecondPassLogSummarisesAndCapsNotes) {
    test::TempDir dir;
    std::string notes;
    for (int i = 0; i < 45; ++i)
        notes += (i ? "," : "") + std::string("\"n") + std::to_string(i) + "\"";
    test::writeFile(dir / "t.json", R"({"second_pass":{"loops":1,"loops_fixed":1.9,"gaps":"x","stopped_early":true,)"
                                    R"("notes":[7,)" + notes + "]}}");
    const std::vector<std::string> lines = LocalSTT::secondPassLog(dir / "t.json");
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "loops 1 (fixed 1, cut 0) · stretched 0 (fixed 0, halves 0) · gaps 0 (filled 0) · stopped early");
    EXPECT_EQ(lines[1], "n0");
    EXPECT_EQ(lines.back(), "n39");
    test::writeFile(dir / "z.json", R"({"second_pass":{"loops":0,"notes":["only"]}})");
    EXPECT_EQ(LocalSTT::secondPassLog(dir / "z.json"), (std::vector<std::string>{"only"}));
    EXPECT_TRUE(LocalSTT::secondPassLog(dir / "missing.json").empty());
}

TEST(LocalSTT, MissingAndLocalCountReadOnlyTheirMembers) {
    test::TempDir dir;
    test::writeFile(dir / "empty.json", R"({"words":[],"provider":"whisper-local"})");
    test::writeFile(dir / "text.json", R"({"words":"x"})");
    test::writeFile(dir / "good.json", R"({"words":[{}],"provider":"Whisper-Local"})");
    const std::vector<fs::path> clips = {"/c/empty.mp4", "/c/text.mov", "/c/good.mp4", "/c/none.mp4"};
    EXPECT_EQ(LocalSTT::missing(clips, dir.path()),
              (std::vector<fs::path>{"/c/empty.mp4", "/c/text.mov", "/c/none.mp4"}));
    EXPECT_EQ(LocalSTT::localCount(clips, dir.path()), 1);
}

} // namespace
} // namespace rediv
