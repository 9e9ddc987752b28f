#include "recipes/music_recipe.h"

#include "recipes/recipe_json.h"

namespace rediv {

const MusicRecipe& MusicRecipe::defaults() {
    static const MusicRecipe value;
    return value;
}

std::optional<std::filesystem::path> MusicRecipe::pinnedTrack() const {
    if (!trackPath)
        return std::nullopt;
    std::error_code ec;
    std::filesystem::path path(*trackPath);
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    return path;
}

Result<MusicRecipe> JSONCoding<MusicRecipe>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    using namespace RecipeJSON;
    if (!json.isObject())
        return typeMismatch("MusicRecipe", json);
    MusicRecipe m;
    for (Result<void> read : {strict(json, "enabled", m.enabled, decoder), strict(json, "mood", m.mood, decoder),
                              strict(json, "duckDB", m.duckDB, decoder)}) {
        if (!read)
            return Error::invalidInput("music." + read.error().message);
    }
    lenient(json, "trackPath", m.trackPath, std::optional<std::string>(), decoder);
    return m;
}

JSONValue JSONCoding<MusicRecipe>::encode(const MusicRecipe& m) {
    using namespace RecipeJSON;
    JSONValue::Object out;
    encodeField(out, "enabled", m.enabled);
    encodeField(out, "mood", m.mood);
    encodeField(out, "duckDB", m.duckDB);
    encodeFieldIfPresent(out, "trackPath", m.trackPath);
    return out;
}

} // namespace rediv
