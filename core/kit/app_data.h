#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/kit_pack.h"

namespace rediv {

// The one door to the core's read-only data files: a replacement file or
// folder named by an environment variable wins when it can be read, else the
// entry of the data pack "AppData.mvpack" (opened once per process).
namespace AppData {

inline constexpr std::string_view packName = "AppData.mvpack";

// The entry's bytes, or nothing ("missing"). Never fails.
std::optional<std::string> lookup(std::string_view name, std::optional<std::string_view> envFile = std::nullopt,
                                  std::optional<std::string_view> envDir = std::nullopt);
// The shared reader of the data pack; the first call opens it, and a pack
// that is absent or unreadable stays so for the life of the process.
std::shared_ptr<const KitPack::Reader> packReader();

} // namespace AppData
} // namespace rediv
