#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_coding.h"
#include "base/json_value.h"
#include "media/export_preset.h"
#include "media/rediv_aspect.h"
#include "recipes/ad_word_settings.h"
#include "recipes/caption_recipe.h"
#include "recipes/clip_style.h"
#include "recipes/decor_recipe.h"
#include "recipes/music_recipe.h"
#include "recipes/recipe_kinds.h"

namespace rediv {

// A project's edit settings, read by every AI run and most headless modes.
// A plain value: setting a field checks nothing.
struct EditRecipe {
    ClipStyle style = ClipStyle::general;
    std::optional<std::int64_t> targetSeconds = 60; // none: no limit
    std::int64_t targetToleranceSeconds = 0;        // a negative value counts as 0
    bool hookFirst = true;
    CaptionRecipe captions;
    bool useBroll = false;
    MusicRecipe music;
    double loudnessLUFS = -14.0;
    double voiceIsolation = 0.0; // percent of background sound removed
    RedivAspect aspect = RedivAspect::vertical;
    std::optional<double> frameRate; // none: the source's
    std::string exportPresetID;      // empty or unknown: the aspect's suggested preset
    // The per-task AI settings as their JSON object; the agents read it as
    // their AIRecipe. The recipe only keeps and compares it.
    JSONValue ai = defaultAI();
    CutExportResolution exportResolution = CutExportResolution::hd1080;
    std::string brief;
    bool contentFirst = false;
    AdWordSettings adWords;
    CutLook look = CutLook::standard;
    std::optional<std::string> cutStyleID;
    StyleOrigin styleSetBy = StyleOrigin::unset;
    DecorRecipe decor;
    // A learned cut recipe as its JSON object, kept and compared whole.
    std::optional<JSONValue> learnedCut;
    std::optional<std::vector<std::string>> brollKinds; // none: the built-in set
    std::optional<std::string> styleLookID;
    std::optional<std::string> layoutID;
    bool brollSpread = true;
    std::optional<std::string> formTemplateID;
    bool formTemplatesOff = false;

    static const EditRecipe& defaults();
    // The AI settings with no per-task choice: {"jobs": {}}.
    static JSONValue defaultAI();

    // Length texts and fitting.
    std::optional<std::int64_t> targetCeilingSeconds() const;
    std::optional<std::int64_t> targetFloorSeconds() const;
    std::string targetLabel() const;
    std::string targetRangeLabel() const;
    // "45 วินาที", "1:30 นาที".
    static std::string lengthLabel(std::int64_t seconds);
    // "1:15".
    static std::string clockLabel(std::int64_t seconds);
    static constexpr double footageShare = 0.9;
    // The recipe with its target shortened to what the footage can fill, and
    // the Thai note saying so; unchanged with no note when it fits.
    std::pair<EditRecipe, std::optional<std::string>> fittedTarget(double footageSeconds) const;
    std::string planLengthLine(double sourceSeconds) const;
    std::string sourceComparisonLine(double sourceSeconds) const;
    // The recipe a new project starts from when this is the newest project's.
    EditRecipe freshForNewProject() const;
    const RedivExportPreset& exportPreset() const;
    const RedivExportPreset& exportPreset(double canvasWidth, double canvasHeight) const;
    // "ตามต้นฉบับ", or the whole frames per second and " fps".
    std::string frameRateLabel() const;
    // Takes a liked example's length, hook, captions, b-roll use and sound
    // levels from `from`; style, music choice, aspect, export, AI settings,
    // brief and every look choice stay this recipe's own.
    void applyLook(const EditRecipe& from);

    friend bool operator==(const EditRecipe&, const EditRecipe&) = default;
};

// A stored recipe. Every key may be missing (a missing "targetSeconds" means
// no limit, a missing "styleSetBy" means the user chose). Strict keys of the
// wrong type fail the whole recipe; lenient keys fall back on their own.
// Unknown keys are dropped.
template <> struct JSONCoding<EditRecipe> {
    static std::string typeName() { return "EditRecipe"; }
    static Result<EditRecipe> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const EditRecipe& recipe);
};

} // namespace rediv
