// Song fitting with the real ffmpeg on songs made here with lavfi.
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "media/pcm_file.h"
#include "picture/cut_grammar_sound.h"
#include "sound/song_fit.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A decaying 60 Hz kick with a click every half second, a line changing note
// each bar (two notes in turn), and a two-second fade at the end of `seconds`.
std::string drumSong(int seconds) {
    const std::string s = std::to_string(seconds);
    return "aevalsrc=(0.6*sin(2*PI*60*mod(t\\,0.5))*exp(-12*mod(t\\,0.5))"
           "+(random(0)-0.5)*exp(-80*mod(t\\,0.5))"
           "+0.15*sin(2*PI*(220+55*mod(floor(t/2)\\,2))*t))*min(1\\,(" +
           s + "-t)/2):s=44100:d=" + s;
}

// A swelling tone gliding in pitch, with no attacks.
const char* const kRubato = "aevalsrc=0.25*(1.2+sin(2*PI*0.13*t))*sin(2*PI*(330*t+20*sin(0.3*t))):s=44100:d=12";

void ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-y", "-v", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::RunOutput out = test::runProgram(argv);
    ASSERT_EQ(out.status, 0) << out.err;
}

void makeSong(const std::string& source, const fs::path& file) {
    ffmpeg({"-f", "lavfi", "-i", source, "-ac", "2", "-c:a", "pcm_s16le", file.string()});
}

std::optional<MusicLoop::Analysis> analyseFile(const fs::path& song, const fs::path& dir) {
    const fs::path mono = dir / "mono.wav";
    ffmpeg({"-i", song.string(), "-ac", "1", "-ar", "44100", "-c:a", "pcm_f32le", mono.string()});
    Result<PCMReader> reader = PCMReader::open(mono);
    EXPECT_TRUE(reader);
    if (!reader)
        return std::nullopt;
    return MusicLoop::analyse(CutGrammar::halve(reader->readAll().at(0)));
}

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SongFitMedia, DrumSongHasTempoAndRubatoTakesTheGrid) {
    test::TempDir dir;
    makeSong(drumSong(20), dir / "drums.wav");
    const std::optional<MusicLoop::Analysis> drums = analyseFile(dir / "drums.wav", dir.path());
    ASSERT_TRUE(drums);
    ASSERT_TRUE(drums->tempo);
    EXPECT_NEAR(*drums->tempo, 120, 2);
    EXPECT_TRUE(MusicLoop::beatsAreSteady(drums->beats));
    for (std::size_t k = 1; k < drums->beats.size(); ++k)
        EXPECT_NEAR(drums->beats[k] - drums->beats[k - 1], 0.5, 0.03) << k;
    EXPECT_TRUE(drums->endsNaturally);

    makeSong(kRubato, dir / "rubato.wav");
    const std::optional<MusicLoop::Analysis> rubato = analyseFile(dir / "rubato.wav", dir.path());
    ASSERT_TRUE(rubato);
    EXPECT_FALSE(rubato->tempo);
    for (std::size_t k = 0; k < rubato->beats.size(); ++k)
        EXPECT_DOUBLE_EQ(rubato->beats[k], rubato->audibleStart + 0.5 * double(k));
}

// The start of every stretch ffmpeg's silencedetect finds in `file`.
std::vector<double> silenceStarts(const fs::path& file) {
    const test::RunOutput out = test::runProgram({"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-i", file.string(),
                                                  "-af", "silencedetect=noise=-45dB:d=0.2", "-f", "null", "-"});
    EXPECT_EQ(out.status, 0) << out.err;
    std::vector<double> starts;
    const std::string key = "silence_start: ";
    for (std::size_t at = out.err.find(key); at != std::string::npos; at = out.err.find(key, at + 1))
        starts.push_back(std::strtod(out.err.c_str() + at + key.size(), nullptr));
    return starts;
}

// The 20 s drum song in a fresh folder, to be fitted to 47.25 s.
struct DrumFit {
    test::TempDir dir;
    fs::path song = dir / "Song.wav";
    fs::path project = dir / "project";
    fs::path work = dir / "work";
    fs::path out;
    DrumFit() {
        makeSong(drumSong(20), song);
        out = MusicLoop::outputFile(song, 47.25, 0, project);
    }
};

TEST(SongFitMedia, FitsTwentySecondsToFortySevenAndAQuarter) {
    const DrumFit f;
    const fs::path &song = f.song, &project = f.project, &work = f.work, &out = f.out;
    ToolRunner runner;

    const std::optional<MusicLoop::Result> fitted = MusicLoop::makePCM(song, 47.25, 0, out, work, runner);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->file, out);
    EXPECT_NEAR(fitted->seconds, 47.25, 1e-6);
    // The line repeats every two bars, so whole bars join unheard.
    EXPECT_TRUE(fitted->plan.tempo);
    EXPECT_TRUE(fitted->plan.seamless()) << fitted->plan.cost;
    EXPECT_NEAR(fitted->plan.crossfade, 0.12, 1e-3);
    EXPECT_TRUE(fitted->plan.endsNaturally);

    Result<PCMReader> reader = PCMReader::open(out);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->bytesPerSample(), 2);
    EXPECT_FALSE(reader->isFloat());
    EXPECT_EQ(reader->channels(), 2);
    EXPECT_EQ(reader->sampleRate(), 44100);
    // Each piece rounds its own ends to whole frames.
    EXPECT_NEAR(double(reader->length()), 47.25 * 44100, double(fitted->plan.pieces.size()));
    float peak = 0;
    for (const std::vector<float>& channel : reader->readAll())
        for (float v : channel)
            peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);

    // No hole anywhere before the song's own fade at the end.
    for (double start : silenceStarts(out))
        EXPECT_GT(start, 47.25 - 2) << "silence at " << start;

    Result<JSONValue> record = parseJSON(test::readFile(out.string() + ".json"));
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->isObject());
    EXPECT_EQ(record->find("song")->asString(), song.string());
    EXPECT_EQ(record->find("from")->asString(), "0.0");
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(entries(out.parent_path()), (std::vector<fs::path>{out.filename(), out.filename().string() + ".json"}));

    // The same request again takes the file as it is.
    const fs::file_time_type written = fs::last_write_time(out);
    const std::string bytes = test::readFile(out);
    const std::optional<MusicLoop::Result> again = MusicLoop::makePCM(song, 47.25, 0, out, work, runner);
    EXPECT_EQ(again, fitted);
    EXPECT_EQ(fs::last_write_time(out), written);
    EXPECT_EQ(test::readFile(out), bytes);
    EXPECT_TRUE(fs::is_empty(work));

    // Fitting the fitted song again still names the song it came from.
    const fs::path longer = MusicLoop::outputFile(out, 60, 0, project);
    ASSERT_TRUE(MusicLoop::makePCM(out, 60, 0, longer, work, runner));
    EXPECT_EQ(MusicLoop::original(longer), song);
    EXPECT_TRUE(fs::is_empty(work));
}

TEST(SongFitMedia, UnusableSongsGiveNothingAndLeaveNothing) {
    test::TempDir dir;
    makeSong("sine=frequency=440:sample_rate=44100:duration=0.2", dir / "short.wav");
    test::writeFile(dir / "broken.mp3", "this is no sound file");
    makeSong("anullsrc=r=44100:cl=stereo:d=10", dir / "silent.wav");
    const fs::path project = dir / "project";
    const fs::path work = dir / "work";
    ToolRunner runner;
    for (const char* name : {"short.wav", "broken.mp3", "silent.wav", "missing.wav"}) {
        const fs::path song = dir / name;
        EXPECT_FALSE(MusicLoop::makePCM(song, 40, 0, MusicLoop::outputFile(song, 40, 0, project), work, runner))
            << name;
        EXPECT_TRUE(fs::is_empty(work)) << name;
        EXPECT_TRUE(entries(MusicLoop::folder(project)).empty()) << name;
    }
}

TEST(SongFitMedia, CancelLeavesNothing) {
    const DrumFit f;
    const fs::path &song = f.song, &project = f.project, &work = f.work, &out = f.out;
    ToolRunner runner;
    std::stop_source stop;
    std::atomic<bool> done = false;
    // Stops the first decode it sees running.
    std::thread watcher([&] {
        while (!done && runner.runningCount() == 0)
            std::this_thread::yield();
        stop.request_stop();
    });
    const std::optional<MusicLoop::Result> fitted =
        MusicLoop::makePCM(song, 47.25, 0, out, work, runner, stop.get_token());
    done = true;
    watcher.join();
    EXPECT_FALSE(fitted);
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(entries(MusicLoop::folder(project)).empty());
}

} // namespace
} // namespace rediv
