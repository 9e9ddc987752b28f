#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// One word correction: what the transcriber wrote and what the user wants.
// The record of the word memory, of every word set and of the merged list.
struct WordFix {
    std::string from;
    std::string to;
    std::int64_t count = 1;
    std::vector<std::string> near; // at most 8, first seen first, no repeats
    std::optional<bool> manual;    // typed or edited by hand in a word set

    // from "→" to
    std::string id() const;

    // Strict: "from", "to" (strings), "count" (integer) and "near" (strings)
    // are required, "manual" (boolean) may be absent or null.
    static Result<WordFix> decode(const JSONValue& json);
    // "manual" only when it is set.
    JSONValue encode() const;

    friend bool operator==(const WordFix&, const WordFix&) = default;
};

namespace WordFixes {
// Any element that fails makes the whole list fail.
Result<std::vector<WordFix>> decode(const JSONValue& json);
JSONValue encode(const std::vector<WordFix>& fixes);
} // namespace WordFixes

// Text rules shared by the word lists: trimming of Unicode white space and
// line breaks, canonical-equivalence equality (NFC, never NFKC) and
// grapheme-cluster lengths.
namespace WordText {
std::string trimmed(std::string_view text);
bool same(std::string_view a, std::string_view b);
std::size_t length(std::string_view text);
// Code-point order of the NFC forms.
bool less(std::string_view a, std::string_view b);
} // namespace WordText

} // namespace rediv
