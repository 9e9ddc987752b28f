#include "timeline/overlay_word.h"

#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

namespace {

bool scaleIsOne(double scale) { return std::fabs(scale - 1) < 0.001; }

Error badRecord(std::string_view type, std::string_view key) {
    return Error::invalidInput(std::string(type) + ": unreadable \"" + std::string(key) + "\"");
}

} // namespace

bool OverlayWordColor::isPlain() const {
    return !hex && !background && !(italic && *italic) && (!scale || scaleIsOne(*scale));
}

bool OverlayWordColor::shapesText() const { return (italic && *italic) || (scale && !scaleIsOne(*scale)); }

JSONValue JSONCoding<OverlayWordColor>::encode(const OverlayWordColor& color) {
    JSONValue object = JSONValue::object();
    object["start"] = color.start;
    object["word"] = color.word;
    if (color.hex)
        object["hex"] = *color.hex;
    if (color.background)
        object["background"] = *color.background;
    if (color.italic)
        object["italic"] = *color.italic;
    if (color.scale)
        object["scale"] = *color.scale;
    return object;
}

Result<OverlayWordColor> JSONCoding<OverlayWordColor>::decode(const JSONValue& value, const JSONDecoder&) {
    constexpr std::string_view kType = "OverlayWordColor";
    if (!value.isObject())
        return Error::invalidInput("OverlayWordColor: not an object");
    OverlayWordColor color;
    if (readInteger(value, "start", color.start) != MemberRead::Ok)
        return badRecord(kType, "start");
    if (readText(value, "word", color.word) != MemberRead::Ok)
        return badRecord(kType, "word");
    std::string text;
    switch (readText(value, "hex", text)) {
    case MemberRead::Ok: color.hex = text; break;
    case MemberRead::Bad: return badRecord(kType, "hex");
    case MemberRead::Missing: break;
    }
    switch (readText(value, "background", text)) {
    case MemberRead::Ok: color.background = text; break;
    case MemberRead::Bad: return badRecord(kType, "background");
    case MemberRead::Missing: break;
    }
    bool flag = false;
    switch (readBoolean(value, "italic", flag)) {
    case MemberRead::Ok: color.italic = flag; break;
    case MemberRead::Bad: return badRecord(kType, "italic");
    case MemberRead::Missing: break;
    }
    double number = 0;
    switch (readNumber(value, "scale", number)) {
    case MemberRead::Ok: color.scale = number; break;
    case MemberRead::Bad: return badRecord(kType, "scale");
    case MemberRead::Missing: break;
    }
    return color;
}

JSONValue JSONCoding<OverlayWordTime>::encode(const OverlayWordTime& time) {
    JSONValue object = JSONValue::object();
    object["text"] = time.text;
    object["start"] = time.start;
    object["end"] = time.end;
    return object;
}

Result<OverlayWordTime> JSONCoding<OverlayWordTime>::decode(const JSONValue& value, const JSONDecoder&) {
    constexpr std::string_view kType = "OverlayWordTime";
    if (!value.isObject())
        return Error::invalidInput("OverlayWordTime: not an object");
    OverlayWordTime time;
    if (readText(value, "text", time.text) != MemberRead::Ok)
        return badRecord(kType, "text");
    if (readNumber(value, "start", time.start) != MemberRead::Ok)
        return badRecord(kType, "start");
    if (readNumber(value, "end", time.end) != MemberRead::Ok)
        return badRecord(kType, "end");
    return time;
}

std::string_view rawValue(PieceUnit unit) {
    switch (unit) {
    case PieceUnit::automatic: return "auto";
    case PieceUnit::character: return "character";
    case PieceUnit::word: return "word";
    case PieceUnit::line: return "line";
    }
    return "auto";
}

std::string_view label(PieceUnit unit) {
    switch (unit) {
    case PieceUnit::automatic: return "อัตโนมัติ";
    case PieceUnit::character: return "ทีละตัว";
    case PieceUnit::word: return "ทีละคำ";
    case PieceUnit::line: return "ทีละบรรทัด";
    }
    return "อัตโนมัติ";
}

} // namespace rediv
