#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "timeline/enum_cases.h"

namespace rediv {

// Where a motion template came from: the app's own, the skills kit's pack, or the user's.
enum class MotionTemplateSource { house, vendor, user };

template <> struct EnumCases<MotionTemplateSource> {
    static constexpr std::string_view name = "MotionTemplateSource";
    static constexpr std::array all{MotionTemplateSource::house, MotionTemplateSource::vendor,
                                    MotionTemplateSource::user};
};
std::string_view rawValue(MotionTemplateSource source);

// One fill-in slot of a template.
struct MotionVariable {
    enum class Kind { string, number, color, boolean, enumeration, image };
    struct Option {
        std::string value;
        std::string label;
        friend bool operator==(const Option&, const Option&) = default;
    };

    std::string id;
    std::string label;
    Kind type = Kind::string;
    JSONValue defaultValue;
    std::optional<std::vector<Option>> options;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<std::int64_t> maxLength; // in characters

    friend bool operator==(const MotionVariable&, const MotionVariable&) = default;
};

// "string", "number", "color", "boolean", "enum", "image".
std::string_view rawValue(MotionVariable::Kind kind);

// How a template may be fitted to another length, from its folder's sidecar.
struct MotionTiming {
    enum class Mode { hold, scale, loop };
    Mode mode = Mode::hold;
    double in = 0;
    double out = 0;
    double min = 0;
    double max = 0;

    // The timing block of the folder's "rediv.template.json"; none when the
    // file is missing or unreadable, any present key of the file has the
    // wrong type, or the block lacks "min" or "max".
    static std::optional<MotionTiming> read(const std::string& folderURL);

    friend bool operator==(const MotionTiming&, const MotionTiming&) = default;
};

// A motion template as the library describes it: the fields the edit ops
// read. Values maps are variable id -> JSON value.
struct MotionTemplate {
    using Values = std::map<std::string, JSONValue>;

    std::string id;
    std::string folder; // file URL text
    std::string name;
    MotionTemplateSource source = MotionTemplateSource::house;
    std::optional<std::string> category;
    double durationSec = 0;
    std::vector<MotionVariable> variables;
    bool supportsAlpha = false;
    bool editable = false;
    std::optional<std::string> transparentVar;
    std::optional<std::string> summary;

    std::vector<MotionVariable> imageVariables() const;
    // The boolean slot `transparentVar` (else "transparent") that switches transparency.
    std::optional<MotionVariable> transparencyVariable() const;
    // The template-wide focus slot: the string slot "focus".
    std::optional<MotionVariable> sharedFocusVariable() const;
    // The focus, scale and offset slots of the picture slots.
    std::set<std::string> placementVariableIDs() const;

    // Thai lines, one per problem; empty when the values fit.
    std::vector<std::string> validate(const Values& values) const;
    // Every slot's id with its given value, else its default.
    Values resolvedValues(const Values& values = {}) const;
    // An optional "#", then exactly 3 or 6 hexadecimal digits (full-width ones too).
    static bool isHexColor(std::string_view text);

    friend bool operator==(const MotionTemplate&, const MotionTemplate&) = default;
};

} // namespace rediv
