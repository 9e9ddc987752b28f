// Round-trip and byte-stability over seeded random documents with Thai text
// and extreme doubles.
#include <cmath>
#include <limits>
#include <random>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace {

class Generator {
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    TimelineDocument document() {
        TimelineDocument d;
        std::size_t trackCount = pick(0, 4);
        for (std::size_t i = 0; i < trackCount; ++i)
            d.tracks.push_back(track());
        d.renderSize = {number(), number()};
        d.frameRate = number();
        d.frameRateIsExplicit = flip();
        d.linkOverlaysToMain = flip();
        d.captionsFollowSpeech = flip();
        d.captionShift = flip() ? 0 : number();
        d.effectsHidden = flip();
        for (std::size_t i = pick(0, 2); i > 0; --i)
            d.voiceAudio[text()] = text();
        if (flip())
            d.captionRowID = UUID::random();
        std::vector<UUID> ids;
        for (const auto& t : d.tracks)
            for (const auto& s : t.segments)
                if (!s.isGapClip())
                    ids.push_back(s.id);
        if (ids.size() >= 2) {
            TimelineGroup g;
            g.name = text();
            g.colorIndex = static_cast<std::int64_t>(pick(0, 9));
            g.members = {ids[0], ids[1]};
            d.groups.push_back(g);
        }
        return d;
    }

private:
    TimelineTrack track() {
        TimelineTrack t;
        t.kind = static_cast<TrackKind>(pick(0, 4));
        t.name = text();
        t.isMagnetic = flip();
        t.isMuted = flip();
        t.isHidden = flip();
        t.includesSourceAudio = flip();
        t.volume = number();
        t.duckedByVoice = flip();
        t.isLocked = flip();
        t.isItemRow = flip();
        if (flip())
            t.duckDB = number();
        for (std::size_t i = pick(0, 5); i > 0; --i)
            t.segments.push_back(segment());
        return t;
    }

    TimelineSegment segment() {
        TimelineSegment s;
        s.sourceURL = flip() ? "file:///clips/%E0%B8%84%E0%B8%A5%E0%B8%B4%E0%B8%9B.mp4" : "dizezov-gap:///";
        s.sourceStart = nonNegative();
        s.duration = nonNegative();
        s.timelineStart = nonNegative();
        s.state = static_cast<SegmentState>(pick(0, 2));
        s.provenance = static_cast<Provenance>(pick(0, 1));
        s.label = text();
        s.scale = number();
        s.offsetX = number();
        s.offsetY = number();
        s.rotationDegrees = number();
        s.opacity = number();
        for (std::size_t i = pick(0, 3); i > 0; --i) {
            Keyframe k;
            k.property = static_cast<KeyframeProperty>(pick(0, 4));
            k.time = number();
            k.value = number();
            k.easing = static_cast<KeyframeEasing>(pick(0, 3));
            s.keyframes.push_back(k);
        }
        s.transitionOutSeconds = number();
        s.transitionKind = static_cast<TransitionKind>(pick(0, 37));
        if (flip())
            s.transitionParams["intensity"] = number();
        double speed = nonNegative();
        s.speed = speed > 0 ? speed : 1;
        if (flip())
            s.audioVolume = number();
        s.audioFadeIn = number();
        s.audioFadeOut = number();
        if (flip())
            s.linkedToMain = flip();
        if (flip())
            s.audioMuted = true;
        if (flip())
            s.voiceOver = true;
        if (flip())
            s.stem = static_cast<SoundStem>(pick(0, 1));
        if (flip())
            s.speaker = static_cast<std::int64_t>(pick(0, 1000)) - 500;
        return s;
    }

    double number() {
        static const double kValues[] = {0,       -0.0,   0.1,     1,       -1,      29.97, 1e15,
                                         9e15,    1e16,   -9e15,   1e300,   -1e300,  5e-324, 2.2250738585072014e-308,
                                         1.7976931348623157e308, 123456789.123456789, 1.0 / 3};
        if (flip())
            return kValues[pick(0, std::size(kValues) - 1)];
        return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
    }
    double nonNegative() { return std::fabs(number()); }

    std::string text() {
        static const char* kWords[] = {"ลดราคา", "วันนี้", "เท่านั้น", "คลิป", "😀", "a\"b", "\\", "\n", "สวัสดีครับ", ""};
        std::string out;
        for (std::size_t i = pick(0, 3); i > 0; --i)
            out += kWords[pick(0, std::size(kWords) - 1)];
        return out;
    }

    bool flip() { return std::uniform_int_distribution<int>(0, 1)(m_random) == 1; }
    std::size_t pick(std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(m_random);
    }

    std::mt19937_64 m_random;
};

Result<TimelineDocument> readBack(const std::string& text) {
    JSONDecoder decoder;
    decoder.setUserInfo(std::string(redivSkipLayerSettle), true);
    return decodeJSONText<TimelineDocument>(text, decoder);
}

TEST(TimelineJSONProperty, RoundTripsAndWritesByteStable) {
    Generator generator(20261217);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TimelineDocument original = generator.document();
        original.pruneGroups();
        Result<std::string> first = encodeJSONText(original);
        ASSERT_OK(first);
        Result<TimelineDocument> back = readBack(*first);
        ASSERT_OK(back);
        EXPECT_TRUE(*back == original) << *first;
        Result<std::string> second = encodeJSONText(*back);
        ASSERT_OK(second);
        EXPECT_EQ(*second, *first);
    }
}

// Saving writes records straight into text; that text is the one the
// document's value would give, byte for byte, in every write form.
TEST(TimelineJSONProperty, WritingStraightToTextMatchesTheValue) {
    Generator generator(20261218);
    const JSONWriteOptions options[] = {{true, false}, {false, false}, {true, true}};
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        const TimelineDocument d = generator.document();
        const JSONValue value = JSONCoding<TimelineDocument>::encode(d);
        for (const JSONWriteOptions& option : options) {
            Result<std::string> expected = writeJSON(value, option);
            ASSERT_OK(expected);
            Result<std::string> streamed = encodeJSONText(d, option);
            ASSERT_OK(streamed);
            EXPECT_EQ(*streamed, *expected);
        }
    }
}

TEST(TimelineJSONProperty, NonFiniteNumbersFailTheWrite) {
    Generator generator(7);
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    int checked = 0;
    for (int i = 0; i < 60; ++i) {
        TimelineDocument d = generator.document();
        if (d.tracks.empty() || d.tracks[0].segments.empty())
            continue;
        d.tracks[0].segments[0].audioFadeOut = bad[i % 3];
        EXPECT_FALSE(encodeJSONText(d).ok());
        ++checked;
    }
    EXPECT_GT(checked, 0);
    TimelineDocument rate;
    rate.frameRate = std::nan("");
    EXPECT_FALSE(encodeJSONText(rate).ok());
}

} // namespace
} // namespace rediv
