#include "timeline/color_grade.h"

#include <algorithm>
#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

Result<ColorGrade> JSONCoding<ColorGrade>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("ColorGrade", json);
    ColorGrade grade;
    for (ColorGrade::Slider slider : EnumCases<ColorGrade::Slider>::all) {
        double value = 0;
        if (readNumber(json, rawValue(slider), value) == MemberRead::Ok && std::isfinite(value))
            grade.set(slider, value);
    }
    if (const JSONValue* word = presentMember(json, "filter"); word != nullptr && word->isString()) {
        grade.filter = enumFromRaw<ColorFilter>(word->asString());
        if (!grade.filter)
            grade.unknownFilter = word->asString();
    }
    double strength = 1;
    if (readNumber(json, "filterStrength", strength) == MemberRead::Ok && std::isfinite(strength))
        grade.filterStrength = std::clamp(strength, 0.0, 1.0);
    return grade;
}

JSONValue JSONCoding<ColorGrade>::encode(const ColorGrade& grade) {
    JSONValue::Object object;
    for (ColorGrade::Slider slider : EnumCases<ColorGrade::Slider>::all) {
        const double value = grade.get(slider);
        // A NaN or infinity is written, so the write fails and the caller sees it.
        if (!(std::fabs(value) < 0.0005))
            object[std::string(rawValue(slider))] = value;
    }
    std::optional<std::string> word =
        grade.filter ? std::optional<std::string>(std::string(rawValue(*grade.filter))) : grade.unknownFilter;
    if (word) {
        object["filter"] = *word;
        object["filterStrength"] = grade.filterStrength;
    }
    return object;
}

} // namespace rediv
