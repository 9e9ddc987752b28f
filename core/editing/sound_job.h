#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "editing/case_union_json.h"
#include "timeline/sound_records.h"

namespace rediv {

namespace SoundJobs {

struct SplitBackground {
    std::vector<UUID> ids;
    std::optional<std::int64_t> shot;
    static constexpr std::string_view caseName = "splitBackground";
    template <typename F> static void fields(F&& f) {
        f("ids", &SplitBackground::ids);
        f("shot", &SplitBackground::shot);
    }
    friend bool operator==(const SplitBackground&, const SplitBackground&) = default;
};
struct SplitSpeakers {
    std::vector<UUID> ids;
    std::optional<std::int64_t> shot;
    static constexpr std::string_view caseName = "splitSpeakers";
    template <typename F> static void fields(F&& f) {
        f("ids", &SplitSpeakers::ids);
        f("shot", &SplitSpeakers::shot);
    }
    friend bool operator==(const SplitSpeakers&, const SplitSpeakers&) = default;
};
// Noise taken out at `strength` percent (0 to 100), then the speech levelled.
struct VoiceIsolation {
    double strength = 0;
    static constexpr std::string_view caseName = "voiceIsolation";
    template <typename F> static void fields(F&& f) { f("strength", &VoiceIsolation::strength); }
    friend bool operator==(const VoiceIsolation&, const VoiceIsolation&) = default;
};
struct FitMusic {
    static constexpr std::string_view caseName = "fitMusic";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const FitMusic&, const FitMusic&) = default;
};
struct FitMusicAs {
    MusicStyle style = MusicStyle::bed;
    static constexpr std::string_view caseName = "fitMusicAs";
    template <typename F> static void fields(F&& f) { f("_0", &FitMusicAs::style); }
    friend bool operator==(const FitMusicAs&, const FitMusicAs&) = default;
};
struct ExtendMusic {
    static constexpr std::string_view caseName = "extendMusic";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const ExtendMusic&, const ExtendMusic&) = default;
};

} // namespace SoundJobs

// A sound job a pending edit asks for. `shot` numbers a main shot as the
// timeline brief does (from 1, every segment counted).
struct SoundJob {
    using SplitBackground = SoundJobs::SplitBackground;
    using SplitSpeakers = SoundJobs::SplitSpeakers;
    using VoiceIsolation = SoundJobs::VoiceIsolation;
    using FitMusic = SoundJobs::FitMusic;
    using FitMusicAs = SoundJobs::FitMusicAs;
    using ExtendMusic = SoundJobs::ExtendMusic;

    using Value = std::variant<SplitBackground, SplitSpeakers, VoiceIsolation, FitMusic, FitMusicAs, ExtendMusic>;
    Value value;

    friend bool operator==(const SoundJob&, const SoundJob&) = default;
};

template <> struct JSONCoding<SoundJob> {
    static std::string typeName() { return "SoundJob"; }
    static Result<SoundJob> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const SoundJob& job) { return CaseUnion<SoundJob::Value>::encode(job.value); }
};

} // namespace rediv
