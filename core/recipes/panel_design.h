#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The look of a top panel (a motion card over the upper part of the frame).
// Colours are six hex digits without "#".
struct PanelDesign {
    std::string id;
    std::string name;
    std::string panelHex;
    std::string inkHex;
    std::string mutedHex;
    std::string accentHex;
    std::string accent2Hex;
    std::string cardHex;
    std::string font;
    std::optional<std::string> onAccentHex;
    std::optional<double> corner;
    std::optional<bool> flat;
    std::optional<std::vector<std::string>> kinds;
    std::optional<std::string> note;
    std::optional<std::string> source;

    // The three built-in designs: "navy-glass", "cream-orange", "night-neon".
    static const PanelDesign& navy();
    static const PanelDesign& cream();
    static const PanelDesign& night();

    friend bool operator==(const PanelDesign&, const PanelDesign&) = default;
};

// The nine text keys are required; an optional key of the wrong type fails too.
template <> struct JSONCoding<PanelDesign> {
    static std::string typeName() { return "PanelDesign"; }
    static Result<PanelDesign> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const PanelDesign& design);
};

namespace PanelScene {

// The kinds of top-panel scene.
enum class Kind { title, cards, steps, flow, stat, compare, summary, cta, shot, checklist, quote, price, photos, quiz };

std::string_view rawValue(Kind kind);

} // namespace PanelScene

template <> struct EnumCases<PanelScene::Kind> {
    using K = PanelScene::Kind;
    static constexpr std::string_view name = "PanelScene.Kind";
    static constexpr std::array all{K::title,  K::cards,     K::steps, K::flow,  K::stat,   K::compare, K::summary,
                                    K::cta,    K::shot,      K::checklist, K::quote, K::price, K::photos, K::quiz};
};

} // namespace rediv
