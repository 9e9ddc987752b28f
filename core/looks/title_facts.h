#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"

namespace rediv {

struct TimelineDocument;

// Whether the titles of a finished AI cut carry the facts the footage
// speaks: a spoken price at the first frame, the shop facts of
// `cut/meta.json` as cards, spoken numbers on screen near their moment. The
// checks only read.
namespace TitleFacts {

enum class Status { pass, fail, unmeasured };
std::string_view rawValue(Status status);

struct Result {
    std::string id; // "price_hook_at_open", "info_cards_present", "spoken_numbers_on_screen"
    Status status = Status::unmeasured;
    std::string message; // Thai
    friend bool operator==(const Result&, const Result&) = default;
};

// One shop fact noted by the cut agent.
struct Fact {
    std::string kind; // "hours", "location", "menu_price", "price" or any other word
    std::string text;
    std::optional<std::string> from;
    friend bool operator==(const Fact&, const Fact&) = default;
};

// An on-screen text as the checks see it; captions have no style.
struct Title {
    double start = 0;
    double end = 0;
    std::string text;
    std::optional<std::string> style; // raw title style
    friend bool operator==(const Title&, const Title&) = default;
};

// A title starting at or before this counts as shown at the first frame.
inline constexpr double openBy = 0.1;

// Fact kind → the title styles that count as its card; kinds not listed
// accept any style.
const std::map<std::string, std::set<std::string>>& cardStyles();

// The three results in order: price hook, info cards, spoken numbers.
// Missing or unreadable files make results "unmeasured"; never fails.
std::vector<Result> check(const std::filesystem::path& projectDir, const TimelineDocument& document);
Result priceHookAtOpen(const std::vector<std::string>& speech, const std::vector<Title>& titles);
Result infoCards(const std::vector<Fact>& facts, const std::vector<Title>& titles, double minSeconds = 2.5);
Result spokenNumbersOnScreen(const std::vector<Title>& captions, const std::vector<Title>& titles, double lead = 0.5,
                             double late = 1.0);
// The facts of `cut/meta.json`, read leniently; nothing when there are no bytes.
std::vector<Fact> facts(const std::optional<std::string>& fromMeta);

// Number readers. Thai digits count as 0–9, commas in digit runs separate
// thousands; values are 64-bit and runs that do not fit are skipped.
std::string asciiDigits(std::string_view text);
std::set<std::int64_t> numbers(std::string_view text);
// Amounts in baht: digits before "บาท", ".-" or "฿", then Thai number words
// before "บาท" not already found.
std::vector<std::int64_t> baht(std::string_view text);
// The value spelled by the Thai number words at the end of the text; nothing
// when there are none, the value is 0 or it leaves the 64-bit range.
std::optional<std::int64_t> trailingNumberWords(std::string_view text);

} // namespace TitleFacts

template <> struct JSONCoding<TitleFacts::Result> {
    static std::string typeName() { return "Result"; }
    static rediv::Result<TitleFacts::Result> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const TitleFacts::Result& result);
};
template <> struct JSONCoding<TitleFacts::Fact> {
    static std::string typeName() { return "Fact"; }
    static rediv::Result<TitleFacts::Fact> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const TitleFacts::Fact& fact);
};

} // namespace rediv
