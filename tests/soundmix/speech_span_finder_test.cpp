#include <fstream>

#include "soundmix/speech_span_finder.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using Spans = std::vector<SpeechSpan>;

struct TranscriptCase {
    const char* name;
    const char* json;
    std::optional<Spans> spans;
};

const TranscriptCase kTranscripts[] = {
    {"CharactersCapAtAThird", R"({"words_raw":[{"text":"ก","start":1.0,"end":1.8}]})", Spans{{1.0, 1.3}}},
    {"WordUnitsCapAtOneAndAHalf", R"({"timing_unit":"word","words_raw":[{"text":"ก","start":1.0,"end":1.8}]})",
     Spans{{1.0, 1.8}}},
    {"WordsWhenRawIsEmpty", R"({"words_raw":[],"words":[{"text":"คำ","start":1.0,"end":3.0}]})", Spans{{1.0, 2.5}}},
    {"InstantUnitLastsTwentyMilliseconds", R"({"words":[{"text":"a","start":2,"end":2}]})", Spans{{2, 2.02}}},
    {"SkipsMarksSpacesAndEvents",
     R"j({"words":[{"text":" [music]","start":0,"end":1},{"text":"(laugh)","start":1,"end":2},)j"
     R"({"text":" \t","start":2,"end":3},{"text":"a","start":3,"end":4,"type":"spacing"},)"
     R"({"text":"b","start":4,"end":5,"type":"audio_event"},{"text":"c","start":6,"end":5}]})",
     Spans{}},
    {"JoinsAQuarterSecondApart",
     R"({"words":[{"text":"a","start":2.25,"end":3},{"text":"b","start":1,"end":2}]})", Spans{{1, 3}}},
    {"KeepsApartJustOverAQuarter",
     R"({"words":[{"text":"a","start":1,"end":2},{"text":"b","start":2.26,"end":3}]})", Spans{{1, 2}, {2.26, 3}}},
    {"NoListsIsSilent", R"({})", Spans{}},
    {"WordWithoutEndIsUnreadable", R"({"words":[{"text":"a","start":1}]})", std::nullopt},
    {"TextNumberIsUnreadable", R"({"words":[{"text":5,"start":1,"end":2}]})", std::nullopt},
    {"NotAnObject", R"([1,2])", std::nullopt},
    {"NotJSON", R"({"words":)", std::nullopt},
};

TEST(SpeechSpanFinder, TranscriptTable) {
    for (const TranscriptCase& c : kTranscripts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeechSpanFinder::fromTranscriptText(c.json), c.spans);
    }
}

TEST(SpeechSpanFinder, LevelsAboveTheNoiseFloor) {
    std::vector<double> levels(30, -60);
    for (std::size_t i = 10; i < 15; ++i)
        levels[i] = -20;
    levels[17] = -20;   // joined over a 0.2 s gap
    levels[25] = -20;   // alone: 0.1 s, dropped
    const Spans spans = SpeechSpanFinder::fromLevels(levels, 0.1);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].start, 1.0, 1e-9);
    EXPECT_NEAR(spans[0].end, 1.8, 1e-9);
    EXPECT_TRUE(SpeechSpanFinder::fromLevels(std::vector<double>(20, -30), 0.1).empty());
    EXPECT_TRUE(SpeechSpanFinder::fromLevels({}, 0.1).empty());
    // The threshold never falls under −50 dB.
    std::vector<double> quiet(20, -100);
    quiet[5] = quiet[6] = -55;
    EXPECT_TRUE(SpeechSpanFinder::fromLevels(quiet, 0.1).empty());
}

TEST(SpeechSpanFinder, LoadPrefersTranscriptsAndNeedsTakesForLevels) {
    test::TempDir project;
    std::filesystem::create_directories(project.path() / "analyze/transcripts");
    std::ofstream(project.path() / "analyze/transcripts/take1.json") << R"({"words":[{"text":"a","start":1,"end":2}]})";
    const std::filesystem::path take = "/clips/Take1.MOV";
    const std::filesystem::path other = "/clips/other.mov";
    SpeechSpans spans = SpeechSpanFinder::load(project.path(), {take, other}, {});
    EXPECT_EQ(spans, (SpeechSpans{{"/clips/Take1.MOV", Spans{{1, 2}}}}));
    // A take without a transcript whose levels cannot be read has no entry either.
    EXPECT_TRUE(SpeechSpanFinder::load(std::nullopt, {other}, {"/clips/other.mov"}).empty());
}

TEST(SpeechSources, SpeechFilesOncePerPath) {
    TimelineDocument d = test::shotsDocument({test::makeShot("file:///c/a.mp4", 0, 2), test::makeShot("file:///c/a.mp4", 2, 2)});
    TimelineSegment voice = test::makeSegment(2, 0, "file:///v/vo.wav");
    voice.voiceOver = true;
    TimelineSegment room = test::makeSegment(2, 0, "file:///v/room.wav");
    room.fromFootage = true;
    room.stem = SoundStem::ambience;
    TimelineSegment song = test::makeSegment(9, 0, "file:///m/song.mp3");
    d.tracks.push_back(test::makeTrack(TrackKind::audio, {voice, room, song}));
    EXPECT_EQ(d.speechSources(), (std::vector<std::string>{"file:///c/a.mp4", "file:///v/vo.wav"}));
}

} // namespace
} // namespace rediv
