#include "layers/lane_packing.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace rediv::LanePacking {
namespace {

struct Span {
    double start;
    double end;
};

bool clashes(const std::vector<Span>& lane, double start, double end) {
    return std::any_of(lane.begin(), lane.end(), [&](const Span& span) {
        return end - tolerance > span.start && span.end - tolerance > start;
    });
}

// Lanes by number. Only lanes holding items are stored; `count` is how many
// lanes exist, the empty ones between included.
struct Lanes {
    std::map<std::int64_t, std::vector<Span>> filled;
    std::int64_t count = 0;

    void ensure(std::int64_t lane) { count = std::max(count, lane + 1); }

    // The first lane from 0 up that takes the item without a clash; an empty
    // lane always does.
    std::optional<std::int64_t> firstFree(double start, double end) const {
        std::int64_t candidate = 0;
        for (const auto& [number, spans] : filled) {
            if (number > candidate)
                break;
            if (!clashes(spans, start, end))
                return number;
            candidate = number + 1;
        }
        if (candidate < count)
            return candidate;
        return std::nullopt;
    }

    // The lane whose latest end is earliest; the lowest number wins a tie.
    std::int64_t earliestEnding() const {
        std::int64_t best = 0;
        double bestEnd = std::numeric_limits<double>::infinity();
        for (const auto& [number, spans] : filled) {
            double latest = -std::numeric_limits<double>::infinity();
            for (const Span& span : spans)
                latest = std::max(latest, span.end);
            if (latest < bestEnd) {
                best = number;
                bestEnd = latest;
            }
        }
        return best;
    }
};

} // namespace

Result pack(const std::vector<Item>& items, std::optional<std::int64_t> maxRows) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].start < items[b].start; });

    auto validPreference = [&](const Item& item) -> std::optional<std::int64_t> {
        if (!item.preferred || *item.preferred < 0)
            return std::nullopt;
        if (maxRows ? *item.preferred >= *maxRows : *item.preferred == std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
        return item.preferred;
    };

    Lanes lanes;
    std::vector<std::pair<std::size_t, std::int64_t>> placed; // item index, lane
    std::vector<std::size_t> deferred;
    for (std::size_t index : order) {
        const Item& item = items[index];
        std::optional<std::int64_t> lane = validPreference(item);
        if (!lane) {
            deferred.push_back(index);
            continue;
        }
        lanes.ensure(*lane);
        auto found = lanes.filled.find(*lane);
        if (found != lanes.filled.end() && clashes(found->second, item.start, item.end)) {
            deferred.push_back(index);
            continue;
        }
        lanes.filled[*lane].push_back({item.start, item.end});
        placed.emplace_back(index, *lane);
    }

    for (std::size_t index : deferred) {
        const Item& item = items[index];
        std::int64_t lane = 0;
        if (std::optional<std::int64_t> free = lanes.firstFree(item.start, item.end)) {
            lane = *free;
        } else if (!maxRows || lanes.count < *maxRows) {
            lane = lanes.count;
        } else if (lanes.count == 0) {
            lane = 0; // a limit of 0 or less: everything shares lane 0
        } else {
            lane = lanes.earliestEnding();
        }
        lanes.ensure(lane);
        lanes.filled[lane].push_back({item.start, item.end});
        placed.emplace_back(index, lane);
    }

    // Compaction: the lanes that hold items, renumbered from 0 in their order.
    std::map<std::int64_t, std::int64_t> renumbered;
    for (const auto& entry : lanes.filled)
        renumbered.emplace(entry.first, static_cast<std::int64_t>(renumbered.size()));
    Result result;
    result.count = static_cast<std::int64_t>(renumbered.size());
    for (const auto& [index, lane] : placed)
        result.rowOf[items[index].id] = renumbered.at(lane);
    return result;
}

} // namespace rediv::LanePacking
