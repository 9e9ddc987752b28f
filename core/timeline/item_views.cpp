#include "timeline/item_views.h"

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// FIXME: reads the stored JSON until the overlay-item and effect records arrive.
std::optional<ItemView> viewOf(const JSONValue& json) {
    const JSONValue* id = json.find("id");
    if (id == nullptr || !id->isString())
        return std::nullopt;
    std::optional<UUID> parsed = UUID::parse(id->asString());
    if (!parsed)
        return std::nullopt;
    ItemView view;
    view.id = *parsed;
    if (const JSONValue* kind = json.find("kind"); kind && kind->isString())
        view.kind = kind->asString();
    if (const JSONValue* start = json.find("start"); start && start->isNumber())
        view.start = start->asNumber();
    if (const JSONValue* duration = json.find("duration"); duration && duration->isNumber())
        view.duration = duration->asNumber();
    if (const JSONValue* cutAway = json.find("cutAway"))
        view.cutAway = !cutAway->isNull();
    if (const JSONValue* track = json.find("trackID"); track && track->isString())
        view.trackID = UUID::parse(track->asString());
    return view;
}

std::vector<ItemView> viewsOf(const std::vector<JSONValue>& items) {
    std::vector<ItemView> out;
    for (const JSONValue& item : items) {
        if (auto view = viewOf(item))
            out.push_back(*view);
    }
    return out;
}

} // namespace

std::vector<MarkerView> markerViews(const TimelineDocument& document) {
    std::vector<MarkerView> out;
    for (const JSONValue& marker : document.markers) {
        std::optional<ItemView> view = viewOf(marker);
        if (!view)
            continue;
        MarkerView m{view->id, view->start, view->start};
        if (const JSONValue* end = marker.find("end"); end && end->isNumber())
            m.end = end->asNumber();
        out.push_back(m);
    }
    return out;
}

std::vector<ItemView> overlayViews(const TimelineDocument& document) { return viewsOf(document.overlays); }

std::vector<ItemView> effectViews(const TimelineDocument& document) {
    std::vector<ItemView> out = viewsOf(document.effects);
    for (ItemView& v : out)
        v.kind.clear();
    return out;
}

} // namespace rediv
