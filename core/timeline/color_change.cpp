#include "timeline/color_change.h"

#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

namespace {

// A NaN on either side counts as a difference.
bool differs(double a, double b) { return !(a == b); }

} // namespace

std::optional<ColorGrade> ColorChange::gradeOnto(const std::optional<ColorGrade>& current) const {
    if (!from || !grade)
        return grade;
    if (!*from && !current)
        return grade;
    if (*from && current && **from == *current)
        return grade;
    const ColorGrade base = from->value_or(ColorGrade::identity);
    ColorGrade merged = current.value_or(ColorGrade::identity);
    for (ColorGrade::Slider slider : EnumCases<ColorGrade::Slider>::all) {
        if (differs(grade->get(slider), base.get(slider)))
            merged.set(slider, grade->get(slider));
    }
    if (grade->filter != base.filter || grade->unknownFilter != base.unknownFilter) {
        merged.filter = grade->filter;
        merged.unknownFilter = grade->unknownFilter;
    }
    if (differs(grade->filterStrength, base.filterStrength))
        merged.filterStrength = grade->filterStrength;
    return merged;
}

Result<ColorChange> JSONCoding<ColorChange>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("ColorChange", json);
    Result<SourcePiece> shot = decodeField<SourcePiece>(json, "shot", decoder);
    if (!shot)
        return shot.error();
    Result<std::optional<ColorGrade>> grade = decodeFieldIfPresent<ColorGrade>(json, "grade", decoder);
    if (!grade)
        return grade.error();
    Result<std::optional<bool>> known = decodeFieldIfPresent<bool>(json, "fromKnown", decoder);
    if (!known)
        return known.error();
    ColorChange change{std::move(*shot), std::move(*grade), std::nullopt};
    if (known->value_or(false)) {
        Result<std::optional<ColorGrade>> from = decodeFieldIfPresent<ColorGrade>(json, "from", decoder);
        if (!from)
            return from.error();
        change.from = std::move(*from);
    }
    return change;
}

JSONValue JSONCoding<ColorChange>::encode(const ColorChange& change) {
    JSONValue::Object out;
    encodeField(out, "shot", change.shot);
    encodeFieldIfPresent(out, "grade", change.grade);
    if (change.from) {
        out["fromKnown"] = true;
        encodeFieldIfPresent(out, "from", *change.from);
    }
    return out;
}

} // namespace rediv
