#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "project/project_date.h"

namespace rediv {

// The app's own trash of whole projects: "_trash" inside the projects folder,
// one entry folder "<name>.trashed-<seconds>" per project with the meta file
// "dizezov-trash.json". Entries stay restorable for 30 days and then go on to
// the system trash; nothing is ever deleted outright.
namespace ProjectTrash {

inline constexpr std::string_view folderName = "_trash";
inline constexpr std::string_view marker = ".trashed-";
inline constexpr std::string_view metaFileName = "dizezov-trash.json";
inline constexpr int days = 30;
inline constexpr std::int64_t keepSeconds = 2'592'000;

struct Meta {
    std::string originalPath;
    ProjectDate deletedAt{};
    std::optional<std::string> name;
    std::int64_t version = 1;

    friend bool operator==(const Meta&, const Meta&) = default;
};

struct Item {
    std::filesystem::path folder;
    Meta meta;
    std::int64_t clipCount = 0;
    std::optional<double> timelineDuration;
    std::optional<std::string> firstClip;

    std::string id() const { return folder.filename().string(); }
    std::string name() const;
    ProjectDate deletedAt() const { return meta.deletedAt; }
    // Whole days left before the purge, at least 0.
    std::int64_t daysLeft(ProjectDate now = projectNow()) const;

    friend bool operator==(const Item&, const Item&) = default;
};

// Takes an entry on to the system trash; may fail.
using DiscardAction = std::function<Result<void>(const std::filesystem::path&)>;
// Moves the item to the system trash (the freedesktop trash here).
DiscardAction finderTrash();

std::filesystem::path folder(const std::filesystem::path& projectsBase);
// Moves a project folder into the trash; gives the entry folder. The failure
// message is the user's text.
Result<std::filesystem::path> move(const std::filesystem::path& project, const std::filesystem::path& projectsBase,
                                   ProjectDate now = projectNow());
std::vector<Item> list(const std::filesystem::path& projectsBase);
// Moves an entry back, always into the projects folder (under the original
// folder name, or with "-2", "-3", … when that is taken); gives the new place.
Result<std::filesystem::path> restore(const Item& item, const std::filesystem::path& projectsBase);
bool discard(const Item& item, const std::filesystem::path& projectsBase, const DiscardAction& action = finderTrash());
int empty(const std::filesystem::path& projectsBase, const DiscardAction& action = finderTrash());
int purgeOld(const std::filesystem::path& projectsBase, ProjectDate now = projectNow(),
             const DiscardAction& action = finderTrash());

std::int64_t size(const std::vector<std::filesystem::path>& folders);
std::string sizeLabel(std::int64_t bytes);
std::string names(const std::vector<Item>& items);
bool isOwn(const std::filesystem::path& entry, const std::filesystem::path& trash);
std::optional<std::pair<std::string, ProjectDate>> parseName(std::string_view folderName);
std::filesystem::path freePath(const std::filesystem::path& parent, const std::string& name);

std::string restoredNotice(std::string_view name, std::string_view originalPath,
                           const std::filesystem::path& restoredTo);
std::string restoreFailedNotice(std::string_view reason);
extern const std::string_view discardFailedNotice;
std::string emptyShortNotice(int left);
std::string deleteTitle(std::string_view name);
std::string deleteMessage(std::vector<std::string> exported);
// Thai date and short time, Buddhist-era year.
std::string dateLabel(ProjectDate date);
std::string daysLeftLine(std::int64_t daysLeft);
bool daysLeftWarns(std::int64_t daysLeft);

// The meta file's JSON text, and reading it back (nothing for a bad file).
std::string metaText(const Meta& meta);
std::optional<Meta> decodeMeta(std::string_view bytes);

} // namespace ProjectTrash

} // namespace rediv
