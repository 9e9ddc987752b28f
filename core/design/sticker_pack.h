#pragma once

#include "platform/environment_map.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The still sticker pack that ships beside the program: transparent PNG
// pictures listed by "emoji/catalog.json" in a "Stickers" folder. Problems
// give fewer stickers, never an error.
namespace StickerPack {

struct Sticker {
    std::string slug; // the picture's file name without ".png"
    std::string name;
    std::string group;
    std::filesystem::path url; // the PNG file

    friend bool operator==(const Sticker&, const Sticker&) = default;
};

struct Group {
    std::string_view id;
    std::string_view label;
};
inline constexpr std::array<Group, 4> groups{{
    {"reaction", "รีแอ็กชัน"},
    {"food", "อาหาร"},
    {"commerce", "ขายของ"},
    {"point", "ชี้ / เน้น"},
}};

// The pack folder, worked out once per process.
const std::optional<std::filesystem::path>& directory();
// The first folder holding "emoji/catalog.json" of: a set REDIV_STICKERS_DIR,
// the app's resource "Stickers" folder, the source tree's one.
std::optional<std::filesystem::path> findDirectory(const EnvironmentMap& environment,
                                                   const std::filesystem::path& resourcesFolder,
                                                   const std::filesystem::path& sourceFolder);

// The pack's stickers in catalogue order: an entry stays when its group is
// one of `groups`, its slug names a file inside the pack and its picture
// exists. A catalogue that breaks the schema anywhere gives none.
std::vector<Sticker> load(const std::optional<std::filesystem::path>& folder);
// The stickers of `directory()`.
std::vector<Sticker> load();

} // namespace StickerPack
} // namespace rediv
