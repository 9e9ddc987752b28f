#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/json_coding.h"

namespace rediv {

// The music part of an edit recipe.
struct MusicRecipe {
    bool enabled = false;
    std::string mood;
    std::int64_t duckDB = 6;
    std::optional<std::string> trackPath; // a track the user pinned

    static const MusicRecipe& defaults();

    // The pinned track when a file exists at its path now; the path is kept either way.
    std::optional<std::filesystem::path> pinnedTrack() const;

    friend bool operator==(const MusicRecipe&, const MusicRecipe&) = default;
};

// "enabled", "mood" and "duckDB" are strict; "trackPath" falls back to none.
template <> struct JSONCoding<MusicRecipe> {
    static std::string typeName() { return "MusicRecipe"; }
    static Result<MusicRecipe> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const MusicRecipe& music);
};

} // namespace rediv
