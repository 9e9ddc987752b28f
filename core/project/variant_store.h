#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "project/clip_variant.h"
#include "project/project_date.h"
#include "project/rediv_project_file.h"
#include "recipes/edit_recipe.h"
#include "recipes/variant_enrich.h"

namespace rediv {

// Sub-clip variants kept inside project.json, and which timeline is open: the
// main edit or one variant's own timeline. Every change runs inside `mutate`,
// one locked read-change-save that refuses a file it could not read
// completely and writes only when something changed; the other operations
// are pure edits of the record in memory, meant for mutate's body.
namespace VariantStore {

struct Refusal {
    std::string message;
    std::optional<std::string> title;
    std::optional<std::string> detail;

    static Refusal of(std::string message) { return {std::move(message), std::nullopt, std::nullopt}; }
    static Refusal titled(std::string title, std::string detail) {
        return {title + " — " + detail, std::move(title), std::move(detail)};
    }
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

template <typename T> using Refused = std::variant<T, Refusal>;
using Done = Refused<std::monostate>;

struct Applied {
    std::int64_t built = 0, kept = 0, dropped = 0;
    bool leftOpen = false;
    friend bool operator==(const Applied&, const Applied&) = default;
};

// One source range resolved to a clip file.
using ResolvedPick = VariantEnrich::Pick;

using RawTimeline = std::function<std::optional<TimelineDocument>()>;
using FileExists = std::function<bool(const std::filesystem::path&)>;

Refusal failOpen();

// The locked read-change-save. The body's refusal, or any failure to lock,
// read or save, comes back as a refusal; nothing is written then.
std::optional<Refusal> mutateRecord(const std::filesystem::path& dir, const std::string& owner, ProjectDate now,
                                    const std::function<std::optional<Refusal>(RedivProjectFile&)>& body);

template <typename T>
Refused<T> mutate(const std::filesystem::path& dir, const std::string& owner, ProjectDate now,
                  const std::function<Refused<T>(RedivProjectFile&)>& body) {
    std::optional<T> value;
    std::optional<Refusal> refusal = mutateRecord(dir, owner, now, [&](RedivProjectFile& file) -> std::optional<Refusal> {
        Refused<T> out = body(file);
        if (std::holds_alternative<Refusal>(out))
            return std::get<Refusal>(out);
        value = std::move(std::get<T>(out));
        return std::nullopt;
    });
    if (refusal)
        return *refusal;
    return std::move(*value);
}

std::optional<Refusal> write(const TimelineDocument& document, RedivProjectFile& file,
                             const std::optional<UUID>& variantID);
std::optional<std::size_t> openIndex(const RedivProjectFile& file);
std::optional<TimelineDocument> mainDocument(const RedivProjectFile& file);
bool canWrite(const RedivProjectFile& file);
Refused<std::size_t> index(const UUID& id, const RedivProjectFile& file);
Refused<std::string> open(const UUID& id, RedivProjectFile& file, const std::filesystem::path& dir,
                          ProjectDate now = projectNow());
void openMain(RedivProjectFile& file, const RawTimeline& raw = {});
std::optional<Refusal> reset(const UUID& id, RedivProjectFile& file, const std::filesystem::path& dir,
                             ProjectDate now = projectNow(), const RawTimeline& raw = {});
std::optional<Refusal> remove(const UUID& id, RedivProjectFile& file, const RawTimeline& raw = {});
std::optional<Refusal> markExported(const UUID& id, const std::string& path, RedivProjectFile& file);
Applied apply(const std::vector<VariantWire>& proposals, bool keepEdited, RedivProjectFile& file,
              const std::filesystem::path& dir, ProjectDate now = projectNow(), const RawTimeline& raw = {});
void backupTimeline(const TimelineDocument& timeline, const std::filesystem::path& dir, ProjectDate now);

// Building a variant's timeline.
std::optional<std::filesystem::path> clipURL(const std::string& name, const RedivProjectFile& file,
                                             const FileExists& exists = {});
std::vector<ResolvedPick> resolvedPicks(const ClipVariant& variant, const RedivProjectFile& file);
std::optional<std::pair<TimelineDocument, VariantEnrich::Report>> build(const ClipVariant& variant,
                                                                      const RedivProjectFile& file,
                                                                      const std::optional<TimelineDocument>& main,
                                                                      const FileExists& exists = {});
std::optional<VariantEnrich::Report> freeze(ClipVariant& variant, const RedivProjectFile& file,
                                         const std::optional<TimelineDocument>& main,
                                         const std::filesystem::path& dir, ProjectDate now = projectNow());
std::vector<OverlayItem> captionItems(const TimelineDocument& document, const std::filesystem::path& dir,
                                      const EditRecipe& recipe);
std::map<std::string, std::filesystem::path> clipsNeedingWords(const TimelineDocument& document,
                                                               const std::filesystem::path& dir);
Refused<std::int64_t> finishCaptions(const UUID& id, RedivProjectFile& file, const std::filesystem::path& dir);

// The variant state as one object for tools.
JSONValue json(const RedivProjectFile& file);

} // namespace VariantStore

} // namespace rediv
