#pragma once

#include <optional>

#include "base/json_coding.h"
#include "timeline/color_grade.h"
#include "timeline/source_piece.h"

namespace rediv {

// One shot's proposed grade, waiting in a pending edit. It names its shot by
// source range, so it finds the shot again after moves, splits and trims, and
// it remembers the grade the shot had when it was proposed, so applying it
// keeps the controls the user changed since.
struct ColorChange {
    SourcePiece shot;
    std::optional<ColorGrade> grade; // none removes the shot's grade
    // Not recorded (outer none), recorded as no grade, or recorded as a grade.
    std::optional<std::optional<ColorGrade>> from;

    // The grade the shot gets when its grade is `current` now.
    std::optional<ColorGrade> gradeOnto(const std::optional<ColorGrade>& current) const;

    friend bool operator==(const ColorChange&, const ColorChange&) = default;
};

// "shot" always; "grade" when set; "fromKnown": true and "from" (when a
// grade) only when `from` is recorded. A missing shot, or a wrong type under
// "grade", "fromKnown" or a read "from", fails the record.
template <> struct JSONCoding<ColorChange> {
    static std::string typeName() { return "ColorChange"; }
    static Result<ColorChange> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const ColorChange& change);
};

} // namespace rediv
