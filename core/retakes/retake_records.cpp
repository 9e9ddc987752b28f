#include "retakes/retake_records.h"

#include <algorithm>

namespace rediv {

std::vector<std::string> RetakeFinderOptions::defaultHangingEndings() {
    return {"แบบ", "คือ", "ว่า", "แล้วก็", "แต่", "ก็", "และ", "กับ", "เพราะ", "เพราะว่า", "ถ้า", "ที่", "ซึ่ง"};
}

std::vector<std::string> RetakeFinderOptions::defaultProfanity() {
    return {"เหี้ย", "เชี่ย", "แม่ง", "ควย", "เย็ด", "สัส", "มึง", "ไอ้สัตว์", "ไอ้เวร", "ระยำ"};
}

std::vector<std::string> RetakeFinderOptions::defaultStrongCues() {
    return {"เอาใหม่", "ขอใหม่",  "เริ่มใหม่", "พูดใหม่", "ถ่ายใหม่",   "อัดใหม่",     "เทคใหม่",   "อีกเทค",   "พูดผิด",
            "ผิดๆ",    "ไม่ใช่ๆ", "เดี๋ยวๆ",  "เดี๋ยวก่อน", "เดี๋ยวนะ", "จับไม่ทัน",  "พูดไม่ทัน", "ลืมบท",    "ลิ้นพัน",
            "โทษที",   "โทษๆ",    "คัท",     "คัต",       "taketwo", "onemoretime", "startover", "takeagain"};
}

std::vector<std::string> RetakeFinderOptions::defaultWeakCues() {
    return {"เดี๋ยว", "อีกที", "อีกรอบ", "อีกครั้ง", "ใหม่ๆ", "ผิด", "ไม่ใช่",
            "ขอโทษ", "ลืม",   "ไม่เอา", "again",   "sorry", "wait", "oops"};
}

const RetakeGroup::Take& RetakeGroup::keeperTake() const {
    REDIV_ASSERT(keeper >= 0 && static_cast<std::size_t>(keeper) < takes.size(), "keeper outside the takes");
    return takes[static_cast<std::size_t>(keeper)];
}

double RetakeGroup::removableSeconds() const {
    double total = 0;
    for (std::size_t i = 0; i < takes.size(); ++i)
        if (static_cast<int>(i) != keeper)
            total += std::max(takes[i].end - takes[i].start, 0.0);
    for (const Cue& cue : cues)
        total += std::max(cue.end - cue.start, 0.0);
    return total;
}

std::string_view rawValue(RetakeGroup::Kind kind) {
    switch (kind) {
    case RetakeGroup::Kind::mistake:
        return "mistake";
    case RetakeGroup::Kind::unsure:
        return "unsure";
    case RetakeGroup::Kind::intentional:
        return "intentional";
    }
    return "mistake";
}

std::string_view rawValue(RetakeGroup::Cue::Kind kind) {
    switch (kind) {
    case RetakeGroup::Cue::Kind::restart:
        return "restart";
    case RetakeGroup::Cue::Kind::countIn:
        return "countIn";
    case RetakeGroup::Cue::Kind::laugh:
        return "laugh";
    case RetakeGroup::Cue::Kind::swear:
        return "swear";
    case RetakeGroup::Cue::Kind::gap:
        return "gap";
    }
    return "gap";
}

std::string_view thai(RetakeGroup::Kind kind) {
    switch (kind) {
    case RetakeGroup::Kind::mistake:
        return "พูดผิด";
    case RetakeGroup::Kind::unsure:
        return "ไม่แน่ใจ";
    case RetakeGroup::Kind::intentional:
        return "น่าจะตั้งใจ";
    }
    return "";
}

std::string_view thai(RetakeGroup::Cue::Kind kind) {
    switch (kind) {
    case RetakeGroup::Cue::Kind::restart:
        return "สั่งเริ่มใหม่";
    case RetakeGroup::Cue::Kind::countIn:
        return "นับก่อนเริ่ม";
    case RetakeGroup::Cue::Kind::laugh:
        return "หลุดขำ";
    case RetakeGroup::Cue::Kind::swear:
        return "สบถ";
    case RetakeGroup::Cue::Kind::gap:
        return "";
    }
    return "";
}

namespace {

// Reads every named field in turn; the first failure is the record's.
class FieldReader {
public:
    FieldReader(const JSONValue& json, const JSONDecoder& decoder) : m_json(json), m_decoder(decoder) {}

    template <typename T> void read(std::string_view key, T& out) {
        if (m_error)
            return;
        Result<T> value = decodeField<T>(m_json, key, m_decoder);
        if (!value)
            m_error = value.error();
        else
            out = std::move(*value);
    }
    const std::optional<Error>& error() const { return m_error; }

private:
    const JSONValue& m_json;
    const JSONDecoder& m_decoder;
    std::optional<Error> m_error;
};

// The place fields a take and a cue share.
template <typename Record> void readPlace(FieldReader& reader, Record& out) {
    reader.read("clip", out.clip);
    reader.read("sentence", out.sentence);
    reader.read("start", out.start);
    reader.read("end", out.end);
    reader.read("text", out.text);
}

template <typename Record> JSONValue::Object placeObject(const Record& value) {
    JSONValue::Object out;
    encodeField(out, "clip", value.clip);
    encodeField(out, "sentence", value.sentence);
    encodeField(out, "start", value.start);
    encodeField(out, "end", value.end);
    encodeField(out, "text", value.text);
    return out;
}

} // namespace

Result<RetakeFinderOptions> JSONCoding<RetakeFinderOptions>::decode(const JSONValue& json,
                                                                    const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    RetakeFinderOptions out;
    FieldReader reader(json, decoder);
    reader.read("lookaheadUnits", out.lookaheadUnits);
    reader.read("windowSeconds", out.windowSeconds);
    reader.read("minCoreScalars", out.minCoreScalars);
    reader.read("shortCoreScalars", out.shortCoreScalars);
    reader.read("completeShare", out.completeShare);
    reader.read("fillers", out.fillers);
    reader.read("hangingEndings", out.hangingEndings);
    reader.read("profanity", out.profanity);
    reader.read("strongCues", out.strongCues);
    reader.read("weakCues", out.weakCues);
    if (reader.error())
        return *reader.error();
    return out;
}

JSONValue JSONCoding<RetakeFinderOptions>::encode(const RetakeFinderOptions& value) {
    JSONValue::Object out;
    encodeField(out, "lookaheadUnits", value.lookaheadUnits);
    encodeField(out, "windowSeconds", value.windowSeconds);
    encodeField(out, "minCoreScalars", value.minCoreScalars);
    encodeField(out, "shortCoreScalars", value.shortCoreScalars);
    encodeField(out, "completeShare", value.completeShare);
    encodeField(out, "fillers", value.fillers);
    encodeField(out, "hangingEndings", value.hangingEndings);
    encodeField(out, "profanity", value.profanity);
    encodeField(out, "strongCues", value.strongCues);
    encodeField(out, "weakCues", value.weakCues);
    return out;
}

Result<RetakeGroup::Take> JSONCoding<RetakeGroup::Take>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    RetakeGroup::Take out;
    FieldReader reader(json, decoder);
    readPlace(reader, out);
    reader.read("complete", out.complete);
    if (reader.error())
        return *reader.error();
    return out;
}

JSONValue JSONCoding<RetakeGroup::Take>::encode(const RetakeGroup::Take& value) {
    JSONValue::Object out = placeObject(value);
    encodeField(out, "complete", value.complete);
    return out;
}

Result<RetakeGroup::Cue> JSONCoding<RetakeGroup::Cue>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    RetakeGroup::Cue out;
    FieldReader reader(json, decoder);
    readPlace(reader, out);
    reader.read("kind", out.kind);
    reader.read("partial", out.partial);
    if (reader.error())
        return *reader.error();
    return out;
}

JSONValue JSONCoding<RetakeGroup::Cue>::encode(const RetakeGroup::Cue& value) {
    JSONValue::Object out = placeObject(value);
    encodeField(out, "kind", value.kind);
    encodeField(out, "partial", value.partial);
    return out;
}

Result<RetakeGroup> JSONCoding<RetakeGroup>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    RetakeGroup out;
    FieldReader reader(json, decoder);
    reader.read("takes", out.takes);
    reader.read("keeper", out.keeper);
    reader.read("cues", out.cues);
    reader.read("kind", out.kind);
    reader.read("confidence", out.confidence);
    reader.read("why", out.why);
    if (reader.error())
        return *reader.error();
    if (out.keeper < 0 || static_cast<std::size_t>(out.keeper) >= out.takes.size())
        return Error::invalidInput("keeper: not an index of takes");
    return out;
}

JSONValue JSONCoding<RetakeGroup>::encode(const RetakeGroup& value) {
    JSONValue::Object out;
    encodeField(out, "takes", value.takes);
    encodeField(out, "keeper", value.keeper);
    encodeField(out, "cues", value.cues);
    encodeField(out, "kind", value.kind);
    encodeField(out, "confidence", value.confidence);
    encodeField(out, "why", value.why);
    return out;
}

Result<RetakeFindings> JSONCoding<RetakeFindings>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    RetakeFindings out;
    FieldReader reader(json, decoder);
    reader.read("groups", out.groups);
    reader.read("loneCues", out.loneCues);
    if (reader.error())
        return *reader.error();
    return out;
}

JSONValue JSONCoding<RetakeFindings>::encode(const RetakeFindings& value) {
    JSONValue::Object out;
    encodeField(out, "groups", value.groups);
    encodeField(out, "loneCues", value.loneCues);
    return out;
}

} // namespace rediv
