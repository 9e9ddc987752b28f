#include "sound/sound_favorites.h"

#include "platform/file_util.h"
#include "base/json_value.h"
#include "runtime/kit_linker.h"
#include "runtime/kit_locator.h"

namespace rediv {
namespace {

std::optional<SoundFavorites> decode(const JSONValue& value) {
    const JSONValue* items = value.find("items");
    if (!items || !items->isArray())
        return std::nullopt;
    SoundFavorites favorites;
    for (const JSONValue& item : items->asArray()) {
        const JSONValue* path = item.find("path");
        const JSONValue* kind = item.find("kind");
        const JSONValue* tags = item.find("tags");
        if (!path || !path->isString() || !kind || !kind->isString() || !tags || !tags->isArray())
            return std::nullopt;
        if (kind->asString() != "sfx" && kind->asString() != "music")
            return std::nullopt;
        SoundFavorite favorite{path->asString(), kind->asString(), {}};
        for (const JSONValue& tag : tags->asArray()) {
            if (!tag.isString())
                return std::nullopt;
            favorite.tags.push_back(tag.asString());
        }
        favorites.items.push_back(std::move(favorite));
    }
    return favorites;
}

} // namespace

std::filesystem::path SoundFavorites::fileURL(const std::filesystem::path& kitRoot) {
    return AssetPool::root(kitRoot) / ".sound-favorites.json";
}

SoundFavorites SoundFavorites::load(const std::filesystem::path& kitRoot) { return loadFile(fileURL(kitRoot)); }

SoundFavorites SoundFavorites::loadFile(const std::filesystem::path& file) {
    Result<std::string> text = readFileBytes(file);
    if (!text)
        return {};
    Result<JSONValue> value = parseJSON(*text);
    if (!value)
        return {};
    return decode(*value).value_or(SoundFavorites{});
}

std::string SoundFavorites::key(const std::filesystem::path& file) { return standardizedPath(file).string(); }

const SoundFavorite* SoundFavorites::entry(const std::filesystem::path& file) const {
    const std::string wanted = key(file);
    for (const SoundFavorite& item : items) {
        if (item.path == wanted)
            return &item;
    }
    return nullptr;
}

} // namespace rediv
