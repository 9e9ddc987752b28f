#include "recipes/caption_recipe.h"

#include "recipes/recipe_json.h"
#include "timeline/word_grow_scale.h"

namespace rediv {

std::string_view rawValue(SpokenWord word) {
    constexpr std::string_view raws[] = {"none", "colour", "grow"};
    return raws[static_cast<std::size_t>(word)];
}

std::string_view label(SpokenWord word) {
    constexpr std::string_view labels[] = {"ไม่เน้น", "เปลี่ยนสี", "ขยายโตขึ้น"};
    return labels[static_cast<std::size_t>(word)];
}

const CaptionRecipe& CaptionRecipe::defaults() {
    static const CaptionRecipe value;
    return value;
}

SpokenWord CaptionRecipe::spokenWord() const {
    if (!karaoke)
        return SpokenWord::none;
    return wordGrow ? SpokenWord::grow : SpokenWord::colour;
}

void CaptionRecipe::setSpokenWord(SpokenWord word) {
    karaoke = word != SpokenWord::none;
    wordGrow = word == SpokenWord::grow;
}

Result<CaptionRecipe> JSONCoding<CaptionRecipe>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    using namespace RecipeJSON;
    if (!json.isObject())
        return typeMismatch("CaptionRecipe", json);
    CaptionRecipe c;
    for (Result<void> read : {strict(json, "enabled", c.enabled, decoder),
                              strict(json, "wordsPerGroup", c.wordsPerGroup, decoder),
                              strict(json, "karaoke", c.karaoke, decoder),
                              strict(json, "fillColor", c.fillColor, decoder),
                              strict(json, "outlineColor", c.outlineColor, decoder),
                              strict(json, "highlightColor", c.highlightColor, decoder),
                              strict(json, "fontPct", c.fontPct, decoder),
                              strict(json, "fontName", c.fontName, decoder),
                              strict(json, "outline", c.outline, decoder),
                              strict(json, "shadow", c.shadow, decoder),
                              strict(json, "verticalPct", c.verticalPct, decoder),
                              strict(json, "maxWidthPct", c.maxWidthPct, decoder),
                              strict(json, "bilingual", c.bilingual, decoder),
                              strict(json, "englishFontName", c.englishFontName, decoder)}) {
        if (!read)
            return Error::invalidInput("captions." + read.error().message);
    }
    lenient(json, "wordGrow", c.wordGrow, false, decoder);
    lenient(json, "wordGrowScale", c.wordGrowScale, WordGrow::defaultScale, decoder);
    c.wordGrowScale = WordGrow::clamp(c.wordGrowScale);
    return c;
}

JSONValue JSONCoding<CaptionRecipe>::encode(const CaptionRecipe& c) {
    JSONValue::Object out;
    encodeField(out, "enabled", c.enabled);
    encodeField(out, "wordsPerGroup", c.wordsPerGroup);
    encodeField(out, "karaoke", c.karaoke);
    encodeField(out, "fillColor", c.fillColor);
    encodeField(out, "outlineColor", c.outlineColor);
    encodeField(out, "highlightColor", c.highlightColor);
    encodeField(out, "fontPct", c.fontPct);
    encodeField(out, "fontName", c.fontName);
    encodeField(out, "outline", c.outline);
    encodeField(out, "shadow", c.shadow);
    encodeField(out, "verticalPct", c.verticalPct);
    encodeField(out, "maxWidthPct", c.maxWidthPct);
    encodeField(out, "bilingual", c.bilingual);
    encodeField(out, "englishFontName", c.englishFontName);
    encodeField(out, "wordGrow", c.wordGrow);
    encodeField(out, "wordGrowScale", c.wordGrowScale);
    return out;
}

} // namespace rediv
