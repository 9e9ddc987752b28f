#include "timeline/overlay_word.h"

#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

using recordjson::Read;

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
    if (recordjson::integer(value, "start", color.start) != Read::Ok)
        return badRecord(kType, "start");
    if (recordjson::text(value, "word", color.word) != Read::Ok)
        return badRecord(kType, "word");
    std::string text;
    switch (recordjson::text(value, "hex", text)) {
    case Read::Ok: color.hex = text; break;
    case Read::Bad: return badRecord(kType, "hex");
    case Read::Missing: break;
    }
    switch (recordjson::text(value, "background", text)) {
    case Read::Ok: color.background = text; break;
    case Read::Bad: return badRecord(kType, "background");
    case Read::Missing: break;
    }
    bool flag = false;
    switch (recordjson::boolean(value, "italic", flag)) {
    case Read::Ok: color.italic = flag; break;
    case Read::Bad: return badRecord(kType, "italic");
    case Read::Missing: break;
    }
    double number = 0;
    switch (recordjson::number(value, "scale", number)) {
    case Read::Ok: color.scale = number; break;
    case Read::Bad: return badRecord(kType, "scale");
    case Read::Missing: break;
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
    if (recordjson::text(value, "text", time.text) != Read::Ok)
        return badRecord(kType, "text");
    if (recordjson::number(value, "start", time.start) != Read::Ok)
        return badRecord(kType, "start");
    if (recordjson::number(value, "end", time.end) != Read::Ok)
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
