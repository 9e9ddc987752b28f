#include "cut/ai_cut_reporter.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using Step = HeadlessAICut::Step;
using namespace std::chrono_literals;

// A reporter writing into a list, on a clock the test moves.
struct Recorder {
    std::vector<std::string> lines;
    std::chrono::steady_clock::time_point now{};
    std::shared_ptr<AICutReporter> reporter =
        AICutReporter::make([this](const std::string& line) { lines.push_back(line); }, [this] { return now; });

    JSONValue line(std::size_t i) const { return *parseJSON(lines.at(i)); }
};

TEST(AICutReporter, LinesAreCompactWithSortedKeys) {
    Recorder r;
    r.reporter->step(Step::music, "done", std::nullopt, std::string("ok"));
    EXPECT_EQ(r.lines.at(0), R"({"bar":3,"label":"เพลงประกอบ","note":"ok","state":"done","step":"music","type":"step"})");
}

TEST(AICutReporter, ProgressIsThrottledToAQuarterSecond) {
    Recorder r;
    r.reporter->progress(Step::proxy, 0.1, "a");
    r.now += 100ms;
    r.reporter->progress(Step::proxy, 0.2, "b");
    r.now += 150ms;
    r.reporter->progress(Step::proxy, 0.3, "c");
    r.reporter->progress(Step::proxy, 0.4, "d", true);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.line(1)["detail"], JSONValue("c"));
    EXPECT_EQ(r.line(2)["detail"], JSONValue("d"));
}

TEST(AICutReporter, ProgressFractionsAreClampedAndRounded) {
    struct Case {
        std::optional<double> fraction;
        std::optional<double> written;
    };
    const Case cases[] = {{1.7, 1.0},
                          {-0.2, 0.0},
                          {0.12345, 0.123},
                          {0.0005, 0.001},
                          {std::numeric_limits<double>::quiet_NaN(), 0.0},
                          {std::nullopt, std::nullopt}};
    Recorder r;
    for (const Case& c : cases) {
        r.reporter->progress(Step::transcribe, c.fraction, "", true);
        JSONValue line = r.line(r.lines.size() - 1);
        EXPECT_EQ(line.find("bar"), nullptr);
        if (!c.written) {
            EXPECT_EQ(line.find("fraction"), nullptr);
            continue;
        }
        EXPECT_EQ(line["fraction"], JSONValue(*c.written));
    }
}

TEST(AICutReporter, StartWritesTheStageLine) {
    Recorder r;
    r.reporter->step(Step::summary, "start", std::string("วิเคราะห์ละเอียด"));
    r.reporter->step(Step::summary, "start");
    r.reporter->step(Step::summary, "done", std::nullopt, std::string(""));
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.line(0)["label"], JSONValue("วิเคราะห์ละเอียด"));
    EXPECT_EQ(r.lines.at(1), R"({"step":"summary","text":"AI กำลังวิเคราะห์","type":"stage"})");
    EXPECT_EQ(r.line(3)["text"], JSONValue("AI สรุปแต่ละคลิป"));
    EXPECT_EQ(r.line(4).find("note"), nullptr);
}

TEST(AICutReporter, CostEstimateTeamAndLog) {
    Recorder r;
    r.reporter->cost(0);
    r.reporter->cost(1.23456);
    r.reporter->estimate(CutEstimate({12.34, 5.06}));
    r.reporter->team(2, 3);
    r.reporter->log("warn", "หัวข้อ", std::string(""));
    r.reporter->stage("ข้อความ", std::nullopt, std::string("รายละเอียด"));
    EXPECT_EQ(r.lines.at(0), R"({"label":"—","type":"cost","usd":0})");
    EXPECT_EQ(r.lines.at(1), R"({"label":"$1.23","type":"cost","usd":1.2346})");
    EXPECT_EQ(r.lines.at(2), R"({"stepSeconds":[12.3,5.1],"type":"estimate"})");
    EXPECT_EQ(r.lines.at(3), R"({"done":2,"text":"ทีมซับเสร็จ 2/3 คน","total":3,"type":"team"})");
    EXPECT_EQ(r.lines.at(4), R"({"level":"warn","title":"หัวข้อ","type":"log"})");
    EXPECT_EQ(r.lines.at(5), R"({"detail":"รายละเอียด","text":"ข้อความ","type":"stage"})");
}

TEST(AICutReporter, RecordWithoutJSONFormIsAnEmptyObject) {
    Recorder r;
    r.reporter->cost(std::numeric_limits<double>::infinity());
    JSONValue record = JSONValue::object();
    record["x"] = std::nan("");
    r.reporter->emit(record);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"{}", "{}"}));
}

TEST(AICutReporter, TimingsMeasureFromTheLastStartAndKeepOtherSteps) {
    test::TempDir dir;
    const auto file = dir / "work/cut-timings.json";
    test::writeFile(file, R"({"load": 1.5})");
    Recorder r;
    r.reporter->setTimingsFile(file);
    r.reporter->step(Step::captions, "done"); // never started: nothing
    r.reporter->step(Step::cut, "start");
    r.now += 10s;
    r.reporter->step(Step::cut, "start");
    r.now += 73420ms;
    r.reporter->step(Step::cut, "done");
    r.reporter->step(Step::cut, "failed"); // already recorded
    EXPECT_EQ(test::readFile(file), "{\n  \"cut\": 73.4,\n  \"load\": 1.5\n}");
}

TEST(AICutReporter, UnreadableTimingsFileIsReplaced) {
    for (const char* old : {"[1, 2]", "not json"}) {
        test::TempDir dir;
        test::writeFile(dir / "t.json", old);
        Recorder r;
        r.reporter->setTimingsFile(dir / "t.json");
        r.reporter->step(Step::proxy, "start");
        r.now += 2s;
        r.reporter->step(Step::proxy, "skipped");
        EXPECT_EQ(test::readFile(dir / "t.json"), "{\n  \"proxy\": 2\n}");
    }
}

TEST(AICutReporter, ActiveIsTheNewestLivingReporter) {
    auto first = AICutReporter::make([](const std::string&) {});
    auto second = AICutReporter::make([](const std::string&) {});
    EXPECT_EQ(AICutReporter::active(), second);
    second.reset();
    EXPECT_EQ(AICutReporter::active(), nullptr);
    EXPECT_NE(first, nullptr);
}

} // namespace
} // namespace rediv
