#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "platform/environment_map.h"
#include "project/clip_variant.h"
#include "recipes/edit_recipe.h"
#include "project/rediv_mode.h"
#include "timeline/timeline_document.h"

namespace rediv {

// A finished edit the user liked, kept so later AI cuts can follow its
// rhythm, structure and style ("example.json" in the example's folder).
struct LikedExample {
    static constexpr std::int64_t currentSchema = 1;

    struct Counts {
        std::int64_t shots = 0, inserts = 0, captions = 0, titles = 0, images = 0, effects = 0, sounds = 0;
        static Counts of(const TimelineDocument& document);
        // "12 ช็อต · ซับ 3 · เสียง 1".
        std::string summary() const;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    std::int64_t schemaVersion = currentSchema;
    UUID id;
    std::string name = "ตัวอย่างที่ชอบ";
    std::string style = "general";
    std::string why;
    std::vector<std::string> tags;
    std::chrono::sys_seconds createdAt{};
    std::optional<std::string> sourceProjectID;
    std::optional<std::string> sourceProjectName;
    std::optional<UUID> sourceVariantID;
    std::optional<std::string> sourceVariantTitle;
    double durationSeconds = 0;
    std::string aspect = "9:16";
    double renderWidth = 1080;
    double renderHeight = 1920;
    Counts counts;
    std::vector<std::string> mediaPaths;
    bool enabled = true;
    std::optional<std::string> importedFrom;
    std::optional<std::chrono::sys_seconds> importedAt;

    std::optional<ClipStyle> clipStyle() const;
    std::string styleLabel() const;

    // Lenient: only a UUID "id" is required; every other key falls back.
    static Result<LikedExample> decode(std::string_view text);
    std::string encode() const; // pretty, keys sorted
    friend bool operator==(const LikedExample&, const LikedExample&) = default;
};

struct StoredExample {
    LikedExample example;
    std::filesystem::path folder;

    std::vector<std::string> missingMedia() const;
    std::optional<std::filesystem::path> posterURL() const;
    friend bool operator==(const StoredExample&, const StoredExample&) = default;
};

// What saving a liked example is made from: the finished edit and the
// project's settings, as the user typed name, reasons and tags.
struct LikedExampleSnapshot {
    std::string name;
    ClipStyle style = ClipStyle::general;
    std::string why;
    std::vector<std::string> tags;
    TimelineDocument document;
    EditRecipe recipe;
    std::optional<RedivMode> mode;
    std::optional<ClipVariant> variant;
    std::string brief;
    std::optional<std::string> sourceProjectID;
    std::optional<std::string> sourceProjectName;
    std::optional<std::filesystem::path> poster;
};

// The user's liked examples: one folder per example in one examples folder.
namespace LikedExamples {

inline constexpr std::string_view exampleName = "example.json";
inline constexpr std::string_view timelineName = "timeline.json";
inline constexpr std::string_view recipeName = "recipe.json";
inline constexpr std::string_view variantName = "variant.json";
inline constexpr std::string_view briefName = "brief.txt";
inline constexpr std::string_view posterName = "poster.jpg";
inline constexpr std::string_view projectMetaName = "project.json";

std::filesystem::path defaultDir(const std::filesystem::path& home, const EnvironmentMap& environment);
// A fresh decoder for the store's files, with an empty issue collector so
// the lenient timeline and recipe readers can note what they could not read.
JSONDecoder decoder();
// Every readable example of the folder, newest first (stable).
std::vector<StoredExample> loadAll(const std::filesystem::path& folder);
// Saves a new example under a fresh id: it is assembled in a ".partial-"
// folder and takes its name in one move, so a failed save leaves nothing.
Result<StoredExample> save(const LikedExampleSnapshot& snapshot, const std::filesystem::path& folder,
                           std::chrono::system_clock::time_point now);
// Opens the example as a new project of the kit's projects folder and
// answers that project's folder.
Result<std::filesystem::path> makeProject(const StoredExample& stored, const std::filesystem::path& kitRoot,
                                          const std::optional<std::string>& name,
                                          std::chrono::system_clock::time_point now);
// Rewrites the example.json of the folder named by the record's id.
Result<void> update(LikedExample record, const std::filesystem::path& folder);
// Into the app's own trash, or deleted outright without `useTrash`.
Result<void> remove(const StoredExample& stored, bool useTrash = true);
// The example's stored files; nothing (or empty text) when unreadable.
std::optional<TimelineDocument> timeline(const StoredExample& stored);
std::optional<EditRecipe> recipe(const StoredExample& stored);
std::optional<ClipVariant> variant(const StoredExample& stored);
std::string brief(const StoredExample& stored);
std::optional<RedivMode> mode(const StoredExample& stored);
std::vector<std::string> mediaPaths(const TimelineDocument& document);
// The file path a segment's or overlay's source names (a file URL's path,
// any other text as it is).
std::string mediaPath(const std::string& source);
std::vector<std::string> cleanTags(const std::vector<std::string>& tags);
std::vector<std::string> parseTags(std::string_view text);

} // namespace LikedExamples
} // namespace rediv
