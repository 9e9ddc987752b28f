#pragma once

#include <string>

#include "base/json_coding.h"

namespace rediv {

// The project's choice for the advertising-claim check: whether it runs, the
// product profile and whether the platforms' own rules count too.
struct AdWordSettings {
    bool enabled = false;
    std::string product = "general";
    bool platformRules = true;

    static const AdWordSettings& defaults();

    friend bool operator==(const AdWordSettings&, const AdWordSettings&) = default;
};

// Key by key: a missing or unreadable key takes its default; only a value
// that is not an object fails.
template <> struct JSONCoding<AdWordSettings> {
    static std::string typeName() { return "AdWordSettings"; }
    static Result<AdWordSettings> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const AdWordSettings& settings);
};

} // namespace rediv
