#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// One spoken word with its times in seconds.
struct TranscriptToken {
    UUID id = UUID::random();
    std::string text;
    double start = 0;
    double end = 0;
    bool timingIsEstimated = false; // the file gave no time; spread evenly over the caption

    friend bool operator==(const TranscriptToken&, const TranscriptToken&) = default;
};

// One caption with its words.
struct TranscriptGroup {
    UUID id = UUID::random();
    std::string text;
    double startSeconds = 0;
    double endSeconds = 0;
    std::vector<TranscriptToken> tokens;

    friend bool operator==(const TranscriptGroup&, const TranscriptGroup&) = default;
};

// The transcript file the kit's scripts write (snake_case keys).
struct TranscriptDocument {
    struct RawToken {
        std::string text;
        std::optional<std::int64_t> charStart;
        std::optional<std::int64_t> charEnd;
        std::optional<double> start;
        std::optional<double> end;
    };
    struct RawCaption {
        std::string text;
        std::optional<double> timelineStartMs;
        std::optional<double> timelineEndMs;
        std::optional<double> start;
        std::optional<double> end;
        std::optional<std::vector<RawToken>> tokens;

        // `start`, else `timeline_start_ms` / 1000, else 0 (likewise the end).
        double startSeconds() const;
        double endSeconds() const;
    };

    std::optional<std::vector<RawCaption>> captions;
    std::optional<std::vector<RawCaption>> groups; // wins over `captions` when present

    // Reads the file into caption groups with stable ids; any reading or
    // shape error fails the whole load.
    static Result<std::vector<TranscriptGroup>> load(const std::filesystem::path& file);
    // The conversion of an already read document.
    std::vector<TranscriptGroup> toGroups() const;
};

// The stable id of a caption (slot 0xFFFF) or of a word: caption position,
// slot and start in whole milliseconds (0…2^48−1, NaN as 0).
UUID transcriptID(std::uint32_t position, std::uint16_t slot, double time);

template <> struct JSONCoding<TranscriptDocument::RawToken> {
    static std::string typeName() { return "RawToken"; }
    static Result<TranscriptDocument::RawToken> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TranscriptDocument::RawToken& token);
};

template <> struct JSONCoding<TranscriptDocument::RawCaption> {
    static std::string typeName() { return "RawCaption"; }
    static Result<TranscriptDocument::RawCaption> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TranscriptDocument::RawCaption& caption);
};

template <> struct JSONCoding<TranscriptDocument> {
    static std::string typeName() { return "TranscriptDocument"; }
    static Result<TranscriptDocument> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TranscriptDocument& document);
};

} // namespace rediv
