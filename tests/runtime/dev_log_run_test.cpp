#include <chrono>
#include <thread>

#include "runtime/dev_log.h"
#include "runtime/dev_log_run.h"
#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

DevLogRun::Begin request(std::string task, std::optional<std::string> project) {
    DevLogRun::Begin begin;
    begin.task = std::move(task);
    begin.project = std::move(project);
    begin.prompt = "ตัดคลิปนี้ /tmp/p/clips/a.mp4 แล้วเขียน /tmp/p/cut/edl.json";
    begin.argv = {"-p", begin.prompt, std::string(250, 'x'), std::string(200, 'y'), "--model", "m"};
    begin.executable = "/usr/bin/claude";
    begin.sessionID = "sess-id-1";
    begin.model = "opus";
    begin.extraArgs = {"--effort", "high"};
    begin.timeoutSeconds = 900;
    begin.cwd = "/tmp/p/work";
    begin.environment = {{"PATH", "/a:/b::/c:/d:/e:/f:/g:/h:/i:/j"}, {"BASH_MAX_TIMEOUT_MS", "600000"}};
    return begin;
}

std::vector<std::filesystem::path> runFolders(const std::filesystem::path& logs) {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(logs / "runs"))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

TEST(DevLogRun, WritesArgumentsButNeverThePrompt) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", dir.path().string());
    auto run = DevLogRun::begin(request("cut", "My Clip/2"), true, dir.path());
    ASSERT_TRUE(run);
    const std::string name = run->folder().filename().string();
    EXPECT_TRUE(name.ends_with("-cut-My_Clip_2")) << name;

    const std::string prompt = test::readFile(run->folder() / "prompt.txt");
    EXPECT_EQ(prompt, "(รุ่นนี้ไม่เก็บข้อความคำสั่ง AI ลงดิสก์ · 53 ตัวอักษร)");
    const std::string args = test::readFile(run->folder() / "args.txt");
    EXPECT_EQ(args.find("ตัดคลิปนี้"), std::string::npos);
    EXPECT_NE(args.find("argv: /usr/bin/claude -p '<prompt.txt>' '<250 ตัวอักษร>' " + std::string(200, 'y') +
                        " --model m\n"),
              std::string::npos)
        << args;
    EXPECT_NE(args.find("model: opus\n"), std::string::npos);
    EXPECT_NE(args.find("effort/extra args: --effort high\n"), std::string::npos);
    EXPECT_NE(args.find("session: sess-id-1 (--session-id)\n"), std::string::npos);
    EXPECT_NE(args.find("timeout: 900 s\n"), std::string::npos);
    EXPECT_NE(args.find("PATH head: /a:/b:/c:/d:/e:/f:/g:/h\n"), std::string::npos);
    EXPECT_NE(args.find("BASH_DEFAULT_TIMEOUT_MS: -\nBASH_MAX_TIMEOUT_MS: 600000\n"), std::string::npos);
    EXPECT_TRUE(args.ends_with("prompt chars: 53\n"));
    run->finish(0, false, false, std::nullopt, std::nullopt, false);
}

TEST(DevLogRun, FolderNamesKeepThaiAndNeverCollide) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", dir.path().string());
    auto first = DevLogRun::begin(request("cut", "คลิปขาย"), true, dir.path());
    auto second = DevLogRun::begin(request("cut", "คลิปขาย"), true, dir.path());
    auto none = DevLogRun::begin(request("story", std::nullopt), true, dir.path());
    ASSERT_TRUE(first && second && none);
    EXPECT_TRUE(first->folder().filename().string().ends_with("-cut-คลิปขาย"));
    if (second->folder().filename().string().substr(0, 15) == first->folder().filename().string().substr(0, 15)) {
        EXPECT_EQ(second->folder().filename().string(), first->folder().filename().string() + "-2");
    }
    EXPECT_TRUE(none->folder().filename().string().ends_with("-story-no-project"));
    EXPECT_FALSE(DevLogRun::begin(request("cut", "x"), false, dir.path()));
}

TEST(DevLogRun, KeepsSixtyRunFoldersAndLeavesFilesAlone) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", dir.path().string());
    for (int i = 0; i < 60; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20200101-0000%02d-cut-old", i);
        std::filesystem::create_directories(dir / "runs" / name);
    }
    test::writeFile(dir / "runs/00-note.txt", "kept");
    auto run = DevLogRun::begin(request("cut", "p"), true, dir.path());
    ASSERT_TRUE(run);
    const auto folders = runFolders(dir.path());
    EXPECT_EQ(folders.size(), 60u);
    EXPECT_EQ(folders.front().filename().string(), "20200101-000001-cut-old");
    EXPECT_TRUE(std::filesystem::exists(dir / "runs/00-note.txt"));
}

TEST(DevLogRun, RecordsTheRunAndSummarisesItOnce) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", dir.path().string());
    test::writeFile(dir / "proj/cut/look.json",
                    R"({"id":"L1","name":"สดใส","source":"style","run":2,"turn":1,"pinned":["zoom"]})");
    DevLogRun::Begin begin = request("cut", "p");
    begin.prompt = "read " + (dir / "proj/cut/edl.json").string();
    begin.cwd = dir / "proj/work";
    auto run = DevLogRun::begin(begin, true, dir.path());
    ASSERT_TRUE(run);

    run->event(R"({"type":"system","api":"XI_API_KEY=abcdefgh"})");
    run->event(R"({"type":"assistant"})");
    run->stderr("warn: one\nhalf");
    run->stderr(" line without end");
    run->timeline({RedivRunEvent::SessionStarted{"s"}});
    run->timeline({RedivRunEvent::AssistantText{"สวัสดี"}});
    run->timeline({RedivRunEvent::ToolFinished{"Bash", ToolFailure{ToolFailure::ExitCode{1, std::nullopt}}}});
    run->timeline({RedivRunEvent::Ignored{}});
    run->timeline({RedivRunEvent::Finished{RedivRunResult{.costUSD = 0.25, .durationMS = 1234, .sessionID = std::string("s2")}}});
    run->finish(0, false, false, std::nullopt, RedivRunResult{.costUSD = 0.25, .durationMS = 1234, .sessionID = std::string("s2")}, true);
    run->event("late line");
    run->finish(1, true, true, std::string("again"), std::nullopt, false);
    DevLog::drain();

    const std::string events = test::readFile(run->folder() / "events.ndjson");
    EXPECT_EQ(events, "{\"type\":\"system\",\"api\":\"XI_API_KEY=[REDACTED]\"}\n{\"type\":\"assistant\"}\n");
    EXPECT_EQ(test::readFile(run->folder() / "stderr.txt"), "warn: one\nhalf line without end");

    const std::string timeline = test::readFile(run->folder() / "timeline.tsv");
    std::vector<std::string> labels;
    std::istringstream lines(timeline);
    for (std::string line; std::getline(lines, line);) {
        // "+%07.1f" and a tab: "+00000.1\t".
        ASSERT_GE(line.size(), 9u);
        EXPECT_TRUE(line.starts_with("+0000") && line[6] == '.' && line[8] == '\t') << line;
        labels.push_back(line.substr(9));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"init", "text\t4 chars", "tool-end\tfailed", "result\treported 1234 ms",
                                                "exit\tstopped by the app after the result"}));

    // `finish` waits at most 3 s; on a busy machine the summary may land later.
    ASSERT_TRUE(test::eventually([&] { return std::filesystem::exists(run->folder() / "summary.json"); }));
    Result<JSONValue> summary = parseJSON(test::readFile(run->folder() / "summary.json"));
    ASSERT_OK(summary);
    const JSONValue& s = *summary;
    EXPECT_EQ(s.find("task")->asString(), "cut");
    EXPECT_EQ(s.find("exit_status")->asNumber(), 0);
    EXPECT_EQ(s.find("events_lines")->asNumber(), 2);
    EXPECT_EQ(s.find("stderr_bytes")->asNumber(), 31);
    EXPECT_EQ(s.find("session_id_reported")->asString(), "s2");
    EXPECT_EQ(s.find("cost_usd")->asNumber(), 0.25);
    EXPECT_EQ(s.find("duration_ms_reported")->asNumber(), 1234);
    EXPECT_TRUE(s.find("stopped_after_result")->asBool());
    EXPECT_TRUE(s.find("first_event_s")->isNumber());
    EXPECT_TRUE(s.find("result_s")->isNumber());
    EXPECT_TRUE(s.find("transcript_path")->asString().ends_with("/s2.jsonl"));
    ASSERT_TRUE(s.find("look"));
    EXPECT_EQ(s.find("look")->find("name")->asString(), "สดใส");
    ASSERT_EQ(s.find("prompt_files")->asArray().size(), 1u);
    EXPECT_FALSE(s.find("prompt_files")->asArray()[0].find("exists")->asBool());

    // The developer log got the opening and closing lines. Its file is chosen
    // once per process: when an earlier test of this process opened it
    // elsewhere, there is nothing here to read.
    std::string devLog;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.is_regular_file())
            devLog += test::readFile(entry.path());
    if (devLog.empty())
        GTEST_SKIP() << "the developer log of this process lives in another test's folder";
    EXPECT_NE(devLog.find("[INFO] [claude] เริ่มงาน AI cut | project p · model opus"), std::string::npos) << devLog;
    EXPECT_NE(devLog.find("[INFO] [claude] งาน AI cut จบ | "), std::string::npos) << devLog;
    EXPECT_NE(devLog.find(" · $0.250 · events 2"), std::string::npos) << devLog;
    EXPECT_EQ(devLog.find("again"), std::string::npos);
}

TEST(DevLogRun, WithoutEventsOrResultTheSummaryLeavesThoseOut) {
    test::TempDir dir;
    test::ScopedEnv logs("REDIV_DEVLOG_DIR", dir.path().string());
    auto run = DevLogRun::begin(request("story", std::nullopt), true, dir.path());
    ASSERT_TRUE(run);
    run->finish(std::nullopt, true, false, std::string("หมดเวลา"), std::nullopt, false);
    // `finish` waits at most 3 s; on a busy machine the summary may land later.
    ASSERT_TRUE(test::eventually([&] { return std::filesystem::exists(run->folder() / "summary.json"); }));
    Result<JSONValue> summary = parseJSON(test::readFile(run->folder() / "summary.json"));
    ASSERT_OK(summary);
    EXPECT_TRUE(summary->find("first_event_s")->isNull());
    EXPECT_TRUE(summary->find("exit_status")->isNull());
    EXPECT_EQ(summary->find("error")->asString(), "หมดเวลา");
    for (const char* absent : {"session_id_reported", "cost_usd", "duration_ms_reported", "is_error", "look"})
        EXPECT_FALSE(summary->find(absent)) << absent;
    EXPECT_TRUE(test::readFile(run->folder() / "timeline.tsv").ends_with("\texit\ttimeout\n"));
}

TEST(DevLogRun, FindsQuotedAbsolutePaths) {
    const std::string prompt = "a /Users/me/x.mp4, b \"/tmp/y z.json\" /tmp/y.json /Users/me/x.mp4 C:/Users/w/v.mov "
                               "/etc/passwd.txt /home/u/p/cut/edl.json";
    EXPECT_EQ(DevLogRun::absolutePaths(prompt, HostPlatform::macOS),
              (std::vector<std::string>{"/Users/me/x.mp4", "/tmp/y.json", "/Users/w/v.mov"}));
    EXPECT_EQ(DevLogRun::absolutePaths(prompt, HostPlatform::windows),
              (std::vector<std::string>{"/Users/me/x.mp4", "/tmp/y.json", "C:/Users/w/v.mov"}));
    EXPECT_EQ(DevLogRun::absolutePaths(prompt, HostPlatform::linux).back(), "/home/u/p/cut/edl.json");
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += " /tmp/f" + std::to_string(i) + ".txt";
    EXPECT_EQ(DevLogRun::absolutePaths(many, HostPlatform::linux).size(), 80u);
    EXPECT_EQ(DevLogRun::transcriptPath("/tmp/a b/ค", "S").filename(), "S.jsonl");
    EXPECT_EQ(DevLogRun::transcriptPath("/tmp/a_b", "S").parent_path().filename(), "-tmp-a-b");
}

} // namespace
} // namespace rediv
