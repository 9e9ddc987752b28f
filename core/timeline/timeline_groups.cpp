#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/saturating.h"
#include "base/unicode_text.h"
#include "timeline/item_views.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr std::string_view kGroupPrefix = "กลุ่ม ";

bool contains(const std::vector<UUID>& list, const UUID& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::optional<std::int64_t> parseGroupNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // Parse the magnitude as negative so the smallest 64-bit value still fits.
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value < (std::numeric_limits<std::int64_t>::min() + (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 - (c - '0');
    }
    if (!negative) {
        if (value == std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::string lowerPrefix(const UUID& id) {
    std::string text = id.uuidString().substr(0, 8);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string millis(double seconds) {
    // Saturated, NaN as 0: stored times may be anything.
    return std::to_string(saturatingRound<std::int64_t>(seconds * 1000.0));
}

} // namespace

std::set<UUID> TimelineDocument::groupableItemIDs() const {
    std::set<UUID> ids;
    for (const TimelineTrack& t : tracks) {
        for (const TimelineSegment& s : t.segments) {
            if (!s.isGapClip())
                ids.insert(s.id);
        }
    }
    for (const ItemView& v : overlayViews(*this)) {
        if (!v.cutAway)
            ids.insert(v.id);
    }
    for (const ItemView& v : effectViews(*this)) {
        if (!v.cutAway)
            ids.insert(v.id);
    }
    return ids;
}

void TimelineDocument::pruneGroups() {
    if (groups.empty())
        return;
    const std::set<UUID> groupable = groupableItemIDs();
    for (TimelineGroup& g : groups)
        std::erase_if(g.members, [&](const UUID& id) { return !groupable.count(id); });
    std::erase_if(groups, [](const TimelineGroup& g) { return g.members.size() < 2; });
}

std::optional<UUID> TimelineDocument::makeGroup(const std::set<UUID>& ids, const std::optional<std::string>& name) {
    const std::set<UUID> groupable = groupableItemIDs();
    std::set<UUID> wanted;
    for (const UUID& id : ids) {
        if (groupable.count(id))
            wanted.insert(id);
    }
    if (wanted.size() < 2)
        return std::nullopt;
    for (TimelineGroup& g : groups)
        std::erase_if(g.members, [&](const UUID& id) { return wanted.count(id) > 0; });

    std::int64_t color = static_cast<std::int64_t>(groups.size()) % TimelineGroup::paletteCount;
    for (std::int64_t c = 0; c < TimelineGroup::paletteCount; ++c) {
        bool used = std::any_of(groups.begin(), groups.end(), [&](const TimelineGroup& g) { return g.colorIndex == c; });
        if (!used) {
            color = c;
            break;
        }
    }

    const std::vector<ItemView> overlays = overlayViews(*this);
    const std::vector<ItemView> effects = effectViews(*this);
    auto itemStart = [&](const UUID& id) -> double {
        if (std::optional<SegmentLocation> at = segment(id))
            return tracks[at->trackIndex].segments[at->segmentIndex].timelineStart;
        for (const ItemView& v : overlays) {
            if (v.id == id)
                return v.start;
        }
        for (const ItemView& v : effects) {
            if (v.id == id)
                return v.start;
        }
        return 0;
    };
    std::vector<std::pair<double, UUID>> ordered;
    for (const UUID& id : wanted)
        ordered.emplace_back(itemStart(id), id);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.uuidString() < b.second.uuidString();
    });

    TimelineGroup group;
    group.name = name ? *name : nextGroupName();
    group.colorIndex = color;
    for (const auto& entry : ordered)
        group.members.push_back(entry.second);
    UUID id = group.id;
    groups.push_back(std::move(group));
    pruneGroups();
    return id;
}

std::string TimelineDocument::nextGroupName() const {
    std::int64_t n = 0;
    for (const TimelineGroup& g : groups) {
        if (g.name.rfind(kGroupPrefix, 0) != 0)
            continue;
        std::string_view rest = UnicodeText::trimmed(std::string_view(g.name).substr(kGroupPrefix.size()));
        if (std::optional<std::int64_t> number = parseGroupNumber(rest))
            n = std::max(n, *number);
    }
    // The largest 64-bit number has no successor; the name then stays at it.
    std::int64_t next = n == std::numeric_limits<std::int64_t>::max() ? n : n + 1;
    return std::string(kGroupPrefix) + std::to_string(next);
}

bool TimelineDocument::ungroup(const UUID& groupID) {
    auto removed = std::erase_if(groups, [&](const TimelineGroup& g) { return g.id == groupID; });
    return removed > 0;
}

bool TimelineDocument::renameGroup(const UUID& groupID, const std::string& name) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const TimelineGroup& g) { return g.id == groupID; });
    if (it == groups.end())
        return false;
    std::string clean(UnicodeText::trimmed(name));
    if (clean.empty() || clean == it->name)
        return false;
    it->name = std::move(clean);
    return true;
}

void TimelineDocument::adoptIntoGroup(const UUID& source, const std::vector<UUID>& ids) {
    if (ids.empty())
        return;
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const TimelineGroup& g) { return contains(g.members, source); });
    if (it == groups.end())
        return;
    for (const UUID& id : ids) {
        if (!contains(it->members, id))
            it->members.push_back(id);
    }
}

std::optional<UUID> TimelineDocument::groupID(const UUID& itemID) const {
    for (const TimelineGroup& g : groups) {
        if (contains(g.members, itemID))
            return g.id;
    }
    return std::nullopt;
}

std::optional<TimelineGroup> TimelineDocument::group(const UUID& id) const {
    for (const TimelineGroup& g : groups) {
        if (g.id == id)
            return g;
    }
    return std::nullopt;
}

std::optional<std::pair<double, double>> TimelineDocument::groupTimeRange(const UUID& id) const {
    std::optional<TimelineGroup> g = group(id);
    if (!g)
        return std::nullopt;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const TimelineTrack& t : tracks) {
        for (const TimelineSegment& s : t.segments) {
            if (contains(g->members, s.id)) {
                lo = std::min(lo, s.timelineStart);
                hi = std::max(hi, s.timelineStart + s.duration);
            }
        }
    }
    for (const auto& views : {overlayViews(*this), effectViews(*this)}) {
        for (const ItemView& v : views) {
            if (!v.cutAway && contains(g->members, v.id)) {
                lo = std::min(lo, v.start);
                hi = std::max(hi, v.start + v.duration);
            }
        }
    }
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

std::vector<std::string> TimelineDocument::groupParts(const std::set<UUID>& ids) const {
    std::vector<std::string> parts;
    std::optional<std::size_t> main = primaryIndex();
    if (main) {
        std::vector<std::size_t> positions;
        const auto& segments = tracks[*main].segments;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (ids.count(segments[i].id))
                positions.push_back(i + 1);
        }
        if (positions.size() == 1) {
            parts.push_back("ภาพหลัก [" + std::to_string(positions[0]) + "]");
        } else if (positions.size() > 1) {
            std::size_t a = positions.front();
            std::size_t b = positions.back();
            if (positions.size() == b - a + 1) {
                parts.push_back("ภาพหลัก [" + std::to_string(a) + "]–[" + std::to_string(b) + "]");
            } else {
                std::string text = "ภาพหลัก";
                for (std::size_t p : positions)
                    text += " [" + std::to_string(p) + "]";
                parts.push_back(text);
            }
        }
    }
    std::size_t inserts = 0, sounds = 0, others = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (main && t == *main)
            continue;
        for (const TimelineSegment& s : tracks[t].segments) {
            if (!ids.count(s.id))
                continue;
            switch (tracks[t].kind) {
            case TrackKind::overlayVideo:
                ++inserts;
                break;
            case TrackKind::audio:
                ++sounds;
                break;
            case TrackKind::alternate:
            case TrackKind::backgroundVideo:
                ++others;
                break;
            case TrackKind::primaryVideo:
                break;
            }
        }
    }
    auto counted = [&](std::size_t n, const char* prefix, const char* unit) {
        if (n > 0)
            parts.push_back(std::string(prefix) + std::to_string(n) + unit);
    };
    counted(inserts, "ภาพแทรก ", " ชิ้น");
    counted(sounds, "เสียง ", " ชิ้น");
    counted(others, "คลิปอื่น ", " ชิ้น");
    std::size_t titles = 0, captions = 0, pictures = 0;
    for (const ItemView& v : overlayViews(*this)) {
        if (!ids.count(v.id))
            continue;
        if (v.kind == "text")
            ++titles;
        else if (v.kind == "caption")
            ++captions;
        else if (v.kind == "image")
            ++pictures;
    }
    counted(titles, "ไตเติล ", " ชิ้น");
    counted(captions, "ซับ ", " บรรทัด");
    counted(pictures, "ภาพซ้อน ", " ชิ้น");
    std::size_t effects = 0;
    for (const ItemView& v : effectViews(*this))
        effects += ids.count(v.id);
    counted(effects, "เอฟเฟกต์ ", " ชิ้น");
    return parts;
}

std::vector<std::string> TimelineDocument::groupBriefLines() const {
    std::vector<std::string> lines;
    if (groups.empty())
        return lines;
    lines.push_back("กลุ่ม (ผู้ใช้จัดไว้ — ย้ายหรือตัดให้ไปด้วยกัน ถ้าต้องแยกให้บอก):");
    std::optional<std::size_t> main = primaryIndex();
    for (const TimelineGroup& g : groups) {
        std::string line = g.name + ": ";
        std::vector<std::string> parts = groupParts(std::set<UUID>(g.members.begin(), g.members.end()));
        for (std::size_t i = 0; i < parts.size(); ++i)
            line += (i ? " + " : "") + parts[i];
        if (auto range = groupTimeRange(g.id))
            line += " (" + millis(range->first) + "–" + millis(range->second) + " ms)";
        line += " · id " + lowerPrefix(g.id);
        std::vector<std::string> others;
        for (const UUID& m : g.members) {
            bool onMain = false;
            if (main) {
                const auto& segments = tracks[*main].segments;
                onMain = std::any_of(segments.begin(), segments.end(), [&](const auto& s) { return s.id == m; });
            }
            if (!onMain)
                others.push_back(lowerPrefix(m));
        }
        if (!others.empty()) {
            line += " · ชิ้น ";
            for (std::size_t i = 0; i < others.size(); ++i)
                line += (i ? ", " : "") + others[i];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::set<UUID> TimelineDocument::expandedToGroups(const std::set<UUID>& ids) const {
    if (ids.empty() || groups.empty())
        return ids;
    std::set<UUID> out = ids;
    for (const TimelineGroup& g : groups) {
        bool touches = std::any_of(g.members.begin(), g.members.end(), [&](const UUID& m) { return out.count(m); });
        if (touches)
            out.insert(g.members.begin(), g.members.end());
    }
    return out;
}

} // namespace rediv
