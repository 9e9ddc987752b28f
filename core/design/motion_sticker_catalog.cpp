#include "base/unicode_text.h"
#include "design/motion_sticker.h"
#include "design/motion_sticker_tables.h"

#include <algorithm>

namespace rediv {

namespace {

constexpr std::string_view kFestiveGroup = "anim-xmas";

// From 1 December to 7 January, both included.
bool isFestive(const UserCalendar::MonthDay& date) {
    return date.month == 12 || (date.month == 1 && date.day < 8);
}

const std::unordered_map<std::string, MotionSticker>& byID() {
    static const std::unordered_map<std::string, MotionSticker> index =
        MotionSticker::indexByID(MotionSticker::all());
    return index;
}

} // namespace

const std::array<MotionSticker::Group, 9> MotionSticker::baseGroups{{
    {"anim-thai", "คำคมไทย"},
    {"anim-sell", "ขายของ·ไลฟ์"},
    {"anim-create", "สายตัดต่อ"},
    {"anim-retro", "เรโทร Y2K"},
    {"anim-xmas", "คริสต์มาส·ปีใหม่"},
    {"anim-pet", "หมาแมว"},
    {"anim-thing", "ของใช้"},
    {"anim-fest", "เทศกาล"},
    {"anim-text", "ตัวหนังสือ"},
}};

std::vector<MotionSticker> MotionStickerTables::table(std::string_view group, std::vector<Entry> entries) {
    std::vector<MotionSticker> stickers;
    stickers.reserve(entries.size());
    for (Entry& entry : entries) {
        stickers.push_back(MotionSticker{std::string(entry.slug), std::string(entry.name), std::string(group),
                                         std::move(entry.art), entry.move, std::move(entry.fx), entry.loop,
                                         std::string(entry.when), entry.spot, entry.season});
    }
    return stickers;
}

const std::vector<MotionSticker>& MotionSticker::all() {
    static const std::vector<MotionSticker> catalogue = [] {
        std::vector<MotionSticker> list;
        for (auto table :
             {MotionStickerTables::thai, MotionStickerTables::sell, MotionStickerTables::create,
              MotionStickerTables::retro, MotionStickerTables::xmas, MotionStickerTables::pets,
              MotionStickerTables::things, MotionStickerTables::festivals, MotionStickerTables::words}) {
            std::vector<MotionSticker> group = table();
            list.insert(list.end(), std::make_move_iterator(group.begin()),
                        std::make_move_iterator(group.end()));
        }
        return list;
    }();
    return catalogue;
}

std::vector<MotionSticker::Group> MotionSticker::groupsOn(std::chrono::system_clock::time_point date,
                                                          const UserCalendar& calendar) {
    std::vector<Group> groups(baseGroups.begin(), baseGroups.end());
    std::optional<UserCalendar::MonthDay> day = calendar.monthDay(date);
    if (!day || !isFestive(*day))
        return groups;
    std::stable_partition(groups.begin(), groups.end(),
                          [](const Group& group) { return group.id == kFestiveGroup; });
    return groups;
}

bool MotionSticker::isMotion(std::string_view id) {
    return id.starts_with(prefix);
}

std::optional<MotionSticker> MotionSticker::find(std::string_view id) {
    if (!isMotion(id))
        return std::nullopt;
    const auto& index = byID();
    auto found = index.find(std::string(id));
    if (found == index.end())
        return std::nullopt;
    return found->second;
}

std::optional<MotionSticker> MotionSticker::resolve(std::string_view typed) {
    const std::string_view text = UnicodeText::trimmed(typed);
    if (std::optional<MotionSticker> sticker = find(text))
        return sticker;
    for (const MotionSticker& sticker : all()) {
        if (sticker.slug == text || sticker.name == text)
            return sticker;
    }
    return std::nullopt;
}

std::vector<std::string> MotionSticker::aiLines(std::chrono::system_clock::time_point date,
                                                const UserCalendar& calendar) {
    std::vector<std::string> lines{std::string(aiRule)};
    for (const Group& group : groupsOn(date, calendar)) {
        std::string line = "[" + std::string(group.label) + "] ";
        bool first = true;
        for (const MotionSticker& sticker : all()) {
            if (sticker.group != group.id)
                continue;
            if (!first)
                line += " | ";
            line += sticker.aiLine();
            first = false;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::unordered_map<std::string, MotionSticker>
MotionSticker::indexByID(const std::vector<MotionSticker>& list) {
    std::unordered_map<std::string, MotionSticker> index;
    index.reserve(list.size());
    for (const MotionSticker& sticker : list)
        index.try_emplace(sticker.id(), sticker);
    return index;
}

} // namespace rediv
