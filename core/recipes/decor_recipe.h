#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "recipes/panel_design.h"
#include "timeline/enum_cases.h"
#include "timeline/overlay_enums.h"
#include "timeline/transition_kind.h"

namespace rediv {

// Which transitions the cut may use, and how long they are.
struct TransitionPlan {
    enum class Mode { automatic, none, cutOnly, soft, punchy, custom };

    Mode mode = Mode::automatic;
    std::vector<TransitionKind> allowed; // used only by `custom`, as stored
    std::optional<double> seconds;

    static const std::vector<TransitionKind>& softKinds();   // dissolve, blurDissolve, dipWhite
    static const std::vector<TransitionKind>& punchyKinds(); // zoomPunch, flashCut, whipPan

    // None: no restriction (auto). Empty: straight cuts only.
    std::optional<std::vector<TransitionKind>> allowedKinds() const;
    bool allows(TransitionKind kind) const;
    // The stored length, else 0.4 s for soft and 0.2 s for punchy.
    std::optional<double> effectiveSeconds() const;

    friend bool operator==(const TransitionPlan&, const TransitionPlan&) = default;
};

// How many sound effects the cut may use.
struct SFXPlan {
    enum class Mode { automatic, none, sparse, rhythmic };

    Mode mode = Mode::automatic;
    std::optional<double> perTenSeconds;

    // The cap for a clip of `seconds`: none for auto, else the rate (1 per 10 s
    // for sparse, 3 for rhythmic unless stored) rounded up. Never below 0; a
    // product that is not finite or beyond the integer range saturates.
    std::optional<std::int64_t> maxCount(double seconds) const;

    friend bool operator==(const SFXPlan&, const SFXPlan&) = default;
};

struct TitlePlan {
    std::string fontName; // empty: not chosen
    std::optional<TitleStyle> style;
    std::optional<std::string> fillHex;
    std::optional<std::string> accentHex;
    std::optional<std::int64_t> positionPct; // from the bottom edge

    friend bool operator==(const TitlePlan&, const TitlePlan&) = default;
};

// How the clip opens.
struct HookPlan {
    enum class Kind { automatic, titleOnly, noteCard, hookCard };

    Kind kind = Kind::automatic;
    std::optional<double> seconds;

    friend bool operator==(const HookPlan&, const HookPlan&) = default;
};

struct OverlayPlan {
    bool floatingImages = false;
    bool numberedList = false;
    bool evidenceCards = false;
    bool letterbox = false;

    friend bool operator==(const OverlayPlan&, const OverlayPlan&) = default;
};

// The decoration a user chose for a project before an AI cut.
struct DecorRecipe {
    TransitionPlan transitions;
    SFXPlan sfx;
    TitlePlan titles;
    HookPlan hook;
    OverlayPlan overlays;
    std::optional<bool> punchIn;
    std::optional<std::string> templateID;
    std::optional<bool> topPanel;
    std::optional<std::string> panelDesign;
    std::optional<PanelDesign> panelCustom;
    std::optional<std::vector<std::string>> panelKinds;

    static const DecorRecipe& defaults();

    bool isAuto() const { return *this == defaults(); }
    bool wantsTopPanel() const { return topPanel == true; }
    // The custom design when its id is the chosen one, else the built-in of
    // that id, else the navy design.
    const PanelDesign& panelLook() const;
    // The favoured scene kinds that name a kind, in order; none when empty.
    std::optional<std::vector<PanelScene::Kind>> panelSceneKinds() const;
    // The Thai instruction block for the cut agent; none when nothing applies.
    std::optional<std::string> promptBlock() const;

    friend bool operator==(const DecorRecipe&, const DecorRecipe&) = default;
};

template <> struct EnumCases<TransitionPlan::Mode> {
    using M = TransitionPlan::Mode;
    static constexpr std::string_view name = "TransitionPlan.Mode";
    static constexpr std::array all{M::automatic, M::none, M::cutOnly, M::soft, M::punchy, M::custom};
};
template <> struct EnumCases<SFXPlan::Mode> {
    using M = SFXPlan::Mode;
    static constexpr std::string_view name = "SFXPlan.Mode";
    static constexpr std::array all{M::automatic, M::none, M::sparse, M::rhythmic};
};
template <> struct EnumCases<HookPlan::Kind> {
    using K = HookPlan::Kind;
    static constexpr std::string_view name = "HookPlan.Kind";
    static constexpr std::array all{K::automatic, K::titleOnly, K::noteCard, K::hookCard};
};

std::string_view rawValue(TransitionPlan::Mode mode);
std::string_view rawValue(SFXPlan::Mode mode);
std::string_view rawValue(HookPlan::Kind kind);

// Every record reads key by key and never fails but for a value that is not
// an object: a missing or unreadable key takes its default.
template <> struct JSONCoding<TransitionPlan> {
    static std::string typeName() { return "TransitionPlan"; }
    static Result<TransitionPlan> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TransitionPlan& plan);
};
template <> struct JSONCoding<SFXPlan> {
    static std::string typeName() { return "SFXPlan"; }
    static Result<SFXPlan> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const SFXPlan& plan);
};
template <> struct JSONCoding<TitlePlan> {
    static std::string typeName() { return "TitlePlan"; }
    static Result<TitlePlan> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TitlePlan& plan);
};
template <> struct JSONCoding<HookPlan> {
    static std::string typeName() { return "HookPlan"; }
    static Result<HookPlan> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const HookPlan& plan);
};
template <> struct JSONCoding<OverlayPlan> {
    static std::string typeName() { return "OverlayPlan"; }
    static Result<OverlayPlan> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const OverlayPlan& plan);
};
template <> struct JSONCoding<DecorRecipe> {
    static std::string typeName() { return "DecorRecipe"; }
    static Result<DecorRecipe> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const DecorRecipe& decor);
};

} // namespace rediv
