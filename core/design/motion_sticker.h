#pragma once

#include "base/user_calendar.h"
#include "design/sticker_art.h"
#include "timeline/enum_cases.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rediv {

// One animated sticker of the built-in catalogue: what it draws, how it moves
// in one loop, the effects around it, the loop's length, a Thai hint for the
// AI, where it sits by default and its season. The record measures itself
// (aspect, default width, frame timing); the catalogue and its lookups are the
// static members at the end.
struct MotionSticker {
    using Art = StickerArt::Art;
    using Line = StickerArt::Line;
    using Face = StickerArt::Face;
    using Chat = StickerArt::ChatKind;
    using Tap = StickerArt::TapKind;
    using Pointer = StickerArt::PointerKind;
    using Doodle = StickerArt::DoodleKind;
    using Drawn = StickerArt::DrawnKind;

    // Raw value = case name; "float" is `floating`.
    enum class Move {
        none,
        bounce,
        wiggle,
        swing,
        pulse,
        heartbeat,
        spin,
        shake,
        floating,
        hop,
        peek,
        pop,
        slam,
        roll,
        sway
    };
    // Raw value = case name.
    enum class FX {
        hearts,
        orbitHearts,
        sparkles,
        stars,
        zzz,
        steam,
        rays,
        confetti,
        fireworks,
        snow,
        flame,
        speedLines,
        coins,
        drops,
        waves,
        flash,
        blush,
        paws,
        notes,
        shine,
        glow,
        ring
    };
    // Raw value = case name.
    enum class Spot { top, corner, side, center, bottom, point };
    enum class Season { xmas, newyear, cny, songkran, krathong, valentine, halloween };

    // A point as fractions of the canvas.
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    std::string slug;
    std::string name;
    std::string group;
    Art art;
    Move move = Move::none;
    std::vector<FX> fx;
    double loop = 1.6; // seconds, positive and finite in the catalogue
    std::string when;
    Spot spot = Spot::center;
    std::optional<Season> season;

    static constexpr std::string_view prefix = "anim:";
    static constexpr double fps = 20.0;
    static constexpr double defaultSeconds = 2.0;

    std::string id() const { return std::string(prefix) + slug; }

    double aspect() const { return StickerArt::aspect(art); }
    // Frames of one loop at `fps`: loop × fps rounded, at least 2.
    std::int64_t frameCount() const;
    // The position in the loop at `seconds` after the sticker appeared, in
    // [0, 1); 0 when the loop gives no finite position.
    double phase(double seconds) const;
    std::int64_t frameIndex(double seconds) const;
    // The placed width as a fraction of the canvas width: the sticker's height
    // is 24 % of the canvas's shorter side. A canvas without finite, positive
    // sides falls back to the aspect alone.
    double defaultWidthPct(double canvasWidth, double canvasHeight) const;

    static std::string_view label(Spot spot);
    // y measured from the top.
    static Point xy(Spot spot);
    // The same point with y measured from the bottom.
    static Point centerFromBottom(Spot spot);
    static std::string_view label(Season season);

    // The fixed rule for agents and a sticker's line for them.
    static const std::string_view aiRule;
    std::string aiLine() const;

    friend bool operator==(const MotionSticker&, const MotionSticker&) = default;

    // The built-in catalogue, constant data built once on first use.
    struct Group {
        std::string_view id;
        std::string_view label;
        friend bool operator==(const Group&, const Group&) = default;
    };
    static const std::array<Group, 9> baseGroups;
    static const std::vector<MotionSticker>& all();
    // The groups in display order on that date: from 1 December to 7 January
    // (in the calendar's own months and zone) the festive group comes first.
    static std::vector<Group> groupsOn(std::chrono::system_clock::time_point date,
                                       const UserCalendar& calendar = UserCalendar::current());
    // Whether the id has the animated-sticker form; nothing is looked up.
    static bool isMotion(std::string_view id);
    // The sticker of an exact id ("anim:" + slug).
    static std::optional<MotionSticker> find(std::string_view id);
    // An id, slug or name as typed: trimmed of white space and line breaks,
    // then an id, else the first exact slug or name.
    static std::optional<MotionSticker> resolve(std::string_view typed);
    // The rule, then one line a group in display order.
    static std::vector<std::string>
    aiLines(std::chrono::system_clock::time_point date = std::chrono::system_clock::now(),
            const UserCalendar& calendar = UserCalendar::current());
    // The id → sticker table of a list; of two entries with one id the earlier
    // one stays.
    static std::unordered_map<std::string, MotionSticker> indexByID(const std::vector<MotionSticker>& list);
};

std::string_view rawValue(MotionSticker::Move move);
std::string_view rawValue(MotionSticker::FX fx);
std::string_view rawValue(MotionSticker::Spot spot);
std::string_view rawValue(MotionSticker::Season season);

template <> struct EnumCases<MotionSticker::Move> {
    using E = MotionSticker::Move;
    static constexpr std::string_view name = "Move";
    static constexpr std::array all{E::none,      E::bounce, E::wiggle, E::swing,    E::pulse,
                                    E::heartbeat, E::spin,   E::shake,  E::floating, E::hop,
                                    E::peek,      E::pop,    E::slam,   E::roll,     E::sway};
};
template <> struct EnumCases<MotionSticker::FX> {
    using E = MotionSticker::FX;
    static constexpr std::string_view name = "FX";
    static constexpr std::array all{
        E::hearts,    E::orbitHearts, E::sparkles, E::stars,      E::zzz,   E::steam, E::rays,  E::confetti,
        E::fireworks, E::snow,        E::flame,    E::speedLines, E::coins, E::drops, E::waves, E::flash,
        E::blush,     E::paws,        E::notes,    E::shine,      E::glow,  E::ring};
};
template <> struct EnumCases<MotionSticker::Spot> {
    using E = MotionSticker::Spot;
    static constexpr std::string_view name = "Spot";
    static constexpr std::array all{E::top, E::corner, E::side, E::center, E::bottom, E::point};
};
template <> struct EnumCases<MotionSticker::Season> {
    using E = MotionSticker::Season;
    static constexpr std::string_view name = "Season";
    static constexpr std::array all{E::xmas,     E::newyear,   E::cny,      E::songkran,
                                    E::krathong, E::valentine, E::halloween};
};

} // namespace rediv

template <> struct std::hash<rediv::MotionSticker> {
    std::size_t operator()(const rediv::MotionSticker& sticker) const noexcept;
};
