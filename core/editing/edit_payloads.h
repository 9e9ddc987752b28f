#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_coding.h"
#include "editing/case_union_json.h"
#include "editing/look_edit.h"
#include "motion/motion_command.h"
#include "timeline/color_change.h"
#include "timeline/enum_cases.h"
#include "timeline/sound_records.h"
#include "timeline/text_find_records.h"

namespace rediv {

// Small values that pending edits carry and that no record of the timeline
// stores itself.

namespace SoundRangeActions {

struct Gain {
    double dB = 0;
    static constexpr std::string_view caseName = "gain";
    template <typename F> static void fields(F&& f) { f("dB", &Gain::dB); }
    friend bool operator==(const Gain&, const Gain&) = default;
};
struct Mute {
    static constexpr std::string_view caseName = "mute";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const Mute&, const Mute&) = default;
};

} // namespace SoundRangeActions

// What a sound-range edit does: {"gain":{"dB":-6}} or {"mute":{}}.
struct SoundRangeAction {
    using Gain = SoundRangeActions::Gain;
    using Mute = SoundRangeActions::Mute;

    using Value = std::variant<Gain, Mute>;
    Value value;

    friend bool operator==(const SoundRangeAction&, const SoundRangeAction&) = default;
};

template <> struct JSONCoding<SoundRangeAction> {
    static std::string typeName() { return "SoundRangeAction"; }
    static Result<SoundRangeAction> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const SoundRangeAction& action);
};

} // namespace rediv
