#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// The kind of clip a project holds.
class ClipStyle {
public:
    enum Value { general, food, tutorial, natural };
    constexpr ClipStyle(Value value) : m_value(value) {}
    static constexpr std::array<Value, 4> allCases{general, food, tutorial, natural};
    // The Thai name ("ทั่วไป", "รีวิวอาหาร", "สอน/Tutorial", "จริงใจ/Natural").
    std::string_view rawValue() const;
    static std::optional<ClipStyle> fromRawValue(std::string_view raw);
    std::string_view slug() const;
    constexpr Value value() const { return m_value; }
    friend constexpr bool operator==(ClipStyle, ClipStyle) = default;

private:
    Value m_value;
};

// A read-only view of the fields of a project's edit recipe that the prompts
// read, over the raw object the project file keeps. The recipe's own editing
// is not part of the core yet.
struct EditRecipe {
    ClipStyle style = ClipStyle::general;
    std::optional<std::int64_t> targetSeconds = 60;
    std::int64_t targetToleranceSeconds = 0;
    std::optional<std::string> cutStyleID;

    // A new recipe: a 60-second target.
    static EditRecipe defaults() { return {}; }
    // A stored recipe: a missing "targetSeconds" means no limit; "style" is
    // lenient; the other keys are strict, so one of the wrong type fails.
    static Result<EditRecipe> decode(const JSONValue& json);
    // The stored recipe; the default one for the empty object (how the project
    // file keeps it) and for a recipe that does not decode.
    static EditRecipe fromProject(const JSONValue& json);

    friend bool operator==(const EditRecipe&, const EditRecipe&) = default;
};

} // namespace rediv
