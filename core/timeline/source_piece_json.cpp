#include "timeline/source_piece.h"

#include "timeline/record_json.h"

namespace rediv {

namespace {

Error unreadable(std::string_view type, std::string_view key) {
    return Error::invalidInput(std::string(type) + ": missing or unreadable \"" + std::string(key) + "\"");
}

} // namespace

Result<SourcePiece> JSONCoding<SourcePiece>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("SourcePiece", json);
    SourcePiece piece;
    if (readURL(json, "url", piece.url) != MemberRead::Ok)
        return unreadable("SourcePiece", "url");
    if (readNumber(json, "start", piece.start) != MemberRead::Ok)
        return unreadable("SourcePiece", "start");
    if (readNumber(json, "end", piece.end) != MemberRead::Ok)
        return unreadable("SourcePiece", "end");
    UUID id;
    switch (readUUID(json, "segmentID", id)) {
    case MemberRead::Ok: piece.segmentID = id; break;
    case MemberRead::Bad: return unreadable("SourcePiece", "segmentID");
    case MemberRead::Missing: break;
    }
    return piece;
}

JSONValue JSONCoding<SourcePiece>::encode(const SourcePiece& piece) {
    JSONValue::Object object;
    object["url"] = piece.url;
    object["start"] = piece.start;
    object["end"] = piece.end;
    encodeFieldIfPresent(object, "segmentID", piece.segmentID);
    return object;
}

Result<OverlayCutAway> JSONCoding<OverlayCutAway>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("OverlayCutAway", json);
    const JSONValue* pieces = presentMember(json, "pieces");
    if (pieces == nullptr)
        return unreadable("OverlayCutAway", "pieces");
    Result<std::vector<SourcePiece>> list = JSONCoding<std::vector<SourcePiece>>::decode(*pieces, decoder);
    if (!list)
        return list.error();
    OverlayCutAway cutAway;
    cutAway.pieces = std::move(*list);
    if (readNumber(json, "lastStart", cutAway.lastStart) != MemberRead::Ok)
        return unreadable("OverlayCutAway", "lastStart");
    return cutAway;
}

JSONValue JSONCoding<OverlayCutAway>::encode(const OverlayCutAway& cutAway) {
    JSONValue::Object object;
    encodeField(object, "pieces", cutAway.pieces);
    object["lastStart"] = cutAway.lastStart;
    return object;
}

} // namespace rediv
