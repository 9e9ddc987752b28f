// The local transcription road with real programs: ffmpeg, espeak-ng, the
// app's transcribe_local.py and whisper-cli with the generated tiny model.
#include <gtest/gtest.h>

#include "base/json_value.h"
#include "cut/script_runner.h"
#include "platform/file_util.h"
#include "support/test_support.h"
#include "words/local_stt.h"
#include "words/whisper_models.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

const fs::path kWhisperCLI = REDIV_TEST_WHISPER_CLI;

JSONValue readJSON(const fs::path& file) { return parseJSON(test::readFile(file)).value(); }

fs::path script() { return test::sourceDir() / "kit/house/ruzar-transcribe/scripts/transcribe_local.py"; }

// A stand-in whisper-cli that answers a fixed result with a decoding loop and
// times past the clip's end.
constexpr const char* kFakeWhisper = R"PY(#!/usr/bin/python3
import json, sys
args = sys.argv[1:]
base = args[args.index("-of") + 1]
tokens = lambda text, p: [{"text": "[_BEG_]", "p": 0.9}, {"text": text, "p": p}]
segments = [{"text": " สวัสดี", "offsets": {"from": 0, "to": 400}, "tokens": tokens(" สวัสดี", 0.9)}]
for i in range(5):
    segments.append({"text": " ครับ", "offsets": {"from": 400 + i * 10, "to": 410 + i * 10}, "tokens": tokens(" ครับ", 0.2)})
segments.append({"text": " นาน", "offsets": {"from": 1500, "to": 99000}, "tokens": tokens(" นาน", 0.7)})
json.dump({"transcription": segments}, open(base + ".json", "w"), ensure_ascii=False)
)PY";

TEST(TranscribeLocalScript, CleansAndClampsWhatWhisperGives) {
    test::TempDir dir;
    test::writeFile(dir / "whisper-cli", kFakeWhisper);
    fs::permissions(dir / "whisper-cli", fs::perms::owner_all);
    test::writeFile(dir / "model.bin", "");
    test::writeFile(dir / "fixes.json", R"({"fixes":[{"from":"นาน","to":"น่าน","count":1,"near":[]}]})");
    const fs::path clip = test::mediaDir() / "tone.wav";
    test::ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
    test::RunOutput run = test::runProgram({"/usr/bin/python3", script().string(), clip.string(), "--lang", "th",
                                            "--output", (dir / "out.json").string(), "--model",
                                            (dir / "model.bin").string(), "--word-memory",
                                            (dir / "fixes.json").string()},
                                           "");
    ASSERT_EQ(run.status, 0) << run.err;
    const JSONValue out = readJSON(dir / "out.json");
    EXPECT_EQ(*out.find("provider"), JSONValue("whisper-local"));
    const double duration = out.find("duration")->asNumber();
    std::vector<std::string> texts;
    for (const JSONValue& word : out.find("words")->asArray()) {
        if (word.find("type")->asString() != "word")
            continue;
        texts.push_back(word.find("text")->asString());
        EXPECT_GE(word.find("start")->asNumber(), 0);
        EXPECT_LE(word.find("end")->asNumber(), duration);
        const double p = word.find("logprob")->asNumber();
        EXPECT_TRUE(p >= 0 && p <= 1);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"สวัสดี", "ครับ", "ครับ", "ครับ", "น่าน"}));
    EXPECT_EQ(*out.find("second_pass")->find("loops_cut"), JSONValue(2));
}

TEST(TranscribeLocalScript, RefusesWithAReasonAndNoOutput) {
    test::TempDir dir;
    test::writeFile(dir / "model.bin", "");
    test::writeFile(dir / "not-audio.mp4", "this is not a clip");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {"NoModel", {(dir / "not-audio.mp4").string(), "--model", (dir / "none.bin").string()}, "ไม่พบโมเดลถอดเสียง"},
        {"NotAudio", {(dir / "not-audio.mp4").string(), "--model", (dir / "model.bin").string()},
         "อ่านเสียงของคลิปไม่ได้: not-audio.mp4"},
        {"NoWhisper", {(test::mediaDir() / "tone.wav").string(), "--model", (dir / "model.bin").string()},
         "ไม่พบ whisper-cli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {"/usr/bin/python3", script().string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"--lang", "th", "--output", (dir / "out.json").string()});
        test::ScopedEnv path("PATH", "/usr/bin:/bin");
        test::RunOutput run = test::runProgram(argv);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.reason + "\n");
        EXPECT_FALSE(fs::exists(dir / "out.json"));
    }
}

TEST(LocalSTTRoad, TranscribesSpokenThaiWithTheRealWhisper) {
    ASSERT_TRUE(isRegularFile(kWhisperCLI)) << "run scripts/build-whisper.sh (./dev deps) first";
    test::TempDir dir;
    fs::create_directories(dir / "models");
    test::RunOutput model = test::runProgram(
        {"/usr/bin/python3", (test::sourceDir() / "tools/make_tiny_whisper_model.py").string(),
         (dir / "models" / "ggml-large-v3-turbo-q5_0.bin").string()});
    ASSERT_EQ(model.status, 0) << model.err;
    test::RunOutput speech = test::runProgram({"espeak-ng", "-v", "th", "-w", (dir / "พูด.wav").string(),
                                               "สวัสดีครับ วันนี้เราจะมารีวิวร้านกาแฟ"});
    ASSERT_EQ(speech.status, 0) << speech.err;

    test::ScopedEnv path("PATH", kWhisperCLI.parent_path().string() + ":/usr/bin:/bin");
    test::ScopedEnv house("REDIV_HOUSE_SCRIPTS_DIR", (test::sourceDir() / "kit" / "house").string());
    WhisperModels::setOverrideModelsDir(dir / "models");
    ASSERT_TRUE(LocalSTT::availability(dir / "kit").ready) << LocalSTT::availability(dir / "kit").reason;

    ScriptRunner runner;
    LocalSTT::Request request;
    request.clips = {dir / "พูด.wav"};
    request.into = dir / "transcripts";
    request.kitRoot = dir / "kit";
    request.fast = true;
    request.wordFixes = std::vector<WordFix>{};
    Result<LocalSTT::Outcome> outcome = LocalSTT::transcribe(request, runner);
    WhisperModels::setOverrideModelsDir(std::nullopt);
    ASSERT_OK(outcome);
    ASSERT_EQ(outcome->done.size(), 1u) << (outcome->failed.empty() ? "" : outcome->failed[0].why);

    const JSONValue transcript = readJSON(dir / "transcripts" / "พูด.json");
    EXPECT_EQ(*transcript.find("provider"), JSONValue("whisper-local"));
    const double duration = transcript.find("duration")->asNumber();
    const JSONValue::Array& words = transcript.find("words")->asArray();
    ASSERT_FALSE(words.empty());
    for (const JSONValue& word : words) {
        EXPECT_GE(word.find("start")->asNumber(), 0);
        EXPECT_LE(word.find("start")->asNumber(), word.find("end")->asNumber());
        EXPECT_LE(word.find("end")->asNumber(), duration);
    }
}

} // namespace
} // namespace rediv
