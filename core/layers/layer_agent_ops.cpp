#include "layers/layer_agent_ops.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/rediv_format.h"
#include "base/url.h"
#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "layers/layer_rows.h"
#include "layers/row_placement.h"
#include "base/graphemes.h"
#include "base/text_case.h"
#include "base/unicode_text.h"

namespace rediv {


namespace {

constexpr std::string_view kLockedSuffix = " ล็อกอยู่ — ปลดล็อกในแอปก่อน";
constexpr std::string_view kNotOnTimeline = "ไม่พบชิ้นนี้บนไทม์ไลน์แล้ว";
constexpr std::string_view kCaptionStays = "ซับอยู่บนแถวซับเสมอ — ย้ายทั้งแถวซับด้วย move_layer";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string trimmed(std::string_view text) { return std::string(UnicodeText::trimmed(text)); }

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Line breaks and "|" become spaces; more than 24 characters are cut with "…".
std::string cleanedName(std::string text) {
    text = replaceAll(std::move(text), "\r\n", " ");
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '|')
            c = ' ';
    }
    if (Graphemes::count(text) > 24)
        return Graphemes::prefix(text, 24) + "…";
    return text;
}

// An optional "+" or "-" followed by decimal digits only.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

const OverlayItem* overlayWithID(const TimelineDocument& doc, const UUID& id) {
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.id == id)
            return &overlay;
    }
    return nullptr;
}

const VideoEffect* effectWithID(const TimelineDocument& doc, const UUID& id) {
    for (const VideoEffect& effect : doc.effects) {
        if (effect.id == id)
            return &effect;
    }
    return nullptr;
}

// Row units for moves: each layer row outside the caption block alone, the
// caption block as one unit where its top row stands.
std::vector<std::vector<std::size_t>> rowUnits(const TimelineDocument& doc) {
    std::optional<TrackSpan> block = captionBlock(doc);
    std::vector<std::vector<std::size_t>> units;
    for (std::size_t row : layerRowIndices(doc)) {
        if (block && block->contains(row)) {
            if (row == block->lower) {
                std::vector<std::size_t> unit;
                for (std::size_t i = block->lower; i <= block->upper; ++i)
                    unit.push_back(i);
                units.push_back(std::move(unit));
            }
            continue;
        }
        units.push_back({row});
    }
    return units;
}

std::optional<std::size_t> unitHolding(const TimelineDocument& doc,
                                       const std::vector<std::vector<std::size_t>>& units, const UUID& trackID) {
    for (std::size_t u = 0; u < units.size(); ++u) {
        for (std::size_t i : units[u]) {
            if (doc.tracks[i].id == trackID)
                return u;
        }
    }
    return std::nullopt;
}

std::string segmentFileStem(const TimelineSegment& segment) {
    std::string name = sourceFileName(segment);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

JSONValue encodeLayerTarget(const LayerTarget& target) {
    JSONValue payload = JSONValue::object();
    std::string_view key;
    switch (target.kind) {
    case LayerTarget::Kind::row:
        key = "row";
        break;
    case LayerTarget::Kind::newAbove:
        key = "newAbove";
        break;
    case LayerTarget::Kind::newBelow:
        key = "newBelow";
        break;
    case LayerTarget::Kind::top:
        key = "top";
        break;
    case LayerTarget::Kind::bottom:
        key = "bottom";
        break;
    }
    if (target.kind == LayerTarget::Kind::row || target.kind == LayerTarget::Kind::newAbove ||
        target.kind == LayerTarget::Kind::newBelow)
        payload["_0"] = target.row.uuidString();
    JSONValue value;
    value[key] = std::move(payload);
    return value;
}

Result<LayerTarget> decodeLayerTarget(const JSONValue& value) {
    constexpr std::array<std::string_view, 5> kNames{"row", "newAbove", "newBelow", "top", "bottom"};
    constexpr std::array<LayerTarget::Kind, 5> kKinds{LayerTarget::Kind::row, LayerTarget::Kind::newAbove,
                                                      LayerTarget::Kind::newBelow, LayerTarget::Kind::top,
                                                      LayerTarget::Kind::bottom};
    if (!value.isObject())
        return Error::invalidInput("LayerTarget must be an object");
    Result<OneCaseMember> member = findOneCase(value, kNames);
    if (!member)
        return member.error();
    const JSONValue* payload = member->value;
    if (!payload->isObject())
        return Error::invalidInput("LayerTarget: the case value must be an object");
    LayerTarget target;
    target.kind = kKinds[member->index];
    if (target.kind == LayerTarget::Kind::top || target.kind == LayerTarget::Kind::bottom)
        return target;
    const JSONValue* id = payload->find("_0");
    std::optional<UUID> parsed = id != nullptr && id->isString() ? UUID::parse(id->asString()) : std::nullopt;
    if (!parsed)
        return Error::invalidInput("LayerTarget: \"_0\" must be a UUID");
    target.row = *parsed;
    return target;
}

bool isSticker(const OverlayItem& overlay) {
    return overlay.kind == OverlayKind::text && startsWith(overlay.label, "สติกเกอร์");
}

std::string shortID(const UUID& id) { return lowercased(id.uuidString().substr(0, 8)); }

std::optional<int> layerNumberOfRow(const TimelineDocument& doc, std::size_t track) {
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    auto found = std::find(rows.begin(), rows.end(), track);
    if (found == rows.end())
        return std::nullopt;
    return static_cast<int>(found - rows.begin()) + 1;
}

std::optional<std::size_t> layerRowIndexForNumber(const TimelineDocument& doc, int number) {
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    if (number < 1 || static_cast<std::size_t>(number) > rows.size())
        return std::nullopt;
    return rows[static_cast<std::size_t>(number - 1)];
}

std::string layerLabelOfRow(const TimelineDocument& doc, std::size_t track) {
    std::optional<int> number = layerNumberOfRow(doc, track);
    if (!number)
        return rowDisplayName(doc, track);
    std::optional<TrackSpan> block = captionBlock(doc);
    if (block && block->contains(track))
        return "แถว " + std::to_string(*number) + " (" + rowDisplayName(doc, track) + ")";
    return "แถว " + std::to_string(*number);
}

std::string layerContentsOfRow(const TimelineDocument& doc, std::size_t track) {
    const TimelineTrack& row = doc.tracks[track];
    std::size_t captions = 0, titles = 0, stickers = 0, pictures = 0, inserts = 0, effects = 0;
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.cutAway || overlay.trackID != row.id)
            continue;
        if (overlay.kind == OverlayKind::caption)
            ++captions;
        else if (overlay.kind == OverlayKind::image)
            ++pictures;
        else if (isSticker(overlay))
            ++stickers;
        else
            ++titles;
    }
    for (const TimelineSegment& segment : row.segments) {
        if (isPlaying(segment))
            ++inserts;
    }
    for (const VideoEffect& effect : doc.effects) {
        if (!effect.cutAway && effect.trackID == row.id)
            ++effects;
    }
    std::string text;
    auto add = [&](std::string_view word, std::size_t count) {
        if (count == 0)
            return;
        if (!text.empty())
            text += ", ";
        text += std::string(word) + " " + std::to_string(count);
    };
    add("ซับ", captions);
    add("ไตเติล", titles);
    add("สติกเกอร์", stickers);
    add("ภาพซ้อน", pictures);
    add("ภาพแทรก", inserts);
    add("เอฟเฟกต์", effects);
    return text.empty() ? "ว่าง" : text;
}

std::vector<std::string> layerBriefLines(const TimelineDocument& doc) {
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    if (rows.empty())
        return {"เลเยอร์ (บน → ล่าง): ไม่มีแถว — มีแค่ภาพหลัก"};
    std::optional<TrackSpan> block = captionBlock(doc);
    std::string line = "เลเยอร์ (บน → ล่าง): ";
    for (std::size_t row : rows) {
        const TimelineTrack& track = doc.tracks[row];
        std::string piece = layerLabelOfRow(doc, row);
        if (!block || !block->contains(row))
            piece += " (ในแอป: " + rowDisplayName(doc, row) + ")";
        if (track.isHidden)
            piece += " [ซ่อน]";
        if (track.isLocked)
            piece += " [ล็อก]";
        line += piece + " = " + layerContentsOfRow(doc, row) + " · ";
    }
    line += "ภาพหลัก";
    return {line, "กติกาเลเยอร์: แถวที่อยู่สูงกว่าวาดทับแถวที่ต่ำกว่า — ไตเติล สติกเกอร์ ภาพซ้อน เอฟเฟกต์ "
                  "อยู่ใต้ภาพแทรกได้ถ้าอยู่แถวต่ำกว่า · ย้ายชิ้นด้วย set_layer (ใช้ id) · ย้ายทั้งแถวด้วย move_layer "
                  "· ซับอยู่แถวซับเสมอ"};
}

std::string layerTag(const TimelineDocument& doc, const LayerItemRef& ref, const UUID& id) {
    std::string tag;
    if (std::optional<std::string> label = layerLabelOfItem(doc, ref))
        tag = " · " + *label;
    return tag + " · id " + shortID(id);
}

std::optional<std::string> layerLabelOfItem(const TimelineDocument& doc, const LayerItemRef& ref) {
    if (std::optional<std::size_t> row = rowOf(doc, ref))
        return layerLabelOfRow(doc, *row);
    if (ref.isSegment()) {
        if (auto at = doc.segment(ref.id))
            return rowDisplayName(doc, at->trackIndex);
    }
    return std::nullopt;
}

std::string layerItemName(const TimelineDocument& doc, const LayerItemRef& ref) {
    switch (ref.family) {
    case LayerItemRef::Family::segment: {
        auto at = doc.segment(ref.id);
        if (!at)
            return "คลิป";
        return "ภาพแทรก " + segmentFileStem(doc.tracks[at->trackIndex].segments[at->segmentIndex]);
    }
    case LayerItemRef::Family::overlay: {
        const OverlayItem* overlay = overlayWithID(doc, ref.id);
        if (overlay == nullptr)
            return "ชิ้น";
        switch (overlay->kind) {
        case OverlayKind::image:
            return overlay->label.empty() ? "ภาพซ้อน" : "ภาพซ้อน " + cleanedName(overlay->label);
        case OverlayKind::text:
            return std::string(isSticker(*overlay) ? "สติกเกอร์" : "ไตเติล") + " “" + cleanedName(overlay->text) + "”";
        case OverlayKind::caption:
            return "ซับ “" + cleanedName(overlay->text) + "”";
        }
        return "ชิ้น";
    }
    case LayerItemRef::Family::effect: {
        const VideoEffect* effect = effectWithID(doc, ref.id);
        return effect == nullptr ? "เอฟเฟกต์ " : "เอฟเฟกต์ " + std::string(rawValue(effect->kind));
    }
    }
    return "ชิ้น";
}

LayerLookup<LayerItemRef> layerItemWithID(const TimelineDocument& doc, const std::string& text) {
    std::string key = caseFolded(trimmed(text));
    auto isMark = [](char c) { return c == '#' || c == '[' || c == ']'; };
    while (!key.empty() && isMark(key.front()))
        key.erase(key.begin());
    while (!key.empty() && isMark(key.back()))
        key.pop_back();
    if (Graphemes::count(key) < 6)
        return LayerOpRefusal{"id “" + text + "” สั้นไป — ใช้ id 8 ตัวจากรายการ"};

    std::vector<LayerItemRef> candidates;
    auto matches = [&](const UUID& id) { return startsWith(caseFolded(id.uuidString()), key); };
    for (const OverlayItem& overlay : doc.overlays) {
        if (matches(overlay.id))
            candidates.push_back(LayerItemRef::overlay(overlay.id));
    }
    for (const VideoEffect& effect : doc.effects) {
        if (matches(effect.id))
            candidates.push_back(LayerItemRef::effect(effect.id));
    }
    for (const TimelineTrack& track : doc.tracks) {
        for (const TimelineSegment& segment : track.segments) {
            if (matches(segment.id))
                candidates.push_back(LayerItemRef::segment(segment.id));
        }
    }
    if (candidates.empty())
        return LayerOpRefusal{"ไม่พบชิ้นที่มี id " + text};
    if (candidates.size() > 1)
        return LayerOpRefusal{"id " + text + " ตรงกับหลายชิ้น — ใช้ id ให้ยาวขึ้น"};
    return candidates.front();
}

LayerLookup<LayerItemRef> layerItemNear(const TimelineDocument& doc, double time, const std::string& sortText) {
    const std::string sort = caseFolded(sortText);
    struct Candidate {
        LayerItemRef ref;
        double start;
        double end;
    };
    std::vector<Candidate> candidates;
    std::string word = "ไตเติล";
    auto overlays = [&](auto&& keep) {
        for (const OverlayItem& overlay : doc.overlays) {
            if (!overlay.cutAway && keep(overlay))
                candidates.push_back({LayerItemRef::overlay(overlay.id), overlay.start, overlay.start + overlay.duration});
        }
    };
    if (sort == "title" || sort == "text") {
        overlays([](const OverlayItem& o) { return o.kind == OverlayKind::text && !isSticker(o); });
    } else if (sort == "sticker") {
        word = "สติกเกอร์";
        overlays([](const OverlayItem& o) { return isSticker(o); });
    } else if (sort == "image") {
        word = "ภาพซ้อน";
        overlays([](const OverlayItem& o) { return o.kind == OverlayKind::image; });
    } else if (sort == "insert" || sort == "broll" || sort == "clip") {
        word = "ภาพแทรก";
        for (std::size_t row : layerRowIndices(doc)) {
            for (const TimelineSegment& s : doc.tracks[row].segments) {
                if (isPlaying(s))
                    candidates.push_back({LayerItemRef::segment(s.id), s.timelineStart, s.timelineStart + s.duration});
            }
        }
    } else if (sort == "effect") {
        word = "เอฟเฟกต์";
        for (const VideoEffect& effect : doc.effects) {
            if (!effect.cutAway)
                candidates.push_back({LayerItemRef::effect(effect.id), effect.start, effect.start + effect.duration});
        }
    } else if (sort == "caption") {
        return LayerOpRefusal{std::string(kCaptionStays)};
    } else {
        return LayerOpRefusal{"target ต้องเป็น title, sticker, image, insert หรือ effect (หรือใช้ id)"};
    }

    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        if (best == nullptr || std::abs(candidate.start - time) < std::abs(best->start - time))
            best = &candidate;
    }
    if (best != nullptr && (std::abs(best->start - time) < 0.5 || (best->start <= time && time < best->end)))
        return best->ref;
    return LayerOpRefusal{"ไม่พบ" + word + "ที่ " + RedivFormat::timecode(time)};
}

std::optional<std::size_t> layerRowNamed(const TimelineDocument& doc, const std::string& name) {
    const std::string text = trimmed(name);
    auto byNumber = [&](std::string_view digits) -> std::optional<std::optional<std::size_t>> {
        std::optional<std::int64_t> number = wholeNumber(digits);
        if (!number)
            return std::nullopt;
        if (*number < 1 || *number > static_cast<std::int64_t>(layerRowIndices(doc).size()))
            return std::optional<std::size_t>{};
        return layerRowIndexForNumber(doc, static_cast<int>(*number));
    };
    if (auto found = byNumber(text))
        return *found;
    constexpr std::string_view kRow = "แถว";
    if (startsWith(text, kRow)) {
        const std::string rest = trimmed(std::string_view(text).substr(kRow.size()));
        if (auto found = byNumber(rest))
            return *found;
    }
    const std::string wanted = caseFolded(text);
    for (std::size_t row : layerRowIndices(doc)) {
        if (caseFolded(rowDisplayName(doc, row)) == wanted)
            return row;
    }
    return std::nullopt;
}

LayerLookup<FreeDrop> layerDrop(const TimelineDocument& doc, const LayerItemRef& ref, const LayerTarget& target) {
    const std::optional<std::pair<double, double>> span = spanOf(doc, ref);
    if (!span)
        return LayerOpRefusal{std::string(kNotOnTimeline)};
    const double start = span->first;
    const std::string name = layerItemName(doc, ref);

    if (ref.isSegment()) {
        auto at = doc.segment(ref.id);
        if (at && !isLayerRow(doc.tracks[at->trackIndex]))
            return LayerOpRefusal{replaceAll(name, "ภาพแทรก", "คลิป") + " อยู่บน" +
                                  rowDisplayName(doc, at->trackIndex) +
                                  " ไม่ใช่เลเยอร์ — set_layer ย้ายได้เฉพาะภาพแทรก ไตเติล สติกเกอร์ ภาพซ้อน และเอฟเฟกต์"};
    } else if (ref.isOverlay()) {
        const OverlayItem* overlay = overlayWithID(doc, ref.id);
        if (overlay == nullptr)
            return LayerOpRefusal{std::string(kNotOnTimeline)};
        if (overlay->kind == OverlayKind::caption)
            return LayerOpRefusal{std::string(kCaptionStays)};
        if (overlay->cutAway)
            return LayerOpRefusal{name + " อยู่ในช่วงที่ตัดออก ย้ายแถวไม่ได้"};
    } else if (const VideoEffect* effect = effectWithID(doc, ref.id); effect != nullptr && effect->cutAway) {
        return LayerOpRefusal{name + " อยู่ในช่วงที่ตัดออก ย้ายแถวไม่ได้"};
    }

    const std::optional<std::size_t> own = rowOf(doc, ref);
    if (!own)
        return LayerOpRefusal{name + " ยังไม่อยู่บนแถวไหน"};
    if (doc.tracks[*own].isLocked)
        return LayerOpRefusal{layerLabelOfRow(doc, *own) + std::string(kLockedSuffix)};

    const std::vector<std::size_t> rows = layerRowIndices(doc);
    switch (target.kind) {
    case LayerTarget::Kind::row: {
        std::optional<std::size_t> row = rowIndex(doc, target.row);
        if (!row)
            return LayerOpRefusal{"ไม่มีแถวนี้แล้ว"};
        const std::string label = layerLabelOfRow(doc, *row);
        if (*row == *own)
            return LayerOpRefusal{name + " อยู่" + label + "อยู่แล้ว"};
        if (doc.tracks[*row].isLocked)
            return LayerOpRefusal{label + std::string(kLockedSuffix)};
        std::optional<TrackSpan> block = captionBlock(doc);
        if (block && block->contains(*row))
            return LayerOpRefusal{label + " เป็นแถวซับ ใส่ได้เฉพาะซับ"};
        std::optional<FreeDrop> drop = resolveLayerDrag(doc, ref, start, FreeHover::onTrack(target.row));
        if (drop && drop->target == FreeTarget::onTrack(target.row))
            return *drop;
        return LayerOpRefusal{"ย้าย" + name + "ไป" + label + "ไม่ได้"};
    }
    case LayerTarget::Kind::newAbove:
    case LayerTarget::Kind::newBelow: {
        std::optional<std::size_t> row = rowIndex(doc, target.row);
        if (!row)
            return LayerOpRefusal{"ไม่มีแถวนี้แล้ว"};
        const bool above = target.kind == LayerTarget::Kind::newAbove;
        std::optional<TrackSpan> block = captionBlock(doc);
        if (block && block->contains(*row)) {
            const bool allowed = above ? *row == block->lower : *row == block->upper;
            if (!allowed)
                return LayerOpRefusal{"แทรกแถวใหม่ระหว่างแถวซับไม่ได้"};
        }
        return FreeDrop{start, FreeTarget::newLayerBeside(target.row, above), false};
    }
    case LayerTarget::Kind::top:
        if (rows.empty())
            return LayerOpRefusal{"ไม่มีแถว"};
        if (*own == rows.front())
            return LayerOpRefusal{name + " อยู่แถวบนสุดอยู่แล้ว"};
        return FreeDrop{start, FreeTarget::newLayerBeside(doc.tracks[rows.front()].id, true), false};
    case LayerTarget::Kind::bottom:
        if (rows.empty())
            return LayerOpRefusal{"ไม่มีแถว"};
        if (*own == rows.back())
            return LayerOpRefusal{name + " อยู่แถวล่างสุดอยู่แล้ว"};
        return FreeDrop{start, FreeTarget::newLayerBeside(doc.tracks[rows.back()].id, false), false};
    }
    return LayerOpRefusal{"ไม่มีแถว"};
}

std::optional<std::string> setItemLayer(TimelineDocument& doc, const LayerItemRef& ref, const LayerTarget& target) {
    LayerLookup<FreeDrop> drop = layerDrop(doc, ref, target);
    if (const FreeDrop* resolved = std::get_if<FreeDrop>(&drop))
        return placeLayerItem(doc, ref, *resolved);
    return std::nullopt;
}

std::optional<LayerOpRefusal> canMoveLayerRow(const TimelineDocument& doc, const UUID& trackID, bool up) {
    const auto units = rowUnits(doc);
    std::optional<std::size_t> unit = unitHolding(doc, units, trackID);
    if (!unit)
        return LayerOpRefusal{"ไม่มีแถวนี้"};
    const bool hasNeighbour = up ? *unit > 0 : *unit + 1 < units.size();
    if (hasNeighbour)
        return std::nullopt;
    return LayerOpRefusal{layerLabelOfRow(doc, units[*unit].front()) + " อยู่" + (up ? "บนสุด" : "ล่างสุด") + "แล้ว"};
}

std::optional<std::string> moveLayerRowAsUnit(TimelineDocument& doc, const UUID& trackID, bool up) {
    if (canMoveLayerRow(doc, trackID, up))
        return std::nullopt;
    auto units = rowUnits(doc);
    const std::size_t u = *unitHolding(doc, units, trackID);
    const std::size_t v = up ? u - 1 : u + 1;
    if (units[u].size() == 1 && units[v].size() == 1)
        return moveLayerRow(doc, trackID, up);

    const std::vector<std::size_t> positions = layerRowIndices(doc);
    std::swap(units[u], units[v]);
    std::vector<TimelineTrack> reordered;
    for (const std::vector<std::size_t>& unit : units) {
        for (std::size_t i : unit)
            reordered.push_back(doc.tracks[i]);
    }
    for (std::size_t k = 0; k < positions.size(); ++k)
        doc.tracks[positions[k]] = std::move(reordered[k]);
    return up ? "ย้ายเลเยอร์ขึ้น" : "ย้ายเลเยอร์ลง";
}

} // namespace rediv
