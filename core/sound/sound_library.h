#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "soundmix/sound_category.h"

namespace rediv {

// One sound effect file of the library.
struct SoundEffect {
    std::filesystem::path url;
    std::string name;
    SoundCategory category = SoundCategory::other;
    bool isSample = false;  // in one of the app's or kit's sample folders
    bool isCleared = false; // licence known and clean (CC0): fine for paid work
    std::vector<std::string> keywords;
    bool isFavorite = false;
    std::vector<std::string> tags;

    friend bool operator==(const SoundEffect&, const SoundEffect&) = default;
};

// One music file of the library.
struct MusicBed {
    std::filesystem::path url;
    std::string name;
    bool isFavorite = false;
    std::vector<std::string> tags;

    friend bool operator==(const MusicBed&, const MusicBed&) = default;
};

// The read side of the sound library: the sample folders and the user's asset
// pool walked afresh on every call. Nothing here fails: unreadable folders and
// files are left out.
namespace SoundLibrary {

// "mp3", "wav", "m4a", "aif", "aiff", "caf" (any case).
bool isAudio(const std::filesystem::path& file);

// Every sound effect: the sample folders first, then the asset root (files
// under a folder named "music" excluded), sorted by category, then by name.
std::vector<SoundEffect> scan(const std::filesystem::path& kitRoot);
// Every audio file with a folder named "music" on its path under the asset
// root; starred ones first, then by name.
std::vector<MusicBed> scanMusic(const std::filesystem::path& kitRoot);

// The order a file browser shows names in: case-insensitive, runs of digits
// compared by their value.
bool standardLess(std::string_view a, std::string_view b);

} // namespace SoundLibrary

} // namespace rediv
