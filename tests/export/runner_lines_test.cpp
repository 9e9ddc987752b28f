#include "export/runner_lines.h"

#include <cmath>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "platform/file_util.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

TEST(RunnerLines, JsonLinesAreCompactAndSorted) {
    JSONValue object = JSONValue::object();
    object["type"] = "done";
    object["a"] = 1;
    EXPECT_EQ(jsonLine(object), R"({"a":1,"type":"done"})");
    object["bad"] = std::nan("");
    EXPECT_EQ(jsonLine(object), "{}");
    EXPECT_EQ(jsonLine(progressLine(0.5)), R"({"fraction":0.5,"type":"progress"})");
    EXPECT_EQ(jsonLine(progressLine(0.12345)), R"({"fraction":0.123,"type":"progress"})");
    EXPECT_EQ(jsonLine(progressLine(0.0625)), R"({"fraction":0.063,"type":"progress"})");
}

TEST(RunnerLines, LinesFromTwoThreadsNeverMix) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    JSONValue line = JSONValue::object();
    line["text"] = std::string(3000, 'x');
    std::string all;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
    });
    std::thread other([&] {
        for (int i = 0; i < 20; ++i)
            write(line, fds[1]);
    });
    for (int i = 0; i < 20; ++i)
        write(progressLine(0.25), fds[1]);
    other.join();
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    int lines = 0;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        const std::string text = all.substr(start, end - start);
        EXPECT_TRUE(text == jsonLine(line) || text == jsonLine(progressLine(0.25))) << text.substr(0, 80);
    }
    EXPECT_EQ(lines, 40);
}

TEST(RunnerLines, WholeRunProgressIsAShareOfThePlan) {
    std::vector<std::string> seen;
    std::vector<double> reported;
    const LineHandler reader = progressReader([&](const std::string& l) { seen.push_back(l); }, nullptr, 3.0, 0.5,
                                              [&](double f) { reported.push_back(f); });
    for (const char* line : {"frame=12", "out_time_us=1500000", "out_time_us=N/A", "out_time_us=9000000",
                             "out_time_us=-5"})
        reader(line);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(reported, (std::vector<double>{0.25, 0.5, 0.0}));
    // A plan of no length counts as a thousandth of a second.
    std::vector<double> tiny;
    progressReader(nullptr, nullptr, 0, 1, [&](double f) { tiny.push_back(f); })("out_time_us=500");
    EXPECT_EQ(tiny, std::vector<double>{0.5});
    // A time handler takes the seconds instead.
    std::vector<double> times;
    progressReader(nullptr, [&](double t) { times.push_back(t); }, 3, 1, nullptr)("out_time_us=250000");
    EXPECT_EQ(times, std::vector<double>{0.25});
}

TEST(RunnerLines, PieceProgressCountsFramesAndLeavesRoomToJoin) {
    FrameCount frames;
    std::vector<double> reported;
    const LineHandler reader = pieceProgressReader(frames, 10, 20, 0.5, [&](double f) { reported.push_back(f); });
    reader("frame=42");
    reader("out_time_us=5000000");
    reader("out_time_us=50000000");
    EXPECT_EQ(frames.n(), 42);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported[0], 0.75 * 0.5 * 0.97, 1e-12);
    EXPECT_NEAR(reported[1], 0.5 * 0.97, 1e-12);
}

StopReason listen(const std::string& input, bool& cancelled) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(writeAllBytes(fds[1], input));
    ::close(fds[1]);
    const StopReason reason = listenForStop(fds[0], [&] { cancelled = true; });
    ::close(fds[0]);
    return reason;
}

TEST(RunnerLines, StopLineOrEndOfInputCancels) {
    const struct {
        const char* name;
        std::string input;
        StopReason reason;
    } rows[] = {
        {"Padded", "hello\n \tstop\t \nlater\n", StopReason::stopLine},
        {"WindowsLineEnd", "stop\r\n", StopReason::stopLine},
        {"Capitals", "STOP\nstopping\n", StopReason::endOfInput},
        {"Closed", "", StopReason::endOfInput},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool cancelled = false;
        EXPECT_EQ(listen(row.input, cancelled), row.reason);
        EXPECT_TRUE(cancelled);
    }
}

} // namespace
} // namespace rediv
