#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlays/title_style_apply.h"
#include "picture/short_form_rules.h"
#include "recipes/decor_recipe.h"
#include "recipes/recipe_kinds.h"
#include "soundmix/sfx_cues.h"
#include "timeline/enum_cases.h"

namespace rediv {

struct EditRecipe;
struct TimelineDocument;

// What restyling a document to a template did: Thai lines of the changes
// made, Thai lines of choices that wait for the next AI cut, the sound-effect
// cues and the music mood the caller is to place.
struct DecorTemplateOutcome {
    std::vector<std::string> changed;
    std::vector<std::string> recipeOnly;
    std::vector<SFXCues::Cue> sfxCues;
    std::optional<std::string> musicMood;

    friend bool operator==(const DecorTemplateOutcome&, const DecorTemplateOutcome&) = default;
};

// Proposes sound-effect cues for a document of a content group.
using SFXCuePlanner =
    std::function<std::vector<SFXCues::Cue>(const TimelineDocument&, ShortFormRules::ContentGroup)>;

// A built-in bundle of decoration and edit settings learnt from studied short
// videos. Never stored: a recipe names the one it came from by id.
struct DecorTemplate {
    enum class Group { talk, food, trip, teach };

    std::string id;
    Group group = Group::talk;
    std::string name;
    std::string source;
    std::string font;
    std::optional<TitleStyle> titleStyle; // none: left to the AI
    CutLook look = CutLook::standard;
    bool bilingual = false;
    std::int64_t captionBottomPct = 23;
    TransitionPlan::Mode transitions = TransitionPlan::Mode::automatic;
    SFXPlan::Mode sfx = SFXPlan::Mode::automatic;
    std::optional<double> sfxPerTen;
    HookPlan::Kind hook = HookPlan::Kind::automatic;
    std::optional<double> hookSeconds;
    OverlayPlan overlays;
    std::optional<bool> punchIn;
    std::optional<std::string> musicMood; // none: no music
    std::int64_t duckDB = 0;
    std::int64_t seconds = 60;
    bool topPanel = false;

    // The thirteen templates, in their fixed order.
    static const std::vector<DecorTemplate>& all();
    // Exact id match.
    static std::optional<DecorTemplate> named(std::string_view id);

    // Writes the template's choices into the recipe; the decoration is replaced whole.
    void apply(EditRecipe& recipe) const;
    std::vector<std::string> facts() const;
    std::string keyFacts() const;
    ShortFormRules::ContentGroup contentGroup() const;

    static std::string_view transitionLabel(TransitionPlan::Mode mode);
    static std::string_view sfxLabel(SFXPlan::Mode mode);
    static std::string_view hookLabel(HookPlan::Kind kind);

    // Restyles the open document in place: captions, titles, transitions and
    // sound effects now, the rest as lines for the next AI cut. `planCues`
    // proposes cues for a document without sound effects (the sound mix's
    // `SFXCues::plan` when none is given); `fonts` tells the
    // title styles which fonts are installed.
    DecorTemplateOutcome restyle(TimelineDocument& doc, const SFXCuePlanner& planCues = {},
                                 const FontAvailability& fonts = {}) const;
    // Brings the main track's transitions within the plan.
    static void restyleTransitions(TimelineDocument& doc, DecorTemplateOutcome& outcome, const TransitionPlan& plan,
                                   std::string_view label);
    // Trims the sound effects to the plan's cap, or plans cues for a document without any.
    static void restyleSounds(TimelineDocument& doc, DecorTemplateOutcome& outcome, const SFXPlan& plan,
                              ShortFormRules::ContentGroup group, const SFXCuePlanner& planCues = {});

    friend bool operator==(const DecorTemplate&, const DecorTemplate&) = default;
};

template <> struct EnumCases<DecorTemplate::Group> {
    using G = DecorTemplate::Group;
    static constexpr std::string_view name = "DecorTemplate.Group";
    static constexpr std::array all{G::talk, G::food, G::trip, G::teach};
};

std::string_view rawValue(DecorTemplate::Group group);
// "คนพูด", "อาหาร / สินค้า", "ท่องเที่ยว / อีเวนต์", "สอน".
std::string_view label(DecorTemplate::Group group);

} // namespace rediv
