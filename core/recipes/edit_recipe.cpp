#include "recipes/edit_recipe.h"

#include "recipes/recipe_json.h"

namespace rediv {
namespace {

// A held record of another area: only a value that is not an object is unreadable.
void heldObject(const JSONValue& json, std::string_view key, JSONValue& field, const JSONValue& fallback) {
    if (const JSONValue* value = RecipeJSON::present(json, key))
        field = value->isObject() ? *value : fallback;
}

void heldObject(const JSONValue& json, std::string_view key, std::optional<JSONValue>& field) {
    if (const JSONValue* value = RecipeJSON::present(json, key))
        field = value->isObject() ? std::optional<JSONValue>(*value) : std::nullopt;
}

} // namespace

const EditRecipe& EditRecipe::defaults() {
    static const EditRecipe value;
    return value;
}

JSONValue EditRecipe::defaultAI() {
    JSONValue ai = JSONValue::object();
    ai["jobs"] = JSONValue::object();
    return ai;
}

Result<EditRecipe> JSONCoding<EditRecipe>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    using namespace RecipeJSON;
    if (!json.isObject())
        return typeMismatch("EditRecipe", json);
    const EditRecipe& d = EditRecipe::defaults();
    EditRecipe r;
    r.targetSeconds.reset();
    r.styleSetBy = StyleOrigin::user;
    lenient(json, "style", r.style, d.style, decoder);
    for (Result<void> read : {strict(json, "targetSeconds", r.targetSeconds, decoder),
                              strict(json, "targetToleranceSeconds", r.targetToleranceSeconds, decoder),
                              strict(json, "hookFirst", r.hookFirst, decoder),
                              strict(json, "captions", r.captions, decoder),
                              strict(json, "useBroll", r.useBroll, decoder),
                              strict(json, "music", r.music, decoder),
                              strict(json, "loudnessLUFS", r.loudnessLUFS, decoder)}) {
        if (!read)
            return Error::invalidInput("recipe " + read.error().message);
    }
    lenient(json, "voiceIsolation", r.voiceIsolation, d.voiceIsolation, decoder);
    lenient(json, "aspect", r.aspect, d.aspect, decoder);
    for (Result<void> read : {strict(json, "frameRate", r.frameRate, decoder),
                              strict(json, "exportPresetID", r.exportPresetID, decoder)}) {
        if (!read)
            return Error::invalidInput("recipe " + read.error().message);
    }
    heldObject(json, "ai", r.ai, d.ai);
    lenient(json, "exportResolution", r.exportResolution, d.exportResolution, decoder);
    if (Result<void> read = strict(json, "brief", r.brief, decoder); !read)
        return Error::invalidInput("recipe " + read.error().message);
    lenient(json, "contentFirst", r.contentFirst, d.contentFirst, decoder);
    lenient(json, "adWords", r.adWords, d.adWords, decoder);
    lenient(json, "look", r.look, d.look, decoder);
    lenient(json, "cutStyleID", r.cutStyleID, std::optional<std::string>(), decoder);
    lenient(json, "styleSetBy", r.styleSetBy, StyleOrigin::user, decoder);
    lenient(json, "decor", r.decor, d.decor, decoder);
    heldObject(json, "learnedCut", r.learnedCut);
    lenient(json, "brollKinds", r.brollKinds, std::optional<std::vector<std::string>>(), decoder);
    lenient(json, "styleLookID", r.styleLookID, std::optional<std::string>(), decoder);
    lenient(json, "layoutID", r.layoutID, std::optional<std::string>(), decoder);
    lenient(json, "brollSpread", r.brollSpread, d.brollSpread, decoder);
    lenient(json, "formTemplateID", r.formTemplateID, std::optional<std::string>(), decoder);
    lenient(json, "formTemplatesOff", r.formTemplatesOff, d.formTemplatesOff, decoder);
    return r;
}

JSONValue JSONCoding<EditRecipe>::encode(const EditRecipe& r) {
    using namespace RecipeJSON;
    JSONValue::Object out;
    encodeField(out, "style", r.style);
    encodeFieldIfPresent(out, "targetSeconds", r.targetSeconds);
    encodeField(out, "targetToleranceSeconds", r.targetToleranceSeconds);
    encodeField(out, "hookFirst", r.hookFirst);
    encodeField(out, "captions", r.captions);
    encodeField(out, "useBroll", r.useBroll);
    encodeField(out, "music", r.music);
    encodeField(out, "loudnessLUFS", r.loudnessLUFS);
    encodeField(out, "voiceIsolation", r.voiceIsolation);
    encodeField(out, "aspect", r.aspect);
    encodeFieldIfPresent(out, "frameRate", r.frameRate);
    encodeField(out, "exportPresetID", r.exportPresetID);
    out.insert_or_assign("ai", r.ai);
    encodeField(out, "exportResolution", r.exportResolution);
    encodeField(out, "brief", r.brief);
    encodeField(out, "contentFirst", r.contentFirst);
    encodeField(out, "adWords", r.adWords);
    encodeField(out, "look", r.look);
    encodeFieldIfPresent(out, "cutStyleID", r.cutStyleID);
    encodeField(out, "styleSetBy", r.styleSetBy);
    encodeField(out, "decor", r.decor);
    if (r.learnedCut)
        out.insert_or_assign("learnedCut", *r.learnedCut);
    encodeFieldIfPresent(out, "brollKinds", r.brollKinds);
    encodeFieldIfPresent(out, "styleLookID", r.styleLookID);
    encodeFieldIfPresent(out, "layoutID", r.layoutID);
    encodeField(out, "brollSpread", r.brollSpread);
    encodeFieldIfPresent(out, "formTemplateID", r.formTemplateID);
    encodeField(out, "formTemplatesOff", r.formTemplatesOff);
    return out;
}

} // namespace rediv
