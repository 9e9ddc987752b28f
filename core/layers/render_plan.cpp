#include "layers/render_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "layers/document_access.h"
#include "layers/layer_rows.h"

namespace rediv {
namespace {

// Items within this much of a covering span stay over it.
constexpr double kSlack = 0.02;
// Effects sort after overlays of the same start.
constexpr std::size_t kEffectOrder = 100000;

struct Entry {
    LayerItemRef ref;
    double start = 0;
    double end = 0;
    std::size_t order = 0;
};

struct Placed {
    std::size_t under = 0; // covered entries only
    std::size_t row = 0;
    double start = 0;
    std::size_t order = 0;
    LayerItemRef ref;
};

std::vector<const VideoEffect*> shownRowEffects(const TimelineDocument& doc) {
    std::vector<const VideoEffect*> shown;
    if (doc.effectsHidden)
        return shown;
    const std::set<UUID> hidden = hiddenRowIDs(doc);
    for (const VideoEffect& effect : doc.effects) {
        if (effect.cutAway || !VideoEffectKinds::paintsOver(effect.kind))
            continue;
        if (effect.trackID && hidden.contains(*effect.trackID))
            continue;
        shown.push_back(&effect);
    }
    return shown;
}

bool byRowThenStart(const Placed& a, const Placed& b) {
    if (a.row != b.row)
        return a.row > b.row;
    if (a.start != b.start)
        return a.start < b.start;
    return a.order < b.order;
}

} // namespace

std::size_t LayerRenderPlan::sandwichedCount() const {
    std::size_t count = 0;
    for (const Group& group : groups)
        count += group.items.size();
    return count;
}

LayerRenderPlan renderPlan(const TimelineDocument& doc) {
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    std::set<UUID> rowIDs;
    for (std::size_t row : rows)
        rowIDs.insert(doc.tracks[row].id);

    std::map<UUID, std::vector<Entry>> onRow;
    std::vector<Entry> offRow;
    auto add = [&](const std::optional<UUID>& trackID, Entry entry) {
        if (trackID && rowIDs.contains(*trackID))
            onRow[*trackID].push_back(entry);
        else
            offRow.push_back(entry);
    };
    std::size_t i = 0;
    for (const OverlayItem& overlay : visibleOverlays(doc))
        add(overlay.trackID, {LayerItemRef::overlay(overlay.id), overlay.start, itemEnd(overlay), i++});
    std::size_t e = 0;
    for (const VideoEffect* effect : shownRowEffects(doc))
        add(effect->trackID, {LayerItemRef::effect(effect->id), effect->start, itemEnd(*effect),
                              kEffectOrder + e++});

    bool videoMet = false;
    std::size_t under = 0;
    std::vector<TimeRange> covering;
    std::vector<Placed> plain;
    std::vector<Placed> covered;
    for (std::size_t row : rows) {
        const TimelineTrack& track = doc.tracks[row];
        if (track.isHidden)
            continue;
        std::vector<TimeRange> coveredHere;
        if (auto found = onRow.find(track.id); found != onRow.end()) {
            for (const Entry& entry : found->second) {
                const bool isCovered =
                    videoMet && std::any_of(covering.begin(), covering.end(), [&](const TimeRange& span) {
                        return span.lower < entry.end - kSlack && entry.start < span.upper - kSlack;
                    });
                if (isCovered) {
                    covered.push_back({under, row, entry.start, entry.order, entry.ref});
                    coveredHere.push_back({entry.start, entry.end});
                } else {
                    plain.push_back({0, row, entry.start, entry.order, entry.ref});
                }
            }
        }
        bool hasVideo = false;
        for (const TimelineSegment& segment : track.segments) {
            if (!isPlaying(segment))
                continue;
            covering.push_back({segment.timelineStart, segment.timelineStart + segment.duration});
            hasVideo = true;
        }
        if (hasVideo) {
            videoMet = true;
            under = row;
        }
        covering.insert(covering.end(), coveredHere.begin(), coveredHere.end());
    }

    LayerRenderPlan plan;
    std::stable_sort(plain.begin(), plain.end(), byRowThenStart);
    for (const Placed& entry : plain)
        plan.topBand.push_back(entry.ref);
    std::stable_sort(offRow.begin(), offRow.end(), [](const Entry& a, const Entry& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    });
    for (const Entry& entry : offRow)
        plan.topBand.push_back(entry.ref);

    std::map<std::size_t, std::vector<Placed>, std::greater<>> byUnder;
    for (const Placed& entry : covered)
        byUnder[entry.under].push_back(entry);
    for (auto& [row, entries] : byUnder) {
        std::stable_sort(entries.begin(), entries.end(), byRowThenStart);
        LayerRenderPlan::Group group{row, {}};
        for (const Placed& entry : entries)
            group.items.push_back(entry.ref);
        plan.groups.push_back(std::move(group));
    }
    return plan;
}

} // namespace rediv
