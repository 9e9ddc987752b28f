#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "design/motion_sticker.h"

namespace rediv {

// The nine group tables of the built-in catalogue, in catalogue order; each
// call builds its table anew (the catalogue keeps the one copy).
namespace MotionStickerTables {

// Short names for the table files.
using namespace StickerArt;
using M = MotionSticker::Move;
using F = MotionSticker::FX;
using S = MotionSticker::Spot;
using Z = MotionSticker::Season;

std::vector<MotionSticker> thai();
std::vector<MotionSticker> sell();
std::vector<MotionSticker> create();
std::vector<MotionSticker> retro();
std::vector<MotionSticker> xmas();
std::vector<MotionSticker> pets();
std::vector<MotionSticker> things();
std::vector<MotionSticker> festivals();
std::vector<MotionSticker> words();

// One entry of a group, its fields in the order the tables list them.
struct Entry {
    std::string_view slug;
    std::string_view name;
    MotionSticker::Art art;
    MotionSticker::Move move = MotionSticker::Move::none;
    std::vector<MotionSticker::FX> fx;
    double loop = 1.6;
    MotionSticker::Spot spot = MotionSticker::Spot::center;
    std::optional<MotionSticker::Season> season;
    std::string_view when;
};
// The group's stickers, with the capacity of the exact count.
std::vector<MotionSticker> table(std::string_view group, std::vector<Entry> entries);

} // namespace MotionStickerTables
} // namespace rediv
