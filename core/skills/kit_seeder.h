#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "skills/setup_action.h"

namespace rediv {

// The kit seed's manifest: what seeding copies, with each file's digest.
struct SeedManifest {
    struct Entry {
        std::string sha256;
        std::optional<std::int64_t> size;
    };
    std::optional<std::int64_t> schema;
    std::string version;
    std::map<std::string, Entry> files; // seed path → entry

    static Result<SeedManifest> decode(std::string_view text);
    std::string encode() const; // pretty, keys sorted
};

// What seeding placed in the kit home (".seed-state.json").
struct SeedState {
    std::string version;
    std::string seededAt;                     // ISO 8601, UTC, whole seconds, "Z"
    std::map<std::string, std::string> files; // kit path → lower-case SHA-256

    static Result<SeedState> decode(std::string_view text);
    std::string encode() const;
};

// Brings the kit home up to the seed that ships with the app, never
// overwriting a file the user changed without keeping it first, never
// leaving the kit home and never writing into a vendor's kit folder.
namespace KitSeeder {

inline constexpr std::string_view manifestName = "seed-manifest.json";
inline constexpr std::string_view stateName = ".seed-state.json";
inline constexpr std::string_view bundledKitName = "do40-bundled";

// The seed path's place in the kit home.
std::string destination(std::string_view seedPath);
// The file's SHA-256 in lower-case hex; nothing for a file that cannot be
// read or is not a regular file.
std::optional<std::string> sha256(const std::filesystem::path& file);
// -1, 0 or 1 for dotted versions ("1.10" above "1.9", "1.0" equal to "1").
int compareVersions(std::string_view a, std::string_view b);
// Local "yyyyMMdd-HHmmss".
std::string timestamp(std::chrono::system_clock::time_point when);
// UTC "yyyy-MM-ddTHH:mm:ssZ".
std::string isoTimestamp(std::chrono::system_clock::time_point when);

struct Report {
    std::optional<std::string> fromVersion;
    std::string toVersion;
    bool upToDate = false;
    std::vector<SetupAction> actions;
};

// Fails only when the manifest is missing ("ไม่พบ seed-manifest.json ใน …")
// or unreadable ("อ่าน seed-manifest.json ไม่ได้: …"); every per-file problem
// is an action.
Result<Report> sync(const std::filesystem::path& seedDir, const std::filesystem::path& kitHome, bool dryRun,
                    bool force = false, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace KitSeeder
} // namespace rediv
