#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "motion/motion_scene_placement.h"
#include "motion/motion_template.h"

namespace rediv {

// One motion graphic to put on the timeline: a library template with its
// values filled in as text, or (without `templateID`) a new graphic that AI is
// to make from `brief`. Times in seconds; URLs as absolute URL text.
struct MotionCommand {
    double at = 0;
    std::optional<double> duration; // none: the template's own length
    std::optional<std::string> templateID;
    std::string templateName;
    std::map<std::string, std::string> values; // variable id -> value as text
    std::map<std::string, std::string> images; // image variable id -> picture URL
    std::string brief;
    MotionScenePlacement placement = MotionScenePlacement::center;
    std::vector<std::string> references; // example pictures for a new graphic

    // The price shown for a new AI graphic.
    static constexpr std::string_view costLabel = "~฿10–50";
    // The length range of a new AI graphic, seconds.
    static constexpr double newDurationMin = 2.0;
    static constexpr double newDurationMax = 15.0;
    static constexpr std::size_t maxReferences = 3;
    // Words of an instruction that asks for motion graphics.
    static constexpr std::array<std::string_view, 18> motionWords{
        "motion", "โมชัน", "กราฟิก", "graphic", "เทมเพลต", "template", "ป้าย", "ลูกศร", "โลเวอร์",
        "lower",  "แอนิเม", "animat", "ลูกเล่น", "เคลื่อนไหว", "ตัวนับ", "ไอคอน", "อินโทร", "intro"};

    bool isNew() const { return !templateID.has_value(); }

    // Whether the instruction, in lower case, holds any of the motion words.
    static bool asksForMotion(std::string_view instruction);
    // The values typed by the template's slots, and the keys dropped (no such
    // slot, a value that does not convert, an image, or a template without
    // fill-in slots), in key order.
    struct TypedValues {
        MotionTemplate::Values values;
        std::vector<std::string> dropped;
        friend bool operator==(const TypedValues&, const TypedValues&) = default;
    };
    TypedValues rawValues(const MotionTemplate& motionTemplate) const;
    // Every slot's value to render with; the transparency switch is on except
    // for a full-frame cutaway.
    MotionTemplate::Values renderValues(const MotionTemplate& motionTemplate) const;
    // One template's line in the agent's template list.
    static std::string line(const MotionTemplate& motionTemplate);
    // The agent's list of templates: the user's, then the app's (house, then
    // vendor); with `detailed` false the app's get only their id and name.
    static std::string promptSection(const std::vector<MotionTemplate>& templates, bool detailed = true);

    // The request text for the AI that makes a new graphic.
    std::string aiPrompt() const;
    // "🎬 " and the template's name, or the start of the brief for a new graphic.
    std::string clipLabel() const;

    friend bool operator==(const MotionCommand&, const MotionCommand&) = default;
};

// Lenient: only a value that is not an object fails; each key is read on its
// own, and a missing or unreadable one takes its default (so a damaged stored
// command keeps the rest). "duration" and "templateID" are written only when
// present.
template <> struct JSONCoding<MotionCommand> {
    static std::string typeName() { return "MotionCommand"; }
    static Result<MotionCommand> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const MotionCommand& command);
};

} // namespace rediv
