#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "project/project_date.h"
#include "words/word_fix.h"

namespace rediv {

// One of the user's named word sets: fixes and names written the right way.
struct WordSet {
    std::string id;
    std::string name;
    std::string category;
    bool enabled = true;
    std::vector<WordFix> fixes;
    std::vector<std::string> names;
    std::optional<ProjectDate> createdAt;

    static constexpr std::string_view generalID = "general";
    static constexpr std::string_view generalName = "ทั่วไป";
    static constexpr std::array<std::string_view, 3> categories{"แบรนด์", "ร้าน", "ทั่วไป"};
    static constexpr std::size_t maxNames = 200;

    bool isGeneral() const { return id == generalID; }
    std::size_t wordCount() const { return fixes.size() + names.size(); }
    static WordSet newGeneral();
    // A new random id: a lower-case UUID.
    static std::string newID();

    // Trims, cuts and drops what breaks the limits; never reorders.
    void tidy();

    // The set-file object: "version" 1 and every field ("createdAt" only when set).
    JSONValue encode() const;

    struct Decoded;
    // Lenient per key; fails only for a value that is not an object.
    static Result<Decoded> decode(const JSONValue& json);

    friend bool operator==(const WordSet&, const WordSet&) = default;
};

struct WordSet::Decoded {
    WordSet set;
    // A member that was present but could not be read took its default, so
    // writing the set back would lose it.
    bool lostMembers = false;
};

} // namespace rediv
