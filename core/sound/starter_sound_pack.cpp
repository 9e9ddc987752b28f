#include "sound/starter_sound_pack.h"

#include "platform/file_util.h"
#include "base/json_value.h"

namespace rediv {
namespace {

const std::string* text(const JSONValue& object, std::string_view key) {
    const JSONValue* member = object.find(key);
    return member && member->isString() ? &member->asString() : nullptr;
}

std::optional<double> number(const JSONValue& object, std::string_view key) {
    const JSONValue* member = object.find(key);
    return member && member->isNumber() ? std::optional(member->asNumber()) : std::nullopt;
}

std::optional<StarterSoundPack::Sound> decodeSound(const JSONValue& value) {
    const std::string *id = text(value, "id"), *file = text(value, "file"), *category = text(value, "category"),
                      *name = text(value, "name"), *sha = text(value, "sha256");
    const std::optional<double> seconds = number(value, "seconds"), peak = number(value, "peak_db"),
                                accent = number(value, "accent_db");
    const JSONValue* keywords = value.find("keywords");
    if (!id || !file || !category || !name || !sha || !seconds || !peak || !accent || !keywords ||
        !keywords->isArray())
        return std::nullopt;
    StarterSoundPack::Sound sound{*id, *file, *category, *name, {}, *seconds, *peak, *accent, *sha};
    for (const JSONValue& word : keywords->asArray()) {
        if (!word.isString())
            return std::nullopt;
        sound.keywords.push_back(word.asString());
    }
    return sound;
}

} // namespace

std::optional<StarterSoundPack> StarterSoundPack::load(const std::filesystem::path& folder) {
    Result<std::string> bytes = readFileBytes(folder / manifestName);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> value = parseJSON(*bytes);
    if (!value)
        return std::nullopt;
    const std::string *license = text(*value, "license"), *source = text(*value, "source");
    const JSONValue* sounds = value->find("sounds");
    if (!license || !source || !sounds || !sounds->isArray())
        return std::nullopt;
    StarterSoundPack pack{*license, *source, {}};
    for (const JSONValue& entry : sounds->asArray()) {
        std::optional<Sound> sound = decodeSound(entry);
        if (!sound)
            return std::nullopt;
        pack.list.push_back(std::move(*sound));
    }
    return pack;
}

std::map<std::string, const StarterSoundPack::Sound*> StarterSoundPack::sounds() const {
    std::map<std::string, const Sound*> byFile;
    for (const Sound& sound : list)
        byFile.emplace(sound.file, &sound);
    return byFile;
}

} // namespace rediv
