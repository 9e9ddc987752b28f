#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"

namespace rediv {

// The filler words a line's core text leaves out. Words match whole
// characters only: "เอ" does not begin "เอ่อ".
struct RetakeFillerWords {
    std::vector<std::string> leading;     // hesitations stripped from a phrase's start
    std::vector<std::string> wholePhrase; // alone they carry no content
    std::vector<std::string> particles;   // politeness particles stripped from a phrase's end
    std::vector<std::string> exclamations;

    // Each list sorted by character count, longest first (stable). Values read
    // from JSON keep their lists as read.
    static RetakeFillerWords make(std::vector<std::string> leading, std::vector<std::string> wholePhrase,
                                  std::vector<std::string> particles, std::vector<std::string> exclamations);
    // The built-in Thai lists, built once.
    static const RetakeFillerWords& thaiDefault();

    // Whether the text, without spaces and punctuation, is nothing but a
    // string of the words (an empty text is).
    static bool consumes(std::string_view text, const std::vector<std::string>& words);
    bool isFillerOnly(std::string_view text) const;
    bool isExclamationOnly(std::string_view text) const;
    // isFillerOnly or isExclamationOnly.
    bool isFillerOrExclamationOnly(std::string_view text) const;
    // Leading hesitations removed, never the whole text.
    std::string stripLeading(std::string_view text) const;
    // Trailing particles removed, never the whole text.
    std::string stripTrailingParticles(std::string_view text) const;

    friend bool operator==(const RetakeFillerWords&, const RetakeFillerWords&) = default;
};

template <> struct JSONCoding<RetakeFillerWords> {
    static std::string typeName() { return "RetakeFillerWords"; }
    static Result<RetakeFillerWords> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const RetakeFillerWords& value);
};

} // namespace rediv
