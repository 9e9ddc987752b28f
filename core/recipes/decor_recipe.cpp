#include "recipes/decor_recipe.h"

#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "recipes/recipe_json.h"

namespace rediv {

std::string_view rawValue(TransitionPlan::Mode mode) {
    constexpr std::string_view raws[] = {"auto", "none", "cutOnly", "soft", "punchy", "custom"};
    return raws[static_cast<std::size_t>(mode)];
}

std::string_view rawValue(SFXPlan::Mode mode) {
    constexpr std::string_view raws[] = {"auto", "none", "sparse", "rhythmic"};
    return raws[static_cast<std::size_t>(mode)];
}

std::string_view rawValue(HookPlan::Kind kind) {
    constexpr std::string_view raws[] = {"auto", "titleOnly", "noteCard", "hookCard"};
    return raws[static_cast<std::size_t>(kind)];
}

const std::vector<TransitionKind>& TransitionPlan::softKinds() {
    static const std::vector<TransitionKind> kinds{TransitionKind::dissolve, TransitionKind::blurDissolve,
                                                   TransitionKind::dipWhite};
    return kinds;
}

const std::vector<TransitionKind>& TransitionPlan::punchyKinds() {
    static const std::vector<TransitionKind> kinds{TransitionKind::zoomPunch, TransitionKind::flashCut,
                                                   TransitionKind::whipPan};
    return kinds;
}

std::optional<std::vector<TransitionKind>> TransitionPlan::allowedKinds() const {
    switch (mode) {
    case Mode::automatic:
        return std::nullopt;
    case Mode::none:
    case Mode::cutOnly:
        return std::vector<TransitionKind>{};
    case Mode::soft:
        return softKinds();
    case Mode::punchy:
        return punchyKinds();
    case Mode::custom:
        break;
    }
    return allowed;
}

bool TransitionPlan::allows(TransitionKind kind) const {
    std::optional<std::vector<TransitionKind>> kinds = allowedKinds();
    return !kinds || std::find(kinds->begin(), kinds->end(), kind) != kinds->end();
}

std::optional<double> TransitionPlan::effectiveSeconds() const {
    if (seconds)
        return seconds;
    if (mode == Mode::soft)
        return 0.4;
    if (mode == Mode::punchy)
        return 0.2;
    return std::nullopt;
}

std::optional<std::int64_t> SFXPlan::maxCount(double seconds) const {
    double rate = 0;
    switch (mode) {
    case Mode::automatic:
        return std::nullopt;
    case Mode::none:
        return 0;
    case Mode::sparse:
        rate = perTenSeconds.value_or(1.0);
        break;
    case Mode::rhythmic:
        rate = perTenSeconds.value_or(3.0);
        break;
    }
    return std::max<std::int64_t>(0, saturatingCast<std::int64_t>(std::ceil(seconds / 10 * rate)));
}

const DecorRecipe& DecorRecipe::defaults() {
    static const DecorRecipe value;
    return value;
}

const PanelDesign& DecorRecipe::panelLook() const {
    if (!panelDesign)
        return PanelDesign::navy();
    if (panelCustom && panelCustom->id == *panelDesign)
        return *panelCustom;
    for (const PanelDesign* design : {&PanelDesign::navy(), &PanelDesign::cream(), &PanelDesign::night()}) {
        if (design->id == *panelDesign)
            return *design;
    }
    return PanelDesign::navy();
}

std::optional<std::vector<PanelScene::Kind>> DecorRecipe::panelSceneKinds() const {
    std::vector<PanelScene::Kind> kinds;
    for (const std::string& name : panelKinds.value_or(std::vector<std::string>{})) {
        if (std::optional<PanelScene::Kind> kind = enumFromRaw<PanelScene::Kind>(name))
            kinds.push_back(*kind);
    }
    if (kinds.empty())
        return std::nullopt;
    return kinds;
}

// JSON forms.

using RecipeJSON::lenient;

Result<TransitionPlan> JSONCoding<TransitionPlan>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TransitionPlan", json);
    TransitionPlan plan;
    lenient(json, "mode", plan.mode, TransitionPlan::Mode::automatic, decoder);
    std::optional<std::vector<std::string>> names;
    lenient(json, "allowed", names, std::optional<std::vector<std::string>>(), decoder);
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        if (std::optional<TransitionKind> kind = transitionKindFromRaw(name))
            plan.allowed.push_back(*kind);
    }
    lenient(json, "seconds", plan.seconds, std::optional<double>(), decoder);
    return plan;
}

JSONValue JSONCoding<TransitionPlan>::encode(const TransitionPlan& plan) {
    JSONValue::Object out;
    encodeField(out, "mode", plan.mode);
    encodeField(out, "allowed", plan.allowed);
    encodeFieldIfPresent(out, "seconds", plan.seconds);
    return out;
}

Result<SFXPlan> JSONCoding<SFXPlan>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("SFXPlan", json);
    SFXPlan plan;
    lenient(json, "mode", plan.mode, SFXPlan::Mode::automatic, decoder);
    lenient(json, "perTenSeconds", plan.perTenSeconds, std::optional<double>(), decoder);
    return plan;
}

JSONValue JSONCoding<SFXPlan>::encode(const SFXPlan& plan) {
    JSONValue::Object out;
    encodeField(out, "mode", plan.mode);
    encodeFieldIfPresent(out, "perTenSeconds", plan.perTenSeconds);
    return out;
}

Result<TitlePlan> JSONCoding<TitlePlan>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("TitlePlan", json);
    TitlePlan plan;
    lenient(json, "fontName", plan.fontName, std::string(), decoder);
    lenient(json, "style", plan.style, std::optional<TitleStyle>(), decoder);
    lenient(json, "fillHex", plan.fillHex, std::optional<std::string>(), decoder);
    lenient(json, "accentHex", plan.accentHex, std::optional<std::string>(), decoder);
    lenient(json, "positionPct", plan.positionPct, std::optional<std::int64_t>(), decoder);
    return plan;
}

JSONValue JSONCoding<TitlePlan>::encode(const TitlePlan& plan) {
    JSONValue::Object out;
    encodeField(out, "fontName", plan.fontName);
    encodeFieldIfPresent(out, "style", plan.style);
    encodeFieldIfPresent(out, "fillHex", plan.fillHex);
    encodeFieldIfPresent(out, "accentHex", plan.accentHex);
    encodeFieldIfPresent(out, "positionPct", plan.positionPct);
    return out;
}

Result<HookPlan> JSONCoding<HookPlan>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("HookPlan", json);
    HookPlan plan;
    lenient(json, "kind", plan.kind, HookPlan::Kind::automatic, decoder);
    lenient(json, "seconds", plan.seconds, std::optional<double>(), decoder);
    return plan;
}

JSONValue JSONCoding<HookPlan>::encode(const HookPlan& plan) {
    JSONValue::Object out;
    encodeField(out, "kind", plan.kind);
    encodeFieldIfPresent(out, "seconds", plan.seconds);
    return out;
}

Result<OverlayPlan> JSONCoding<OverlayPlan>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("OverlayPlan", json);
    OverlayPlan plan;
    lenient(json, "floatingImages", plan.floatingImages, false, decoder);
    lenient(json, "numberedList", plan.numberedList, false, decoder);
    lenient(json, "evidenceCards", plan.evidenceCards, false, decoder);
    lenient(json, "letterbox", plan.letterbox, false, decoder);
    return plan;
}

JSONValue JSONCoding<OverlayPlan>::encode(const OverlayPlan& plan) {
    JSONValue::Object out;
    encodeField(out, "floatingImages", plan.floatingImages);
    encodeField(out, "numberedList", plan.numberedList);
    encodeField(out, "evidenceCards", plan.evidenceCards);
    encodeField(out, "letterbox", plan.letterbox);
    return out;
}

Result<DecorRecipe> JSONCoding<DecorRecipe>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("DecorRecipe", json);
    const DecorRecipe& d = DecorRecipe::defaults();
    DecorRecipe decor;
    lenient(json, "transitions", decor.transitions, d.transitions, decoder);
    lenient(json, "sfx", decor.sfx, d.sfx, decoder);
    lenient(json, "titles", decor.titles, d.titles, decoder);
    lenient(json, "hook", decor.hook, d.hook, decoder);
    lenient(json, "overlays", decor.overlays, d.overlays, decoder);
    lenient(json, "punchIn", decor.punchIn, std::optional<bool>(), decoder);
    lenient(json, "templateID", decor.templateID, std::optional<std::string>(), decoder);
    lenient(json, "topPanel", decor.topPanel, std::optional<bool>(), decoder);
    lenient(json, "panelDesign", decor.panelDesign, std::optional<std::string>(), decoder);
    lenient(json, "panelCustom", decor.panelCustom, std::optional<PanelDesign>(), decoder);
    lenient(json, "panelKinds", decor.panelKinds, std::optional<std::vector<std::string>>(), decoder);
    return decor;
}

JSONValue JSONCoding<DecorRecipe>::encode(const DecorRecipe& decor) {
    JSONValue::Object out;
    encodeField(out, "transitions", decor.transitions);
    encodeField(out, "sfx", decor.sfx);
    encodeField(out, "titles", decor.titles);
    encodeField(out, "hook", decor.hook);
    encodeField(out, "overlays", decor.overlays);
    encodeFieldIfPresent(out, "punchIn", decor.punchIn);
    encodeFieldIfPresent(out, "templateID", decor.templateID);
    encodeFieldIfPresent(out, "topPanel", decor.topPanel);
    encodeFieldIfPresent(out, "panelDesign", decor.panelDesign);
    encodeFieldIfPresent(out, "panelCustom", decor.panelCustom);
    encodeFieldIfPresent(out, "panelKinds", decor.panelKinds);
    return out;
}

} // namespace rediv
