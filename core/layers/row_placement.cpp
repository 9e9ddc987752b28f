#include "layers/row_placement.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "layers/document_access.h"
#include "layers/layer_rows.h"

namespace rediv {


namespace {

using Index = std::ptrdiff_t;

bool clashSpan(double s, double h, const RowItem& item) {
    return h - rowClashSlack > item.start && item.end - rowClashSlack > s;
}

std::vector<RowItem> itemsExcept(const TimelineDocument& doc, std::size_t row, const std::set<LayerItemRef>& except) {
    std::vector<RowItem> items = rowItems(doc, row);
    std::erase_if(items, [&](const RowItem& item) { return except.contains(item.ref); });
    return items;
}

bool anyClash(const std::vector<RowItem>& items, double s, double h) {
    return std::any_of(items.begin(), items.end(), [&](const RowItem& item) { return clashSpan(s, h, item); });
}

RowChoice placeCaption(const TimelineDocument& doc, double s, double h, const std::set<LayerItemRef>& except) {
    std::optional<TrackSpan> block = captionBlock(doc);
    if (!block)
        return RowChoice::insertAt(0);
    for (std::size_t row = block->lower; row <= block->upper; ++row) {
        if (!doc.tracks[row].isLocked && !anyClash(itemsExcept(doc, row, except), s, h))
            return RowChoice::existing(static_cast<Index>(row));
    }
    return RowChoice::insertAt(static_cast<Index>(block->upper) + 1);
}

RowChoice placeWords(const TimelineDocument& doc, LayerItemSort sort, double s, double h,
                     const std::set<LayerItemRef>& except) {
    const Index main = static_cast<Index>(mainOrEnd(doc));
    std::optional<TrackSpan> block = captionBlock(doc);
    const Index first = block ? static_cast<Index>(block->upper) + 1 : 0;
    if (main <= first)
        return RowChoice::insertAt(first);

    Index stop = main;
    std::optional<Index> candidate;
    std::optional<Index> lastText;
    for (Index row = first; row < main; ++row) {
        const TimelineTrack& track = doc.tracks[static_cast<std::size_t>(row)];
        if (!isLayerRow(track))
            continue;
        const std::vector<RowItem> items = itemsExcept(doc, static_cast<std::size_t>(row), except);
        const bool covered = std::any_of(items.begin(), items.end(),
                                         [&](const RowItem& item) { return item.covers && clashSpan(s, h, item); });
        if (covered) {
            stop = row;
            break;
        }
        const std::set<LayerItemSort> sorts = sortsOnRow(doc, static_cast<std::size_t>(row));
        if (track.isItemRow && sorts.contains(sort)) {
            if (!track.isLocked && !anyClash(items, s, h))
                return RowChoice::existing(row);
            candidate = row;
        }
        if (sorts.contains(LayerItemSort::text))
            lastText = row;
    }
    Index base = first;
    if (candidate)
        base = *candidate + 1;
    else if (sort == LayerItemSort::image && lastText)
        base = *lastText + 1;
    return RowChoice::insertAt(std::min(stop, base));
}

RowChoice placeVideoOrEffect(const TimelineDocument& doc, LayerItemSort sort, double s, double h,
                             const std::set<LayerItemRef>& except) {
    const Index main = static_cast<Index>(mainOrEnd(doc));
    std::optional<TrackSpan> block = captionBlock(doc);
    Index floor = block ? static_cast<Index>(block->upper) : -1;
    if (floor >= main - 1)
        return RowChoice::insertAt(std::max(main, floor + 1));

    std::optional<Index> candidate;
    std::optional<Index> lastVideo;
    for (Index row = main - 1; row > floor; --row) {
        const TimelineTrack& track = doc.tracks[static_cast<std::size_t>(row)];
        if (!isLayerRow(track))
            continue;
        const std::vector<RowItem> items = itemsExcept(doc, static_cast<std::size_t>(row), except);
        const bool underWords = std::any_of(items.begin(), items.end(), [&](const RowItem& item) {
            return isWords(item.sort) && clashSpan(s, h, item);
        });
        if (underWords) {
            floor = row;
            break;
        }
        const std::set<LayerItemSort> sorts = sortsOnRow(doc, static_cast<std::size_t>(row));
        const bool suitable = sort == LayerItemSort::video
                                  ? !track.isItemRow && sorts.contains(LayerItemSort::video)
                                  : track.isItemRow && sorts.contains(LayerItemSort::effect);
        if (suitable) {
            bool fits = false;
            if (sort == LayerItemSort::video) {
                std::vector<TimeRange> spans;
                for (const RowItem& item : items)
                    spans.push_back({item.start, std::max(item.start, item.end)});
                fits = IntervalCollision::fits(s, h - s, spans);
            } else {
                fits = !anyClash(items, s, h);
            }
            if (!track.isLocked && fits)
                return RowChoice::existing(row);
            candidate = row;
        }
        if (sorts.contains(LayerItemSort::video))
            lastVideo = row;
    }
    Index base = main;
    if (candidate)
        base = *candidate;
    else if (sort == LayerItemSort::effect && lastVideo)
        base = *lastVideo;
    return RowChoice::insertAt(std::max(base, floor + 1));
}

std::size_t videoRowCount(const TimelineDocument& doc) {
    return static_cast<std::size_t>(std::count_if(doc.tracks.begin(), doc.tracks.end(), [](const TimelineTrack& t) {
        return isLayerRow(t) && !t.isItemRow;
    }));
}

} // namespace

RowChoice placeNew(const TimelineDocument& doc, LayerItemSort sort, double start, double end,
                   const std::set<LayerItemRef>& except) {
    const double h = std::max(start, end);
    switch (sort) {
    case LayerItemSort::caption:
        return placeCaption(doc, start, h, except);
    case LayerItemSort::text:
    case LayerItemSort::image:
        return placeWords(doc, sort, start, h, except);
    case LayerItemSort::video:
    case LayerItemSort::effect:
        return placeVideoOrEffect(doc, sort, start, h, except);
    }
    return RowChoice::insertAt(0);
}

std::size_t takeRow(TimelineDocument& doc, const RowChoice& choice, LayerItemSort sort,
                    const TimelineTrack* shapedLike) {
    if (choice.kind == RowChoice::Kind::existing)
        return static_cast<std::size_t>(choice.index);

    const bool video = sort == LayerItemSort::video;
    std::string name(rowName(sort));
    TimelineTrack row = newLayerRow(name, !video);
    if (video) {
        const std::size_t existing = videoRowCount(doc);
        if (existing > 0)
            row.name = name + " " + std::to_string(existing + 1);
        const TimelineTrack* like = shapedLike;
        if (like == nullptr) {
            for (const TimelineTrack& track : doc.tracks) {
                if (isLayerRow(track) && !track.isItemRow)
                    like = &track;
            }
        }
        if (like != nullptr) {
            row.isMuted = like->isMuted;
            row.includesSourceAudio = like->includesSourceAudio;
            row.volume = like->volume;
            row.duckedByVoice = like->duckedByVoice;
        }
    }
    const std::size_t at = static_cast<std::size_t>(
        std::clamp<Index>(choice.index, 0, static_cast<Index>(doc.tracks.size())));
    const UUID id = row.id;
    doc.tracks.insert(doc.tracks.begin() + static_cast<Index>(at), std::move(row));
    if (sort == LayerItemSort::caption && !rowIndex(doc, doc.captionRowID))
        doc.captionRowID = id;
    return at;
}

void placeOverlayOnRow(TimelineDocument& doc, std::size_t overlayIndex) {
    if (overlayIndex >= doc.overlays.size())
        return;
    const OverlayItem& overlay = doc.overlays[overlayIndex];
    const LayerItemSort sort = layerItemSort(overlay.kind);
    const RowChoice choice = placeNew(doc, sort, overlay.start, itemEnd(overlay), {LayerItemRef::overlay(overlay.id)});
    const std::size_t row = takeRow(doc, choice, sort);
    doc.overlays[overlayIndex].trackID = doc.tracks[row].id;
}

void placeEffectOnRow(TimelineDocument& doc, std::size_t effectIndex) {
    if (effectIndex >= doc.effects.size())
        return;
    const VideoEffect& effect = doc.effects[effectIndex];
    const RowChoice choice =
        placeNew(doc, LayerItemSort::effect, effect.start, itemEnd(effect), {LayerItemRef::effect(effect.id)});
    const std::size_t row = takeRow(doc, choice, LayerItemSort::effect);
    doc.effects[effectIndex].trackID = doc.tracks[row].id;
}

namespace {

template <typename Item> std::vector<std::size_t> unplaced(std::vector<Item>& items, const std::set<UUID>& rowIDs) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].trackID || !rowIDs.contains(*items[i].trackID))
            indices.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].start < items[b].start; });
    for (std::size_t i : indices)
        items[i].trackID.reset();
    return indices;
}

} // namespace

int assignUnplacedItems(TimelineDocument& doc) {
    std::set<UUID> rowIDs;
    for (std::size_t row : layerRowIndices(doc))
        rowIDs.insert(doc.tracks[row].id);
    if (doc.captionRowID && !rowIDs.contains(*doc.captionRowID))
        doc.captionRowID.reset();

    const std::vector<std::size_t> overlays = unplaced(doc.overlays, rowIDs);
    const std::vector<std::size_t> effects = unplaced(doc.effects, rowIDs);
    for (std::size_t i : overlays)
        placeOverlayOnRow(doc, i);
    for (std::size_t i : effects)
        placeEffectOnRow(doc, i);
    resolveRowOverlaps(doc);
    dropEmptyItemRows(doc);
    return static_cast<int>(overlays.size() + effects.size());
}

std::vector<RowItem> clashesOnRow(const TimelineDocument& doc, std::size_t row) {
    std::vector<RowItem> videos;
    std::vector<RowItem> others;
    for (RowItem& item : rowItems(doc, row))
        (item.sort == LayerItemSort::video ? videos : others).push_back(std::move(item));
    std::stable_sort(others.begin(), others.end(),
                     [](const RowItem& a, const RowItem& b) { return a.start < b.start; });

    std::vector<RowItem> moving;
    double lastEnd = -std::numeric_limits<double>::infinity();
    for (const RowItem& item : others) {
        const bool onVideo = std::any_of(videos.begin(), videos.end(),
                                         [&](const RowItem& video) { return clashSpan(item.start, item.end, video); });
        if (onVideo || lastEnd - rowClashSlack > item.start) {
            moving.push_back(item);
            continue;
        }
        lastEnd = std::max(lastEnd, item.end);
    }
    return moving;
}

namespace {

// Moves the item that `item` stands for from row `from` to row `to`. Ids are
// not trusted to be unique (a hand-edited file may repeat one): the item is
// looked for on `from` at the same start, and only an item still on `from` is
// ever moved, so every pass takes one item off the row.
template <typename Item>
void moveItemOffRow(std::vector<Item>& items, const RowItem& item, const UUID& from, const UUID& to) {
    auto onRow = [&](const Item& candidate) {
        return candidate.id == item.ref.id && candidate.trackID == from && !candidate.cutAway;
    };
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const Item& candidate) { return onRow(candidate) && candidate.start == item.start; });
    if (found == items.end())
        found = std::find_if(items.begin(), items.end(), onRow);
    if (found != items.end())
        found->trackID = to;
}

} // namespace

int resolveRowOverlaps(TimelineDocument& doc) {
    int moved = 0;
    std::size_t c = 0;
    while (c < doc.tracks.size()) {
        if (!isLayerRow(doc.tracks[c])) {
            ++c;
            continue;
        }
        const std::vector<RowItem> moving = clashesOnRow(doc, c);
        if (moving.empty()) {
            ++c;
            continue;
        }
        TimelineTrack row = newLayerRow(std::string(rowName(moving.front().sort)), true);
        row.isHidden = doc.tracks[c].isHidden;
        row.isLocked = doc.tracks[c].isLocked;
        const UUID id = row.id;
        const UUID from = doc.tracks[c].id;
        std::optional<TrackSpan> block = captionBlock(doc);
        const std::size_t at = block && block->contains(c) ? c + 1 : c;
        doc.tracks.insert(doc.tracks.begin() + static_cast<Index>(at), std::move(row));
        for (const RowItem& item : moving) {
            if (item.ref.isOverlay())
                moveItemOffRow(doc.overlays, item, from, id);
            else if (item.ref.isEffect())
                moveItemOffRow(doc.effects, item, from, id);
        }
        moved += static_cast<int>(moving.size());
        c = at;
    }
    return moved;
}

void dropEmptyItemRows(TimelineDocument& doc) {
    const std::set<UUID> holding = rowsHoldingItems(doc);
    std::erase_if(doc.tracks, [&](const TimelineTrack& track) {
        return isLayerRow(track) && track.isItemRow && track.holdsNoSegments() && !holding.contains(track.id) &&
               doc.captionRowID != track.id;
    });
}

namespace {

void hideRowsHoldingOnly(TimelineDocument& doc, LayerItemSort sort, bool hidden) {
    for (std::size_t row : layerRowIndices(doc)) {
        if (doc.tracks[row].isItemRow && sortsOnRow(doc, row) == std::set{sort})
            doc.tracks[row].isHidden = hidden;
    }
}

} // namespace

void setOverlayKindHidden(TimelineDocument& doc, OverlayKind kind, bool hidden) {
    std::erase(doc.hiddenOverlayKinds, kind);
    if (hidden)
        doc.hiddenOverlayKinds.push_back(kind);
    hideRowsHoldingOnly(doc, layerItemSort(kind), hidden);
}

void setEffectsHidden(TimelineDocument& doc, bool hidden) {
    doc.effectsHidden = hidden;
    hideRowsHoldingOnly(doc, LayerItemSort::effect, hidden);
}

std::optional<std::string> moveLayerRow(TimelineDocument& doc, const UUID& trackID, bool up) {
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    auto found = std::find_if(rows.begin(), rows.end(), [&](std::size_t i) { return doc.tracks[i].id == trackID; });
    if (found == rows.end())
        return std::nullopt;
    const Index p = found - rows.begin();
    const Index target = up ? p - 1 : p + 1;
    if (target < 0 || target >= static_cast<Index>(rows.size()))
        return std::nullopt;
    std::swap(doc.tracks[rows[static_cast<std::size_t>(p)]], doc.tracks[rows[static_cast<std::size_t>(target)]]);
    return up ? "ย้ายเลเยอร์ขึ้น" : "ย้ายเลเยอร์ลง";
}

} // namespace rediv
