#include "recipes/ad_word_settings.h"

#include "recipes/recipe_json.h"

namespace rediv {

const AdWordSettings& AdWordSettings::defaults() {
    static const AdWordSettings value;
    return value;
}

Result<AdWordSettings> JSONCoding<AdWordSettings>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    using namespace RecipeJSON;
    if (!json.isObject())
        return typeMismatch("AdWordSettings", json);
    AdWordSettings s;
    const AdWordSettings& d = AdWordSettings::defaults();
    lenient(json, "enabled", s.enabled, d.enabled, decoder);
    lenient(json, "product", s.product, d.product, decoder);
    lenient(json, "platformRules", s.platformRules, d.platformRules, decoder);
    return s;
}

JSONValue JSONCoding<AdWordSettings>::encode(const AdWordSettings& s) {
    JSONValue::Object out;
    encodeField(out, "enabled", s.enabled);
    encodeField(out, "product", s.product);
    encodeField(out, "platformRules", s.platformRules);
    return out;
}

} // namespace rediv
