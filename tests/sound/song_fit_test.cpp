// Names of fitted songs and their origin records.
#include <filesystem>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sound/song_fit.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(SongFitFiles, OutputNameHoldsIdentityTargetAndStart) {
    test::TempDir dir;
    const fs::path song = dir / "Song.mp3";
    test::writeFile(song, "not really a song");
    const fs::path project = dir / "Project";
    const std::string id = MusicLoop::identity(song);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id.front(), '0');

    const struct {
        double target;
        double from;
        std::string name;
    } cases[] = {
        {47.25, 0, "Song-" + id + "-4725.wav"},
        {47.25, 12.5, "Song-" + id + "-4725-1250.wav"},
        {47.25, 0.004, "Song-" + id + "-4725.wav"},
        {47.255, 0.006, "Song-" + id + "-4726-1.wav"},
        {1e300, 0, "Song-" + id + "-9223372036854775807.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicLoop::outputFile(song, c.target, c.from, project), project / "assets" / "music-fit" / c.name)
            << c.name;
    EXPECT_FALSE(fs::exists(project));
    EXPECT_TRUE(MusicLoop::isMade((MusicLoop::folder(project) / "x.wav").string()));
    EXPECT_FALSE(MusicLoop::isMade((project / "assets" / "music" / "x.wav").string()));
}

TEST(SongFitFiles, IdentityChangesWithTheFile) {
    test::TempDir dir;
    const fs::path song = dir / "a.wav";
    test::writeFile(song, "1234");
    const std::string first = MusicLoop::identity(song);
    EXPECT_EQ(MusicLoop::identity(song), first);
    EXPECT_EQ(MusicLoop::identity(dir.path() / "." / "a.wav"), first);

    test::writeFile(song, "12345");
    const std::string bigger = MusicLoop::identity(song);
    EXPECT_NE(bigger, first);
    fs::last_write_time(song, fs::last_write_time(song) - std::chrono::hours(5));
    EXPECT_NE(MusicLoop::identity(song), bigger);
    // A file that cannot be read still has a name.
    EXPECT_FALSE(MusicLoop::identity(dir / "missing.wav").empty());
}

TEST(SongFitFiles, OriginRecordFallsBackToTheFileItself) {
    test::TempDir dir;
    const fs::path source = dir / "source.wav";
    test::writeFile(source, "x");
    const fs::path fitted = dir / "fitted.wav";
    const fs::path record = dir / "fitted.wav.json";
    const std::string sourceText = source.string();
    const struct {
        const char* name;
        std::optional<std::string> record;
        fs::path original;
        double start;
    } cases[] = {
        {"no record", std::nullopt, fitted, 0},
        {"a whole record", R"({"song":")" + sourceText + R"(","from":"12.5"})", source, 12.5},
        {"a number as start", R"({"song":")" + sourceText + R"(","from":3})", source, 3},
        {"not an object", R"(["x"])", fitted, 0},
        {"not JSON", "{song", fitted, 0},
        {"a relative song", R"({"song":"source.wav","from":"1.0"})", fitted, 1},
        {"a missing song", R"({"song":")" + (dir / "gone.wav").string() + R"("})", fitted, 0},
        {"a folder as song", R"({"song":")" + dir.path().string() + R"("})", fitted, 0},
        {"a negative start", R"({"song":")" + sourceText + R"(","from":"-3"})", source, 0},
        {"a start that is no number", R"({"from":"soon"})", fitted, 0},
        {"a start that is not finite", R"({"from":"inf"})", fitted, 0},
    };
    for (const auto& c : cases) {
        fs::remove(record);
        if (c.record)
            test::writeFile(record, *c.record);
        EXPECT_EQ(MusicLoop::original(fitted), c.original) << c.name;
        EXPECT_EQ(MusicLoop::originalStart(fitted), c.start) << c.name;
    }
}

TEST(SongFitFiles, UnfittableRequestsLeaveNothing) {
    test::TempDir dir;
    const fs::path song = dir / "song.wav";
    test::writeFile(song, "x");
    const fs::path work = dir / "work";
    const fs::path out = MusicLoop::outputFile(song, 40, 0, dir / "project");
    ToolRunner runner;
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(MusicLoop::makePCM(song, std::numeric_limits<double>::infinity(), 0, out, work, runner));
    EXPECT_FALSE(MusicLoop::makePCM(song, std::nan(""), 0, out, work, runner));
    EXPECT_FALSE(MusicLoop::makePCM(song, 40, 0, out, work, runner, stopped.get_token()));
    EXPECT_TRUE(!fs::exists(work) || fs::is_empty(work));
    EXPECT_TRUE(!fs::exists(out.parent_path()) || fs::is_empty(out.parent_path()));
}

} // namespace
} // namespace rediv
