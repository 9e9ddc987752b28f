#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "retakes/retake_fillers.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The settings the retake finder runs with. Cue and profanity words are
// written in lower case without spaces; they are looked for in a line's
// text without spaces, lower-cased.
struct RetakeFinderOptions {
    int lookaheadUnits = 6;
    double windowSeconds = 45;
    int minCoreScalars = 6;
    int shortCoreScalars = 10;
    double completeShare = 0.75;
    RetakeFillerWords fillers = RetakeFillerWords::thaiDefault();
    std::vector<std::string> hangingEndings = defaultHangingEndings();
    std::vector<std::string> profanity = defaultProfanity();
    std::vector<std::string> strongCues = defaultStrongCues();
    std::vector<std::string> weakCues = defaultWeakCues();

    static std::vector<std::string> defaultHangingEndings();
    static std::vector<std::string> defaultProfanity();
    static std::vector<std::string> defaultStrongCues();
    static std::vector<std::string> defaultWeakCues();

    friend bool operator==(const RetakeFinderOptions&, const RetakeFinderOptions&) = default;
};

// Repeated takes of one line, the take to keep and the verdict.
struct RetakeGroup {
    enum class Kind { mistake, unsure, intentional };

    struct Take {
        std::string clip;
        int sentence = 0; // index in the clip's sentences
        double start = 0;
        double end = 0;
        std::string text;
        bool complete = false;

        friend bool operator==(const Take&, const Take&) = default;
    };

    struct Cue {
        enum class Kind { restart, countIn, laugh, swear, gap };

        std::string clip;
        int sentence = 0; // -1 for a gap between lines
        double start = 0;
        double end = 0;
        std::string text;
        Kind kind = Kind::restart;
        bool partial = false; // covers only the head of its line

        friend bool operator==(const Cue&, const Cue&) = default;
    };

    std::vector<Take> takes;
    int keeper = 0;
    std::vector<Cue> cues;
    Kind kind = Kind::mistake;
    double confidence = 0;
    std::vector<std::string> why;

    const Take& keeperTake() const;
    // Seconds that cutting the group frees: every take but the keeper and
    // every cue, each counted in full.
    double removableSeconds() const;

    friend bool operator==(const RetakeGroup&, const RetakeGroup&) = default;
};

struct RetakeFindings {
    std::vector<RetakeGroup> groups;
    std::vector<RetakeGroup::Cue> loneCues;

    friend bool operator==(const RetakeFindings&, const RetakeFindings&) = default;
};

std::string_view rawValue(RetakeGroup::Kind kind);
std::string_view rawValue(RetakeGroup::Cue::Kind kind);
// "พูดผิด", "ไม่แน่ใจ", "น่าจะตั้งใจ"; the cue labels ("" for a gap).
std::string_view thai(RetakeGroup::Kind kind);
std::string_view thai(RetakeGroup::Cue::Kind kind);

template <> struct EnumCases<RetakeGroup::Kind> {
    static constexpr std::string_view name = "RetakeGroup.Kind";
    static constexpr std::array all{RetakeGroup::Kind::mistake, RetakeGroup::Kind::unsure,
                                    RetakeGroup::Kind::intentional};
};
template <> struct EnumCases<RetakeGroup::Cue::Kind> {
    static constexpr std::string_view name = "RetakeGroup.Cue.Kind";
    static constexpr std::array all{RetakeGroup::Cue::Kind::restart, RetakeGroup::Cue::Kind::countIn,
                                    RetakeGroup::Cue::Kind::laugh, RetakeGroup::Cue::Kind::swear,
                                    RetakeGroup::Cue::Kind::gap};
};

// Strict JSON: every key written and required; a group whose keeper is not
// an index of its takes does not read.
template <> struct JSONCoding<RetakeFinderOptions> {
    static std::string typeName() { return "RetakeFinderOptions"; }
    static Result<RetakeFinderOptions> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeFinderOptions& value);
};
template <> struct JSONCoding<RetakeGroup::Take> {
    static std::string typeName() { return "RetakeGroup.Take"; }
    static Result<RetakeGroup::Take> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeGroup::Take& value);
};
template <> struct JSONCoding<RetakeGroup::Cue> {
    static std::string typeName() { return "RetakeGroup.Cue"; }
    static Result<RetakeGroup::Cue> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeGroup::Cue& value);
};
template <> struct JSONCoding<RetakeGroup> {
    static std::string typeName() { return "RetakeGroup"; }
    static Result<RetakeGroup> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeGroup& value);
};
template <> struct JSONCoding<RetakeFindings> {
    static std::string typeName() { return "RetakeFindings"; }
    static Result<RetakeFindings> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeFindings& value);
};

} // namespace rediv
