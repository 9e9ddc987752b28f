#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/kit_pack.h"

namespace rediv {

// The one door to the core's read-only data files ("PromptText/cut-outputs.txt",
// "CutStyles/names-th.json" …): a replacement file or folder named by an
// environment variable wins when it can be read, else the entry of the data
// pack "AppData.mvpack" (opened once per process), else the data folder
// ("AppData" in the program's resource folder, or the source tree's kit/data
// in a development build).
namespace AppData {

inline constexpr std::string_view packName = "AppData.mvpack";

// The entry's bytes, or nothing ("missing"). Never fails. With `envFile` set
// to a readable file its bytes are the answer; with `envDir` set, the file of
// that folder named by the entry's last path component. An entry path that is
// absolute or holds ".." is never looked up.
std::optional<std::string> lookup(std::string_view name, std::optional<std::string_view> envFile = std::nullopt,
                                  std::optional<std::string_view> envDir = std::nullopt);
// The shared reader of the data pack; the first call opens it, and a pack
// that is absent or unreadable stays so for the life of the process.
std::shared_ptr<const KitPack::Reader> packReader();

// The data folder in use.
std::filesystem::path folder();
// While set, entries come from this folder only, before the pack (tests).
void setOverrideFolder(std::optional<std::filesystem::path> folder);

} // namespace AppData
} // namespace rediv
