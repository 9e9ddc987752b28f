#include "timeline/source_piece.h"

#include "timeline/record_json.h"

namespace rediv {

using recordjson::Read;

namespace {

Error unreadable(std::string_view type, std::string_view key) {
    return Error::invalidInput(std::string(type) + ": missing or unreadable \"" + std::string(key) + "\"");
}

} // namespace

Result<SourcePiece> JSONCoding<SourcePiece>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("SourcePiece", json);
    SourcePiece piece;
    if (recordjson::url(json, "url", piece.url) != Read::Ok)
        return unreadable("SourcePiece", "url");
    if (recordjson::number(json, "start", piece.start) != Read::Ok)
        return unreadable("SourcePiece", "start");
    if (recordjson::number(json, "end", piece.end) != Read::Ok)
        return unreadable("SourcePiece", "end");
    UUID id;
    switch (recordjson::uuid(json, "segmentID", id)) {
    case Read::Ok: piece.segmentID = id; break;
    case Read::Bad: return unreadable("SourcePiece", "segmentID");
    case Read::Missing: break;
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
    const JSONValue* pieces = recordjson::present(json, "pieces");
    if (pieces == nullptr)
        return unreadable("OverlayCutAway", "pieces");
    Result<std::vector<SourcePiece>> list = JSONCoding<std::vector<SourcePiece>>::decode(*pieces, decoder);
    if (!list)
        return list.error();
    OverlayCutAway cutAway;
    cutAway.pieces = std::move(*list);
    if (recordjson::number(json, "lastStart", cutAway.lastStart) != Read::Ok)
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
