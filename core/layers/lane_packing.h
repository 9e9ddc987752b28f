#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/uuid.h"

namespace rediv {

// Packs timed items into lanes so that no two items of a lane overlap in time,
// filling the lowest lanes first and honouring a preferred lane where it can.
namespace LanePacking {

// Items that only touch, or overlap by this much or less, may share a lane.
inline constexpr double tolerance = 0.02;

struct Item {
    UUID id;
    double start = 0;
    double end = 0;
    // Counted from 0. A negative lane, or (without a limit) the largest integer,
    // counts as no preference.
    std::optional<std::int64_t> preferred;
};

struct Result {
    std::map<UUID, std::int64_t> rowOf;
    // The number of lanes, none of them empty.
    std::int64_t count = 1;

    friend bool operator==(const Result&, const Result&) = default;
};

// Every item gets exactly one lane. Lanes are kept sparse while packing, so a
// huge preferred lane costs nothing: only lanes that receive items exist.
Result pack(const std::vector<Item>& items, std::optional<std::int64_t> maxRows = std::nullopt);

} // namespace LanePacking
} // namespace rediv
