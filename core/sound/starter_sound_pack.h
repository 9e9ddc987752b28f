#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// The manifest "sounds.json" of a sample folder; only ever read.
struct StarterSoundPack {
    struct Sound {
        std::string id;
        std::string file; // file name with extension: the lookup key
        std::string category;
        std::string name;
        std::vector<std::string> keywords;
        double seconds = 0;
        double peakDB = 0;
        double accentDB = 0;
        std::string sha256;
    };

    static constexpr const char* manifestName = "sounds.json";
    static constexpr const char* folderName = "dizezov-sfx";

    std::string license;
    std::string source;
    std::vector<Sound> list;

    // Nothing when the file cannot be read or any required key is missing or
    // of the wrong type anywhere in it.
    static std::optional<StarterSoundPack> load(const std::filesystem::path& folder);
    bool isCC0() const { return license == "CC0-1.0"; }
    // Each entry by its file name; the first entry wins on repeats.
    std::map<std::string, const Sound*> sounds() const;
};

} // namespace rediv
