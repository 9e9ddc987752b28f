#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// A stretch of one source file in source seconds, optionally tied to the
// main-track segment it was taken from. Footage is remembered this way so
// later edits of the main track can be followed.
struct SourcePiece {
    std::string url; // absolute URL text of the source file
    double start = 0;
    double end = 0;
    std::optional<UUID> segmentID;

    friend bool operator==(const SourcePiece&, const SourcePiece&) = default;
};

// Held by a main-linked overlay item or video effect while the footage it sat
// on is cut out of the main track; it comes back when that footage returns.
struct OverlayCutAway {
    std::vector<SourcePiece> pieces; // in timeline order
    double lastStart = 0;            // the item's timeline start when it was parked

    friend bool operator==(const OverlayCutAway&, const OverlayCutAway&) = default;
};

// Both read strictly: a required key missing or null, or any key of the wrong
// type, fails the record; one failing piece fails the cut-away.
template <> struct JSONCoding<SourcePiece> {
    static std::string typeName() { return "SourcePiece"; }
    static Result<SourcePiece> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const SourcePiece& piece);
};

template <> struct JSONCoding<OverlayCutAway> {
    static std::string typeName() { return "OverlayCutAway"; }
    static Result<OverlayCutAway> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayCutAway& cutAway);
};

} // namespace rediv
