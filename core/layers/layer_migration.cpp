#include "layers/layer_migration.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>

#include "layers/document_access.h"
#include "layers/lane_packing.h"
#include "layers/layer_item.h"
#include "layers/layer_rows.h"
#include "layers/render_plan.h"
#include "layers/row_placement.h"
#include "layers/layer_log.h"
#include "base/graphemes.h"

namespace rediv {
namespace {

constexpr double kSlack = 0.02;
constexpr OverlayKind kKindOrder[] = {OverlayKind::caption, OverlayKind::text, OverlayKind::image};

// Lanes of one family: each lane lists indices into `overlays` or `effects`.
using Lanes = std::vector<std::vector<std::size_t>>;

struct Pair {
    std::size_t lower;
    std::size_t upper;
};

struct Box {
    double x, y, w, h;
};

// Stand-in ids for the packing, one per list position, so that repeated item
// ids in a damaged document cannot merge two items.
UUID positionID(std::size_t index) {
    UUID id;
    for (std::size_t b = 0; b < 8; ++b)
        id.bytes[15 - b] = static_cast<std::uint8_t>(index >> (8 * b));
    return id;
}

template <typename Item>
Lanes lanesOf(const std::vector<Item>& items, const std::vector<std::size_t>& members, bool withPreference) {
    std::vector<LanePacking::Item> packed;
    for (std::size_t i : members) {
        const Item& item = items[i];
        if (item.cutAway)
            continue;
        LanePacking::Item entry{positionID(i), item.start, item.start + item.duration, std::nullopt};
        if constexpr (requires { item.layer; }) {
            if (withPreference && item.layer)
                entry.preferred = static_cast<std::int64_t>(*item.layer);
        }
        packed.push_back(entry);
    }
    const LanePacking::Result result = LanePacking::pack(packed);
    Lanes lanes(packed.empty() ? 1 : static_cast<std::size_t>(std::max<std::int64_t>(result.count, 1)));
    for (std::size_t i : members) {
        if (items[i].cutAway)
            continue;
        auto found = result.rowOf.find(positionID(i));
        const std::size_t lane = found == result.rowOf.end() ? 0 : static_cast<std::size_t>(found->second);
        lanes[std::min(lane, lanes.size() - 1)].push_back(i);
    }
    for (std::size_t i : members) {
        if (items[i].cutAway)
            lanes[0].push_back(i);
    }
    return lanes;
}

Box approximateBox(const OverlayItem& overlay, double renderWidth, double renderHeight) {
    const double W = std::max(renderWidth, 1.0);
    const double H = std::max(renderHeight, 1.0);
    const bool words = overlay.kind != OverlayKind::image;
    if (words && overlay.titleStyle == TitleStyle::hookCard)
        return {0, 0, W, H};
    const double w = std::max(overlay.widthPct * W, 8.0);
    double h = w;
    if (words) {
        double L = overlay.fontSizePct * H * 1.35;
        double perLine = 0;
        if (L >= 4) {
            perLine = w / (0.55 * L);
        } else {
            perLine = w / 2.2;
            L = 4;
        }
        double rows = 0;
        std::size_t from = 0;
        const std::string& text = overlay.text;
        while (true) {
            const std::size_t cut = text.find('\n', from);
            const std::string_view line(text.data() + from, (cut == std::string::npos ? text.size() : cut) - from);
            const double n = static_cast<double>(Graphemes::count(line));
            rows += std::max(1.0, std::ceil(n / std::max(perLine, 1.0)));
            if (cut == std::string::npos)
                break;
            from = cut + 1;
        }
        h = std::max(L * rows, L);
    }
    return {overlay.centerX * W - w / 2, overlay.centerY * H - h / 2, w, h};
}

// Boxes that only touch along an edge do not intersect.
bool intersects(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

template <typename Item, typename Test>
std::vector<Pair> seenPairs(const std::vector<Item>& items, Test&& alsoTouching) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].cutAway)
            candidates.push_back(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].start < items[b].start; });
    std::vector<Pair> pairs;
    for (std::size_t ai = 0; ai < candidates.size(); ++ai) {
        const Item& a = items[candidates[ai]];
        const double aEnd = a.start + a.duration;
        for (std::size_t bi = ai + 1; bi < candidates.size(); ++bi) {
            const Item& b = items[candidates[bi]];
            if (b.start >= aEnd - kSlack)
                break;
            if (b.start + b.duration - kSlack > a.start && alsoTouching(candidates[ai], candidates[bi]))
                pairs.push_back({candidates[ai], candidates[bi]});
        }
    }
    return pairs;
}

std::vector<Pair> seenOverlapPairs(const TimelineDocument& doc) {
    std::vector<Box> boxes;
    for (const OverlayItem& overlay : doc.overlays)
        boxes.push_back(approximateBox(overlay, doc.renderSize.width, doc.renderSize.height));
    return seenPairs(doc.overlays, [&](std::size_t a, std::size_t b) { return intersects(boxes[a], boxes[b]); });
}

std::vector<Pair> seenEffectPairs(const TimelineDocument& doc) {
    return seenPairs(doc.effects, [](std::size_t, std::size_t) { return true; });
}

// For each i in turn, the i-th kind first, followed by every permutation of the rest.
std::vector<std::vector<OverlayKind>> permutations(const std::vector<OverlayKind>& kinds) {
    if (kinds.size() <= 1)
        return {kinds};
    std::vector<std::vector<OverlayKind>> result;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::vector<OverlayKind> rest = kinds;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::vector<OverlayKind>& tail : permutations(rest)) {
            tail.insert(tail.begin(), kinds[i]);
            result.push_back(std::move(tail));
        }
    }
    return result;
}

int countFlips(const std::vector<Pair>& pairs, const std::vector<std::size_t>& numberOf) {
    return static_cast<int>(std::count_if(pairs.begin(), pairs.end(), [&](const Pair& pair) {
        return numberOf[pair.lower] < numberOf[pair.upper];
    }));
}

struct Candidate {
    int flips = 0;
    std::vector<OverlayKind> order;
    std::set<OverlayKind> flipped;
};

Candidate chooseOrder(const TimelineDocument& doc, const std::map<OverlayKind, Lanes>& lanes) {
    std::vector<OverlayKind> present;
    for (OverlayKind kind : kKindOrder) {
        if (lanes.contains(kind))
            present.push_back(kind);
    }
    const std::vector<Pair> pairs = seenOverlapPairs(doc);
    std::optional<Candidate> best;
    for (const std::vector<OverlayKind>& order : permutations(present)) {
        for (unsigned mask = 0; mask < (1u << present.size()); ++mask) {
            std::set<OverlayKind> flipped;
            bool usable = true;
            for (std::size_t j = 0; j < present.size(); ++j) {
                if (!(mask & (1u << j)))
                    continue;
                if (lanes.at(present[j]).size() < 2)
                    usable = false;
                flipped.insert(present[j]);
            }
            if (!usable)
                continue;
            std::vector<std::size_t> numberOf(doc.overlays.size(), 0);
            std::size_t next = 0;
            for (OverlayKind kind : order) {
                Lanes kindLanes = lanes.at(kind);
                if (flipped.contains(kind))
                    std::reverse(kindLanes.begin(), kindLanes.end());
                for (const std::vector<std::size_t>& lane : kindLanes) {
                    for (std::size_t member : lane)
                        numberOf[member] = next;
                    ++next;
                }
            }
            const int flips = countFlips(pairs, numberOf);
            if (!best || flips < best->flips)
                best = Candidate{flips, order, flipped};
        }
    }
    return best ? *best : Candidate{};
}

// Whether the effect lanes go in reverse, and the flips of the orientation taken.
std::pair<bool, int> fxFlips(const TimelineDocument& doc, const Lanes& lanes) {
    if (lanes.size() < 2)
        return {false, 0};
    const std::vector<Pair> pairs = seenEffectPairs(doc);
    std::vector<std::size_t> forward(doc.effects.size(), 0);
    std::vector<std::size_t> reversed(doc.effects.size(), 0);
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        for (std::size_t member : lanes[lane]) {
            forward[member] = lane;
            reversed[member] = lanes.size() - 1 - lane;
        }
    }
    const int straight = countFlips(pairs, forward);
    const int flipped = countFlips(pairs, reversed);
    return flipped < straight ? std::pair{true, flipped} : std::pair{false, straight};
}

// The row id of a lane: its first member's id with four bytes changed, so the
// same document always gets the same rows.
UUID derivedRowID(const UUID& member) {
    UUID id = member;
    id.bytes[0] ^= 0x4C;
    id.bytes[5] ^= 0x61;
    id.bytes[10] ^= 0x79;
    id.bytes[15] ^= 0x72;
    return id;
}

std::string laneName(LayerItemSort sort, std::size_t place) {
    std::string name(rowName(sort));
    if (place > 0)
        name += " " + std::to_string(place + 1);
    return name;
}

// The id, moved on deterministically while `taken` holds for it. Each step
// tries a new id, so the walk ends once the ids in use are passed.
template <typename Taken> UUID steppedPast(UUID id, Taken&& taken) {
    for (std::uint32_t step = 0; taken(id) && step < 0x10000; ++step) {
        if (++id.bytes[14] == 0)
            ++id.bytes[13];
    }
    return id;
}

struct RowBuilder {
    TimelineDocument& doc;
    std::vector<TimelineTrack> newRows;
    std::set<UUID> usedIDs;

    // The derived id, moved on deterministically while a track that holds
    // segments, or a row already made by this migration, carries it: neither
    // is ever taken over. Each step tries a new id, so the walk ends within
    // one step per track and new row.
    UUID freeID(UUID id) const {
        auto taken = [&](const UUID& candidate) {
            const bool heldBySegments = std::any_of(doc.tracks.begin(), doc.tracks.end(), [&](const TimelineTrack& t) {
                return t.id == candidate && !t.segments.empty();
            });
            return heldBySegments || usedIDs.contains(candidate);
        };
        return steppedPast(id, taken);
    }

    // An existing empty layer row with this id becomes the row; otherwise a new
    // row is made.
    void addRow(const UUID& id, std::string name, bool hidden) {
        usedIDs.insert(id);
        for (TimelineTrack& track : doc.tracks) {
            if (track.id == id && isLayerRow(track) && track.segments.empty()) {
                track.isItemRow = true;
                track.isHidden = track.isHidden || hidden;
                return;
            }
        }
        TimelineTrack row = newLayerRow(std::move(name), true, id);
        row.isHidden = hidden;
        newRows.push_back(std::move(row));
    }
};

} // namespace

bool needsLayerMigration(const TimelineDocument& doc) {
    if (doc.overlays.empty() && doc.effects.empty())
        return false;
    std::set<UUID> rowIDs;
    for (std::size_t row : layerRowIndices(doc))
        rowIDs.insert(doc.tracks[row].id);
    auto onRow = [&](const auto& item) { return item.trackID && rowIDs.contains(*item.trackID); };
    return std::none_of(doc.overlays.begin(), doc.overlays.end(), onRow) &&
           std::none_of(doc.effects.begin(), doc.effects.end(), onRow);
}

std::optional<LayerMigrationReport> migrateToLayerRows(TimelineDocument& doc) {
    if (!needsLayerMigration(doc))
        return std::nullopt;

    std::map<OverlayKind, Lanes> overlayLanes;
    for (OverlayKind kind : kKindOrder) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < doc.overlays.size(); ++i) {
            if (doc.overlays[i].kind == kind)
                members.push_back(i);
        }
        if (!members.empty())
            overlayLanes[kind] = lanesOf(doc.overlays, members, true);
    }
    std::vector<std::size_t> effectMembers(doc.effects.size());
    std::iota(effectMembers.begin(), effectMembers.end(), std::size_t{0});
    const Lanes effectLanes = doc.effects.empty() ? Lanes{} : lanesOf(doc.effects, effectMembers, false);

    const Candidate winner = chooseOrder(doc, overlayLanes);
    const auto [effectsReversed, effectFlips] = fxFlips(doc, effectLanes);

    RowBuilder builder{doc, {}, {}};
    std::optional<UUID> captionRow;
    std::size_t captionMembers = 0;
    for (OverlayKind kind : winner.order) {
        Lanes lanes = overlayLanes.at(kind);
        if (winner.flipped.contains(kind))
            std::reverse(lanes.begin(), lanes.end());
        const bool hidden = std::find(doc.hiddenOverlayKinds.begin(), doc.hiddenOverlayKinds.end(), kind) !=
                            doc.hiddenOverlayKinds.end();
        for (std::size_t place = 0; place < lanes.size(); ++place) {
            const std::vector<std::size_t>& lane = lanes[place];
            const UUID id = builder.freeID(derivedRowID(doc.overlays[lane.front()].id));
            for (std::size_t member : lane) {
                doc.overlays[member].trackID = id;
                doc.overlays[member].layer.reset();
            }
            if (kind == OverlayKind::caption && lane.size() > captionMembers) {
                captionRow = id;
                captionMembers = lane.size();
            }
            builder.addRow(id, laneName(layerItemSort(kind), place), hidden);
        }
    }
    Lanes lanes = effectLanes;
    if (effectsReversed)
        std::reverse(lanes.begin(), lanes.end());
    for (std::size_t place = 0; place < lanes.size(); ++place) {
        const UUID id = builder.freeID(derivedRowID(doc.effects[lanes[place].front()].id));
        for (std::size_t member : lanes[place])
            doc.effects[member].trackID = id;
        builder.addRow(id, laneName(LayerItemSort::effect, place), doc.effectsHidden);
    }

    const std::vector<std::size_t> rows = layerRowIndices(doc);
    std::size_t at = rows.empty() ? doc.primaryIndex().value_or(0) : rows.front();
    at = std::min(at, doc.tracks.size());
    const int created = static_cast<int>(builder.newRows.size());
    doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(at),
                      std::make_move_iterator(builder.newRows.begin()),
                      std::make_move_iterator(builder.newRows.end()));
    doc.captionRowID = captionRow;
    // Rows the overlap fix adds are derived too, never taking an id in use.
    resolveRowOverlaps(doc, [&](const RowItem& first) {
        const UUID id = steppedPast(derivedRowID(first.ref.id), [&](const UUID& candidate) {
            return builder.usedIDs.contains(candidate) ||
                   std::any_of(doc.tracks.begin(), doc.tracks.end(),
                               [&](const TimelineTrack& t) { return t.id == candidate; });
        });
        builder.usedIDs.insert(id);
        return id;
    });

    LayerMigrationReport report;
    report.rowsCreated = created;
    report.flippedPairs = winner.flips + effectFlips;
    report.order = winner.order;
    report.sandwiched = renderPlan(doc).sandwichedCount();
    return report;
}

void settleLayersAfterDecode(TimelineDocument& doc) {
    if (std::optional<LayerMigrationReport> report = migrateToLayerRows(doc)) {
        std::string detail = "order (top→bottom): ";
        for (std::size_t i = 0; i < report->order.size(); ++i) {
            if (i > 0)
                detail += ", ";
            detail += rawValue(report->order[i]);
        }
        logLayers("จัดเป็นแถวเลเยอร์: " + std::to_string(report->rowsCreated) + " แถวใหม่ · ลำดับทับกลับด้าน " +
                              std::to_string(report->flippedPairs) + " คู่ · ถูกทับ " +
                              std::to_string(report->sandwiched),
                          detail);
    }
    assignUnplacedItems(doc);
}

void TimelineDocument::settleLayersAfterDecode() { rediv::settleLayersAfterDecode(*this); }

} // namespace rediv
