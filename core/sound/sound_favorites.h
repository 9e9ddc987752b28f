#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// The user's starred sounds and their labels (".sound-favorites.json" in the
// asset root). Read side: the library lists mark and order by them.
struct SoundFavorite {
    std::string path; // the file's key
    std::string kind; // "sfx" or "music"
    std::vector<std::string> tags;

    friend bool operator==(const SoundFavorite&, const SoundFavorite&) = default;
};

struct SoundFavorites {
    std::vector<SoundFavorite> items;

    static std::filesystem::path fileURL(const std::filesystem::path& kitRoot);
    // Never fails: a missing, unreadable or malformed file (any item lacking
    // "path", "kind" or "tags", or a kind that is not "sfx"/"music") is empty.
    static SoundFavorites load(const std::filesystem::path& kitRoot);
    static SoundFavorites loadFile(const std::filesystem::path& file);
    // The standardised path of a file: how favourites are stored and matched.
    static std::string key(const std::filesystem::path& file);
    // The first item for the file, whatever its kind.
    const SoundFavorite* entry(const std::filesystem::path& file) const;
};

} // namespace rediv
