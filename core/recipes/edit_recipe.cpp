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
    put(out, "style", r.style);
    putIfPresent(out, "targetSeconds", r.targetSeconds);
    put(out, "targetToleranceSeconds", r.targetToleranceSeconds);
    put(out, "hookFirst", r.hookFirst);
    put(out, "captions", r.captions);
    put(out, "useBroll", r.useBroll);
    put(out, "music", r.music);
    put(out, "loudnessLUFS", r.loudnessLUFS);
    put(out, "voiceIsolation", r.voiceIsolation);
    put(out, "aspect", r.aspect);
    putIfPresent(out, "frameRate", r.frameRate);
    put(out, "exportPresetID", r.exportPresetID);
    out.insert_or_assign("ai", r.ai);
    put(out, "exportResolution", r.exportResolution);
    put(out, "brief", r.brief);
    put(out, "contentFirst", r.contentFirst);
    put(out, "adWords", r.adWords);
    put(out, "look", r.look);
    putIfPresent(out, "cutStyleID", r.cutStyleID);
    put(out, "styleSetBy", r.styleSetBy);
    put(out, "decor", r.decor);
    if (r.learnedCut)
        out.insert_or_assign("learnedCut", *r.learnedCut);
    putIfPresent(out, "brollKinds", r.brollKinds);
    putIfPresent(out, "styleLookID", r.styleLookID);
    putIfPresent(out, "layoutID", r.layoutID);
    put(out, "brollSpread", r.brollSpread);
    putIfPresent(out, "formTemplateID", r.formTemplateID);
    put(out, "formTemplatesOff", r.formTemplatesOff);
    return out;
}

} // namespace rediv
