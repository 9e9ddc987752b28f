#include "motion/motion_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "base/graphemes.h"
#include "base/json_coding.h"
#include "base/url.h"
#include "platform/file_util.h"
#include "timeline/record_json.h"

namespace rediv {

namespace {

const char* const kSidecar = "rediv.template.json";

std::optional<MotionVariable> slotNamed(const std::vector<MotionVariable>& variables, std::string_view id,
                                        MotionVariable::Kind kind) {
    for (const MotionVariable& v : variables) {
        if (v.id == id && v.type == kind)
            return v;
    }
    return std::nullopt;
}

// A bound as a problem line writes it: whole numbers without a decimal point.
std::string numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return std::to_string(static_cast<std::int64_t>(value));
    return describeDouble(value);
}

// Whether an image slot's text names a file inside the template folder.
bool staysInside(const std::string& text) {
    if (!text.empty() && (text[0] == '/' || text[0] == '\\' || text[0] == '~'))
        return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t stop = text.find_first_of("/\\", start);
        const std::size_t end = stop == std::string::npos ? text.size() : stop;
        if (text.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    return text.find("://") == std::string::npos;
}

bool isHexDigit(std::string_view character) {
    if (character.size() == 1) {
        const char c = character[0];
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    // Full-width forms: U+FF10-FF19, U+FF21-FF26, U+FF41-FF46 (EF BC 90 … EF BD 86).
    if (character.size() != 3 || static_cast<unsigned char>(character[0]) != 0xEF)
        return false;
    const unsigned second = static_cast<unsigned char>(character[1]);
    const unsigned third = static_cast<unsigned char>(character[2]);
    if (second == 0xBC)
        return (third >= 0x90 && third <= 0x99) || (third >= 0xA1 && third <= 0xA6);
    return second == 0xBD && third >= 0x81 && third <= 0x86;
}

std::optional<std::string> kindProblem(const MotionVariable& v, const JSONValue& value) {
    using Kind = MotionVariable::Kind;
    const bool typed = v.type == Kind::number    ? value.isNumber()
                       : v.type == Kind::boolean ? value.isBool()
                                                 : value.isString();
    if (!typed)
        return v.label + ": ชนิดข้อมูลไม่ตรง (ต้องเป็น " + std::string(rawValue(v.type)) + ")";
    return std::nullopt;
}

void slotProblems(const MotionVariable& v, const JSONValue& value, std::vector<std::string>& lines) {
    using Kind = MotionVariable::Kind;
    if (std::optional<std::string> wrong = kindProblem(v, value)) {
        lines.push_back(*wrong);
        return;
    }
    switch (v.type) {
    case Kind::string: {
        const auto length = static_cast<std::int64_t>(Graphemes::count(value.asString()));
        if (v.maxLength && length > *v.maxLength)
            lines.push_back(v.label + ": ยาวเกิน " + std::to_string(*v.maxLength) + " ตัวอักษร (ตอนนี้ " +
                            std::to_string(length) + ")");
        break;
    }
    case Kind::number: {
        const double number = value.asNumber();
        if (v.min && number < *v.min)
            lines.push_back(v.label + ": ต่ำกว่า " + numberText(*v.min));
        if (v.max && number > *v.max)
            lines.push_back(v.label + ": เกิน " + numberText(*v.max));
        break;
    }
    case Kind::color:
        if (!MotionTemplate::isHexColor(value.asString()))
            lines.push_back(v.label + ": สีต้องเป็นรหัส #RRGGBB");
        break;
    case Kind::boolean:
        break;
    case Kind::enumeration:
        if (v.options && std::none_of(v.options->begin(), v.options->end(), [&](const MotionVariable::Option& o) {
                return o.value == value.asString();
            }))
            lines.push_back(v.label + ": ไม่มีตัวเลือก \"" + value.asString() + "\"");
        break;
    case Kind::image:
        if (!staysInside(value.asString()))
            lines.push_back(v.label + ": ต้องเป็นไฟล์ภายในเทมเพลต (เลือกภาพผ่านช่องรูปภาพ)");
        break;
    }
}

// Every present key of the sidecar must have its type; then the timing block.
std::optional<MotionTiming> timingOfSidecar(const JSONValue& sidecar) {
    if (!sidecar.isObject())
        return std::nullopt;
    const auto textList = [](const JSONValue& v) {
        return v.isArray() && std::all_of(v.asArray().begin(), v.asArray().end(),
                                          [](const JSONValue& e) { return e.isString(); });
    };
    for (const auto& [key, value] : sidecar.asObject()) {
        if (value.isNull())
            continue;
        bool fits = true;
        if (key == "timing")
            fits = value.isObject();
        else if (key == "category" || key == "thaiName" || key == "recommendedLane" || key == "description" ||
                 key == "defaultRatio" || key == "transparentVar")
            fits = value.isString();
        else if (key == "alpha")
            fits = value.isBool();
        else if (key == "posterAt")
            fits = value.isNumber();
        else if (key == "imageVars" || key == "ratios")
            fits = textList(value);
        if (!fits)
            return std::nullopt;
    }
    const JSONValue* block = presentMember(sidecar, "timing");
    if (block == nullptr)
        return std::nullopt;
    MotionTiming timing;
    if (std::string mode; readText(*block, "mode", mode) == MemberRead::Ok)
        timing.mode = mode == "scale" ? MotionTiming::Mode::scale
                      : mode == "loop" ? MotionTiming::Mode::loop
                                       : MotionTiming::Mode::hold;
    (void)readNumber(*block, "in", timing.in);
    (void)readNumber(*block, "out", timing.out);
    if (readNumber(*block, "min", timing.min) != MemberRead::Ok ||
        readNumber(*block, "max", timing.max) != MemberRead::Ok)
        return std::nullopt;
    return timing;
}

} // namespace

std::string_view rawValue(MotionTemplateSource source) {
    switch (source) {
    case MotionTemplateSource::house:
        return "house";
    case MotionTemplateSource::vendor:
        return "vendor";
    case MotionTemplateSource::user:
        return "user";
    }
    return "house";
}

std::string_view rawValue(MotionVariable::Kind kind) {
    constexpr std::array<std::string_view, 6> names{"string", "number", "color", "boolean", "enum", "image"};
    return names.at(static_cast<std::size_t>(kind));
}

std::optional<MotionTiming> MotionTiming::read(const std::string& folderURL) {
    const std::filesystem::path folder = URL{folderURL}.path();
    Result<std::string> bytes = readFileBytes(folder / kSidecar);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json)
        return std::nullopt;
    return timingOfSidecar(*json);
}

std::vector<MotionVariable> MotionTemplate::imageVariables() const {
    std::vector<MotionVariable> images;
    for (const MotionVariable& v : variables) {
        if (v.type == MotionVariable::Kind::image)
            images.push_back(v);
    }
    return images;
}

std::optional<MotionVariable> MotionTemplate::transparencyVariable() const {
    return slotNamed(variables, transparentVar.value_or("transparent"), MotionVariable::Kind::boolean);
}

std::optional<MotionVariable> MotionTemplate::sharedFocusVariable() const {
    return slotNamed(variables, "focus", MotionVariable::Kind::string);
}

std::set<std::string> MotionTemplate::placementVariableIDs() const {
    using Kind = MotionVariable::Kind;
    std::set<std::string> ids;
    for (const MotionVariable& picture : imageVariables()) {
        if (auto focus = slotNamed(variables, picture.id + "Focus", Kind::string))
            ids.insert(focus->id);
        if (auto scale = slotNamed(variables, picture.id + "Scale", Kind::number))
            ids.insert(scale->id);
        auto x = slotNamed(variables, picture.id + "X", Kind::number);
        auto y = slotNamed(variables, picture.id + "Y", Kind::number);
        if (x && y) {
            ids.insert(x->id);
            ids.insert(y->id);
        }
    }
    return ids;
}

std::vector<std::string> MotionTemplate::validate(const Values& values) const {
    std::vector<std::string> lines;
    std::set<std::string> ids;
    for (const MotionVariable& v : variables)
        ids.insert(v.id);
    for (const auto& [key, value] : values) {
        if (!ids.count(key))
            lines.push_back("เทมเพลตนี้ไม่มีช่อง \"" + key + "\"");
    }
    for (const MotionVariable& v : variables) {
        const auto given = values.find(v.id);
        if (given != values.end())
            slotProblems(v, given->second, lines);
    }
    return lines;
}

MotionTemplate::Values MotionTemplate::resolvedValues(const Values& values) const {
    Values resolved;
    for (const MotionVariable& v : variables) {
        const auto given = values.find(v.id);
        resolved[v.id] = given != values.end() ? given->second : v.defaultValue;
    }
    return resolved;
}

bool MotionTemplate::isHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    const std::vector<std::string> characters = Graphemes::split(text);
    if (characters.size() != 3 && characters.size() != 6)
        return false;
    return std::all_of(characters.begin(), characters.end(), [](const std::string& c) { return isHexDigit(c); });
}

} // namespace rediv
