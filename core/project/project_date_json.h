#pragma once

#include "base/json_coding.h"
#include "project/project_date.h"

namespace rediv {

// Dates as project files store them: "2026-11-15T00:00:00Z", nothing else.
template <> struct JSONCoding<ProjectDate> {
    static std::string typeName() { return "Date"; }
    static Result<ProjectDate> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(ProjectDate date) { return isoDateText(date); }
    static std::string describe(ProjectDate date) { return plainDateText(date); }
};

} // namespace rediv
