#include "project/edit_recipe.h"

namespace rediv {

namespace {

struct StyleRow {
    std::string_view raw;
    std::string_view slug;
};

constexpr StyleRow kStyles[] = {
    {"ทั่วไป", "general"}, {"รีวิวอาหาร", "food"}, {"สอน/Tutorial", "tutorial"}, {"จริงใจ/Natural", "natural"}};

const JSONValue* present(const JSONValue& json, std::string_view key) {
    const JSONValue* value = json.find(key);
    return value && !value->isNull() ? value : nullptr;
}

} // namespace

std::string_view ClipStyle::rawValue() const { return kStyles[m_value].raw; }
std::string_view ClipStyle::slug() const { return kStyles[m_value].slug; }

std::optional<ClipStyle> ClipStyle::fromRawValue(std::string_view raw) {
    for (Value value : allCases) {
        if (kStyles[value].raw == raw)
            return ClipStyle(value);
    }
    return std::nullopt;
}

Result<EditRecipe> EditRecipe::decode(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("recipe is not an object");
    EditRecipe recipe;
    recipe.targetSeconds.reset();
    if (const JSONValue* style = present(json, "style"); style && style->isString()) {
        if (std::optional<ClipStyle> known = ClipStyle::fromRawValue(style->asString()))
            recipe.style = *known;
    }
    if (const JSONValue* target = present(json, "targetSeconds")) {
        if (!target->isNumber() || !target->asInt64())
            return Error::invalidInput("recipe targetSeconds is not a whole number");
        recipe.targetSeconds = *target->asInt64();
    }
    if (const JSONValue* tolerance = present(json, "targetToleranceSeconds")) {
        if (!tolerance->isNumber() || !tolerance->asInt64())
            return Error::invalidInput("recipe targetToleranceSeconds is not a whole number");
        recipe.targetToleranceSeconds = *tolerance->asInt64();
    }
    if (const JSONValue* cutStyle = present(json, "cutStyleID")) {
        if (!cutStyle->isString())
            return Error::invalidInput("recipe cutStyleID is not text");
        recipe.cutStyleID = cutStyle->asString();
    }
    return recipe;
}

EditRecipe EditRecipe::fromProject(const JSONValue& json) {
    // The project file keeps the default recipe as the empty object.
    if (json.isObject() && json.asObject().empty())
        return defaults();
    Result<EditRecipe> recipe = decode(json);
    return recipe ? *recipe : defaults();
}

} // namespace rediv
