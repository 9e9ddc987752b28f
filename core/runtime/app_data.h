#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The app's data files ("PromptText/cut-outputs.txt" …). They ship as a
// folder: "AppData" in the program's resource folder, or in a development
// build the source tree's kit/data.
namespace AppData {

// The entry's bytes, or none when the pack has no such entry. With an
// override variable given and set, the bytes come from the file it names
// (`fileVar`), or from the folder it names joined with the entry's last path
// component (`folderVar`). An entry path that is absolute or holds ".." is
// never looked up.
std::optional<std::string> lookup(std::string_view entry, std::optional<std::string_view> fileVar = std::nullopt,
                                  std::optional<std::string_view> folderVar = std::nullopt);

// The pack folder in use.
std::filesystem::path folder();
// Replaces the pack folder while set (tests).
void setOverrideFolder(std::optional<std::filesystem::path> folder);

} // namespace AppData
} // namespace rediv
