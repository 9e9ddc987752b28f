#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "editing/case_union_json.h"
#include "layers/layer_item.h"
#include "timeline/speed_curve.h"
#include "timeline/video_effect.h"

namespace rediv {

struct TimelineDocument;

namespace TextMotionTargets {

struct Caption {
    double near = 0;
    static constexpr std::string_view caseName = "caption";
    template <typename F> static void fields(F&& f) { f("near", &Caption::near); }
    friend bool operator==(const Caption&, const Caption&) = default;
};
struct Title {
    double near = 0;
    static constexpr std::string_view caseName = "title";
    template <typename F> static void fields(F&& f) { f("near", &Title::near); }
    friend bool operator==(const Title&, const Title&) = default;
};
struct AllCaptions {
    static constexpr std::string_view caseName = "allCaptions";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const AllCaptions&, const AllCaptions&) = default;
};
struct AllTitles {
    static constexpr std::string_view caseName = "allTitles";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const AllTitles&, const AllTitles&) = default;
};

} // namespace TextMotionTargets

// What a text-motion edit acts on: the caption or title nearest a time
// (seconds), or all captions or all titles.
struct TextMotionTarget {
    using Caption = TextMotionTargets::Caption;
    using Title = TextMotionTargets::Title;
    using AllCaptions = TextMotionTargets::AllCaptions;
    using AllTitles = TextMotionTargets::AllTitles;

    using Value = std::variant<Caption, Title, AllCaptions, AllTitles>;
    Value value;

    friend bool operator==(const TextMotionTarget&, const TextMotionTarget&) = default;
};

template <> struct JSONCoding<TextMotionTarget> {
    static std::string typeName() { return "TextMotionTarget"; }
    static Result<TextMotionTarget> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TextMotionTarget& target) {
        return CaseUnion<TextMotionTarget::Value>::encode(target.value);
    }
};

namespace ItemEdits {

// move: start the whole item at `start`; otherwise set its edges to start/end.
struct Timing {
    LayerItemRef item;
    double start = 0;
    double end = 0;
    bool move = false;
    double at = 0;
    static constexpr std::string_view caseName = "timing";
    template <typename F> static void fields(F&& f) {
        f("item", &Timing::item);
        f("start", &Timing::start);
        f("end", &Timing::end);
        f("move", &Timing::move);
        f("at", &Timing::at);
    }
    friend bool operator==(const Timing&, const Timing&) = default;
};
struct Split {
    LayerItemRef item;
    double at = 0;
    static constexpr std::string_view caseName = "split";
    template <typename F> static void fields(F&& f) {
        f("item", &Split::item);
        f("at", &Split::at);
    }
    friend bool operator==(const Split&, const Split&) = default;
};
struct Effect {
    UUID id;
    std::optional<double> intensity;
    std::optional<double> speed;
    std::optional<VideoEffectKind> kind;
    double at = 0;
    static constexpr std::string_view caseName = "effect";
    template <typename F> static void fields(F&& f) {
        f("id", &Effect::id);
        f("intensity", &Effect::intensity);
        f("speed", &Effect::speed);
        f("kind", &Effect::kind);
        f("at", &Effect::at);
    }
    friend bool operator==(const Effect&, const Effect&) = default;
};
// The outgoing transition at the main-track cut `cut`, or at every cut.
struct NoTransition {
    std::optional<double> cut;
    static constexpr std::string_view caseName = "noTransition";
    template <typename F> static void fields(F&& f) { f("cut", &NoTransition::cut); }
    friend bool operator==(const NoTransition&, const NoTransition&) = default;
};
struct InsertSpeed {
    UUID id;
    std::optional<double> speed;
    std::optional<SpeedCurve> curve;
    double at = 0;
    static constexpr std::string_view caseName = "insertSpeed";
    template <typename F> static void fields(F&& f) {
        f("id", &InsertSpeed::id);
        f("speed", &InsertSpeed::speed);
        f("curve", &InsertSpeed::curve);
        f("at", &InsertSpeed::at);
    }
    friend bool operator==(const InsertSpeed&, const InsertSpeed&) = default;
};
struct Row {
    UUID id;
    std::optional<bool> locked;
    std::optional<bool> hidden;
    static constexpr std::string_view caseName = "row";
    template <typename F> static void fields(F&& f) {
        f("id", &Row::id);
        f("locked", &Row::locked);
        f("hidden", &Row::hidden);
    }
    friend bool operator==(const Row&, const Row&) = default;
};
struct Group {
    std::vector<UUID> members;
    std::optional<std::string> name;
    std::optional<double> at;
    static constexpr std::string_view caseName = "group";
    template <typename F> static void fields(F&& f) {
        f("members", &Group::members);
        f("name", &Group::name);
        f("at", &Group::at);
    }
    friend bool operator==(const Group&, const Group&) = default;
};
struct Ungroup {
    UUID id;
    static constexpr std::string_view caseName = "ungroup";
    template <typename F> static void fields(F&& f) { f("id", &Ungroup::id); }
    friend bool operator==(const Ungroup&, const Ungroup&) = default;
};
struct RenameGroup {
    UUID id;
    std::string name;
    static constexpr std::string_view caseName = "renameGroup";
    template <typename F> static void fields(F&& f) {
        f("id", &RenameGroup::id);
        f("name", &RenameGroup::name);
    }
    friend bool operator==(const RenameGroup&, const RenameGroup&) = default;
};
// The group moved as one block to `to`, or before/after a main-track segment.
struct MoveGroup {
    UUID id;
    std::optional<double> to;
    std::optional<UUID> before;
    std::optional<UUID> after;
    double at = 0;
    static constexpr std::string_view caseName = "moveGroup";
    template <typename F> static void fields(F&& f) {
        f("id", &MoveGroup::id);
        f("to", &MoveGroup::to);
        f("before", &MoveGroup::before);
        f("after", &MoveGroup::after);
        f("at", &MoveGroup::at);
    }
    friend bool operator==(const MoveGroup&, const MoveGroup&) = default;
};

} // namespace ItemEdits

// An edit of one timeline item or row, carried by a pending edit of kind
// `items`. Times are timeline seconds; `at` is where the item was when the
// edit was planned.
struct ItemEdit {
    using Timing = ItemEdits::Timing;
    using Split = ItemEdits::Split;
    using Effect = ItemEdits::Effect;
    using NoTransition = ItemEdits::NoTransition;
    using InsertSpeed = ItemEdits::InsertSpeed;
    using Row = ItemEdits::Row;
    using Group = ItemEdits::Group;
    using Ungroup = ItemEdits::Ungroup;
    using RenameGroup = ItemEdits::RenameGroup;
    using MoveGroup = ItemEdits::MoveGroup;

    using Value = std::variant<Timing, Split, Effect, NoTransition, InsertSpeed, Row, Group, Ungroup, RenameGroup,
                               MoveGroup>;
    Value value;

    // The moment of the edit: `at` (group: when present), a transition's `cut`,
    // nothing for rows, ungrouping and renaming.
    std::optional<double> time() const;
    bool movesMainPicture() const { return std::holds_alternative<MoveGroup>(value); }
    // The icon name shown beside the edit.
    std::string_view symbol() const;
    // The edit with its times moved from `before` onto `after`; nothing when a
    // time it needs was cut away.
    // FIXME: item edits keep their times until the edit-op applier moves them.
    std::optional<ItemEdit> rebased(const TimelineDocument&, const TimelineDocument&) const { return *this; }

    friend bool operator==(const ItemEdit&, const ItemEdit&) = default;
};

template <> struct JSONCoding<ItemEdit> {
    static std::string typeName() { return "ItemEdit"; }
    static Result<ItemEdit> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const ItemEdit& edit) { return CaseUnion<ItemEdit::Value>::encode(edit.value); }
};

} // namespace rediv
