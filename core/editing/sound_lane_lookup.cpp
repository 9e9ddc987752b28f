#include "editing/sound_lane_lookup.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/text_case.h"
#include "timeline/timeline_document.h"

namespace rediv::EditOpApplier {

namespace {

std::string_view trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Every character with a numeric value, joined, read as a plain decimal
// integer: other numerals (Thai digits among them) give no number.
std::optional<std::int64_t> numberIn(std::string_view text) {
    std::string digits;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        if (c >= 0 && u_getNumericValue(c) != U_NO_NUMERIC_VALUE)
            digits.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool holdsBed(const TimelineTrack& track, const std::set<UUID>& beds) {
    return std::any_of(track.segments.begin(), track.segments.end(),
                       [&](const TimelineSegment& clip) { return beds.contains(clip.id); });
}

} // namespace

std::optional<std::size_t> soundLane(std::string_view word, const TimelineDocument& document) {
    const std::string_view text = trimmedBlanks(word);
    std::vector<std::size_t> lanes;
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        if (document.tracks[i].carriesSound() && !document.tracks[i].segments.empty())
            lanes.push_back(i);
    }
    auto first = [&](auto&& test) -> std::optional<std::size_t> {
        auto found = std::find_if(lanes.begin(), lanes.end(), test);
        return found == lanes.end() ? std::nullopt : std::optional(*found);
    };
    if (auto exact = first([&](std::size_t i) { return document.tracks[i].name == text; }))
        return exact;
    if (!text.empty()) {
        if (auto prefix = first([&](std::size_t i) { return document.tracks[i].name.starts_with(text); }))
            return prefix;
    }
    const std::string lower = asciiLowercased(text);
    const std::optional<std::int64_t> number = numberIn(lower);
    if (number && (lower.starts_with("speaker") || text.starts_with("ผู้พูด")))
        return first([&](std::size_t i) { return document.speakerOfLane(i) == *number; });
    auto is = [&](std::initializer_list<std::string_view> words) {
        return std::find(words.begin(), words.end(), lower) != words.end();
    };
    if (is({"ambience", "room", "background", "บรรยากาศ"}))
        return first([&](std::size_t i) { return document.isAmbienceLane(i); });
    if (is({"speech", "voice", "เสียงพูด"}))
        return first([&](std::size_t i) {
            return document.isFootageSoundLane(i) && !document.isAmbienceLane(i) && !document.speakerOfLane(i);
        });
    if (is({"voiceover", "voice_over", "เสียงพากย์"}))
        return first([&](std::size_t i) { return document.isVoiceOverLane(i); });
    if (is({"main", "picture", "ภาพหลัก"})) {
        std::optional<std::size_t> main = document.primaryIndex();
        if (main && document.tracks[*main].includesSourceAudio)
            return main;
        return std::nullopt;
    }
    if (is({"music", "เพลง"})) {
        std::set<UUID> beds;
        for (const TimelineSegment& clip : document.musicBedClips())
            beds.insert(clip.id);
        return first([&](std::size_t i) { return holdsBed(document.tracks[i], beds); });
    }
    return std::nullopt;
}

std::vector<UUID> speechClips(std::optional<std::int64_t> shot, const TimelineDocument& document) {
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return {};
    const TimelineTrack& track = document.tracks[*main];
    std::vector<const TimelineSegment*> shots;
    if (!shot) {
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive())
                shots.push_back(&segment);
        }
    } else {
        if (*shot < 1 || *shot > static_cast<std::int64_t>(track.segments.size()))
            return {};
        const TimelineSegment& chosen = track.segments[static_cast<std::size_t>(*shot - 1)];
        if (!chosen.isActive())
            return {};
        shots.push_back(&chosen);
    }
    std::vector<UUID> ids;
    for (const TimelineSegment* s : shots) {
        if (!s->isAudioMuted() && track.includesSourceAudio) {
            ids.push_back(s->id);
            continue;
        }
        for (const TimelineTrack& lane : document.tracks) {
            for (const TimelineSegment& clip : lane.segments) {
                if (clip.isFromFootage() && !clip.isAmbience() && clip.sourceURL == s->sourceURL &&
                    clip.timelineEnd() > s->timelineStart + 0.01 && clip.timelineStart < s->timelineEnd() - 0.01)
                    ids.push_back(clip.id);
            }
        }
    }
    return ids;
}

} // namespace rediv::EditOpApplier
