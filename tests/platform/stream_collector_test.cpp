#include "platform/stream_collector.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(ByteLineBuffer, SplitsAtTheChosenBreaksAcrossChunks) {
    struct Case {
        const char* name;
        ProcessSpec::LineBreaks breaks;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        std::optional<std::string> rest;
    };
    using LB = ProcessSpec::LineBreaks;
    const Case cases[] = {
        {"EmptyLinesKept", LB::lf, {"a\n\nb\n"}, {"a", "", "b"}, std::nullopt},
        {"CrStaysWithLf", LB::lf, {"a\r\nb"}, {"a\r"}, "b"},
        {"CrLfGivesEmptyLine", LB::lfOrCR, {"a\r\nb\n"}, {"a", "", "b"}, std::nullopt},
        {"ProgressRedraws", LB::lfOrCR, {"10%\r20%\r", "30%\r"}, {"10%", "20%", "30%"}, std::nullopt},
        {"LineSpansChunks", LB::lf, {"he", "ll", "o\nwor"}, {"hello"}, "wor"},
        {"ThaiSplitMidCharacter", LB::lf, {"\xE0\xB8", "\x81\n"}, {"ก"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteLineBuffer buffer(c.breaks);
        std::vector<std::string> lines;
        for (const std::string& chunk : c.chunks)
            for (std::string& line : buffer.take(chunk))
                lines.push_back(std::move(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(buffer.flush(), c.rest);
        EXPECT_EQ(buffer.flush(), std::nullopt);
    }
}

TEST(ByteLineBuffer, DecodesInvalidBytesAsReplacementCharacters) {
    EXPECT_EQ(ByteLineBuffer::decode("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ByteLineBuffer::decode("\xE0\xB8"), "\xEF\xBF\xBD");
    EXPECT_EQ(ByteLineBuffer::decode("ไทย\r"), "ไทย\r");
}

TEST(StreamCollector, KeepsTheTailAndSaysWhetherItDroppedAnything) {
    struct Case {
        const char* name;
        std::int64_t cap;
        std::size_t bytes;
        std::size_t kept;
        bool truncated;
    };
    const Case cases[] = {
        {"ExactlyTheCap", 1000, 1000, 1000, false},
        {"TwiceTheCap", 1000, 2500, 1000, true},
        {"ZeroCap", 0, 1, 0, true},
        {"NegativeCapIsZero", -5, 3, 0, true},
        {"NothingArrived", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamCollector collector(c.cap, ProcessSpec::LineBreaks::lf, nullptr, nullptr);
        std::string all;
        for (std::size_t i = 0; i < c.bytes; ++i)
            all += static_cast<char>('a' + i % 26);
        for (std::size_t at = 0; at < all.size(); at += 300)
            collector.feed(std::string_view(all).substr(at, 300));
        collector.finish();
        EXPECT_EQ(collector.text(), all.substr(all.size() - c.kept));
        EXPECT_EQ(collector.truncated(), c.truncated);
    }
}

TEST(StreamCollector, CallbacksSeeEveryByteAndNothingAfterFinish) {
    std::vector<std::string> lines;
    std::string data;
    StreamCollector collector(
        4, ProcessSpec::LineBreaks::lf, [&](const std::string& line) { lines.push_back(line); },
        [&](std::string_view chunk) { data.append(chunk); });
    collector.feed("first\nsec");
    collector.feed("ond\nlast");
    collector.finish();
    collector.feed("late\n");
    collector.finish();
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last"}));
    EXPECT_EQ(data, "first\nsecond\nlast");
    EXPECT_EQ(collector.text(), "last");
    EXPECT_TRUE(collector.truncated());
}

} // namespace
} // namespace rediv
